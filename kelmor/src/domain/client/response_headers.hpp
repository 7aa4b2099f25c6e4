#pragma once

// Request headers every drive attempt carries, download and metadata
// headers, and the readers that take texts and numbers out of an answer.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/http/header_map.hpp"
#include "infra/client_core/normalized_url.hpp"
#include "kelmor/src/domain/types/response_meta.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

using ClientStatus = platform::Expected<void, KelmorClientError>;

// Content-Type and Content-Length when given, then Host from the URL.
ClientStatus apply_request_headers(const infra::NormalizedUrl& url, platform::HttpHeaders& headers,
                                   const std::optional<std::string>& content_type,
                                   std::optional<std::uint64_t> content_length);
platform::Expected<platform::HttpHeaders, KelmorClientError> apply_range_and_if_match(
    const std::optional<std::string>& range, const std::optional<std::string>& if_match);
// Sets "x-fep-meta-{key}" (or the key itself when it already carries that
// prefix in any letter case).
ClientStatus apply_user_metadata_headers(platform::HttpHeaders& headers, std::string_view key, std::string_view value);

std::string header_string(const platform::HttpHeaders& headers, std::string_view name);
std::uint64_t header_decimal(const platform::HttpHeaders& headers, std::string_view name);
std::optional<std::int64_t> file_size_header(const platform::HttpHeaders& headers);
// Refuses an answer whose size header (the one file_size_header reads)
// holds a whole number no file can have, below 0 or past 2^63-1, as the
// invalid response it is; any other value passes.
ClientStatus check_file_size_header(const platform::HttpHeaders& headers);
// x-fep-request-id, else x-request-id, each when visible and accepted by the
// request-id check.
std::optional<std::string> request_id_from_headers(const platform::HttpHeaders& headers);

// The metadata of a file as its download answer reports it.
struct FileMeta {
  KelmorResponseMeta response;
  std::string content_type;
  std::optional<std::string> content_range;
  std::int64_t size = 0;
  std::string etag;
  std::uint64_t hash_crc64_ecma = 0;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::string file_type;
  std::string storage_class;
  std::map<std::string, std::string> meta;
  bool is_folder = false;
};

// Every field but `response` from the answer's headers.
FileMeta file_meta_from_headers(const platform::HttpHeaders& headers);

}  // namespace zib::kelmor::domain
