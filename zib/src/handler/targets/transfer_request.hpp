#pragma once

// The pieces the transfer commands build and read over and over: part
// queries, write headers, the copy-source header, the restore body, and the
// upload id, ETag, CRC-64 and last-modified time of an answer.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/file_identity.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/header_lookup.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::handler {

// The options that become the content-type, storage-class, ACL and
// metadata headers of a write.
struct UploadOptions {
  std::optional<std::string> content_type;
  std::optional<std::string> storage_class;
  std::optional<std::string> acl;
  std::map<std::string, std::string> meta;
  bool operator==(const UploadOptions&) const = default;
};

// What one transfer item reports to its batch.
struct TransferOutcome {
  std::optional<std::string> request_id{};
  std::optional<std::string> ec{};
  std::optional<nlohmann::json> data{};
  std::optional<std::uint16_t> status_code{};
  bool skipped = false;
  // An upload's source file, when it was held below the batch's root: a
  // move removes the source only while its name still leads to it.
  std::optional<platform::FileIdentity> sent_file{};

  static TransferOutcome skipped_item() { return TransferOutcome{{}, {}, {}, {}, true}; }
};

// "uploadId" on the object-storage set, "uploadID" on the compatibility one.
QueryMap upload_id_query(std::string_view upload_id, agent::CommandSetKind command_set);
// Public: also "max-parts" 1000 and the marker; internal: the id alone.
QueryMap build_list_parts_query(std::string_view upload_id,
                                const std::optional<std::string>& part_number_marker,
                                agent::CommandSetKind command_set);
QueryMap build_upload_part_query(std::string_view upload_id, std::uint32_t part_number,
                                 agent::CommandSetKind command_set);
// content-type, x-zib-storage-class, x-zib-acl, x-zib-meta-{key}; a copy
// with any option also "x-zib-metadata-directive: REPLACE_NEW".
platform::HttpHeaders build_upload_headers(const UploadOptions& options, bool server_side_copy);

// The request id, ec, status code and data of a success envelope.
TransferOutcome outcome_from_envelope(const agent::Envelope& envelope);

// The value of "x-zib-copy-source": "/{bucket}/{key}" unchanged on the
// object-storage set; on the compatibility set the key is percent-encoded with
// "/" kept and the whole text encoded once more with "/" included. A bucket
// or key holding a control character is refused (it would end the header).
platform::Expected<std::string, agent::CliError> copy_source_header_value(
    std::string_view bucket, std::string_view key, agent::CommandSetKind command_set);

// "upload_id", "UploadId", "uploadId", "uploadID" at the top, else a deep
// search for "upload_id" in any case.
std::optional<std::string> extract_upload_id(const nlohmann::json& body);
// "x-zib-hash-crc64ecma", "x-hash-crc64ecma", "x-zib-crc64": the first that
// reads as an unsigned decimal.
std::optional<std::uint64_t> response_crc64(const platform::HttpHeaders& headers);
// "etag" then "x-zib-etag", surrounding double quotes removed.
std::optional<std::string> response_etag(const platform::HttpHeaders& headers);
// "last-modified" as an HTTP date or RFC 3339.
std::optional<std::chrono::system_clock::time_point> head_last_modified(const platform::HttpHeaders& headers);
// The ETag header, else "etag" or "e_tag" in the JSON body.
std::optional<std::string> copy_part_etag(const platform::HttpHeaders& headers,
                                          const std::optional<nlohmann::json>& body);
// {"Days": n (1 by default), "RestoreJobParameters": {"Tier": ...}?}.
platform::Expected<std::string, agent::CliError> build_restore_body(
    std::optional<std::uint32_t> days, const std::optional<std::string>& tier);

}  // namespace zib::jovzib::handler
