/*
 * Builds the queries, headers and bodies of transfer requests and reads ids, checksums and times
 * out of the answers. On the request side the command set decides the spelling of the upload id
 * parameter, whether a part listing carries paging parameters, and how a copy source is encoded.
 * On the answer side the readers that return an optional try their sources in a fixed order and
 * give an empty one when nothing fits, so a missing value is not an error. The copy-source and
 * restore-body builders can refuse their input with a validation error.
 */
#include "zib/src/handler/targets/transfer_request.hpp"

#include "platform/text/ascii_case.hpp"
#include "platform/text/percent_encoding.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/parse.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/targets/size_values.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;



std::string strip_quotes(std::string value) {
  std::size_t first = 0;
  while (first < value.size() && value[first] == '"') ++first;
  // The second scan stops at the first one's end, so a value made of quotes alone gives an empty
  // string and the length below cannot wrap around.
  std::size_t last = value.size();
  while (last > first && value[last - 1] == '"') --last;
  return value.substr(first, last - first);
}

}  // namespace

QueryMap upload_id_query(std::string_view upload_id, agent::CommandSetKind command_set) {
  return {{command_set == agent::CommandSetKind::Compatibility ? "uploadID" : "uploadId", std::string(upload_id)}};
}

QueryMap build_list_parts_query(std::string_view upload_id,
                                const std::optional<std::string>& part_number_marker,
                                agent::CommandSetKind command_set) {
  QueryMap query = upload_id_query(upload_id, command_set);
  // A marker passed with the compatibility set is dropped without an error.
  if (command_set != agent::CommandSetKind::Compatibility) {
    query["max-parts"] = "1000";
    if (part_number_marker) query["part-number-marker"] = *part_number_marker;
  }
  return query;
}

QueryMap build_upload_part_query(std::string_view upload_id, std::uint32_t part_number,
                                 agent::CommandSetKind command_set) {
  QueryMap query = upload_id_query(upload_id, command_set);
  // The part number is sent as given; its range is the caller's concern.
  query["partNumber"] = std::to_string(part_number);
  return query;
}

platform::HttpHeaders build_upload_headers(const UploadOptions& options, bool server_side_copy) {
  platform::HttpHeaders headers;
  if (options.content_type) headers.set("content-type", *options.content_type);
  if (options.storage_class) headers.set("x-zib-storage-class", *options.storage_class);
  if (options.acl) headers.set("x-zib-acl", *options.acl);
  // The directive goes out only on a copy that sets at least one option. Presence is what counts,
  // so an option holding an empty string triggers it too.
  if (server_side_copy && (options.content_type || options.storage_class || options.acl ||
                           !options.meta.empty())) {
    headers.set("x-zib-metadata-directive", "REPLACE_NEW");
  }
  // Metadata keys must arrive without "x-zib-meta-", since it is put in front here and would
  // otherwise appear twice.
  for (const auto& [key, value] : options.meta) headers.add("x-zib-meta-" + key, value);
  return headers;
}

TransferOutcome outcome_from_envelope(const agent::Envelope& envelope) {
  TransferOutcome outcome;
  outcome.request_id = envelope.request_id();
  outcome.ec = envelope.ec();
  // An envelope may have no data, in which case the field stays empty. The skipped flag and
  // sent_file keep their defaults.
  if (const auto* data = envelope.data()) outcome.data = *data;
  outcome.status_code = envelope.status_code();
  return outcome;
}

platform::Expected<std::string, CliError> copy_source_header_value(std::string_view bucket,
                                                                   std::string_view key,
                                                                   agent::CommandSetKind command_set) {
  // The compatibility set wants the key encoded, and the whole value
  // encoded once more, so any byte of it travels safely (a tab as %09 in
  // the first pass). The object-storage set takes the key as it is, which no
  // control character may enter.
  if (command_set == agent::CommandSetKind::Compatibility) {
    // The "%" signs of the first pass are encoded again by the second: bucket "b" and key "a b/c"
    // give "/b/a%20b/c" and then "%2Fb%2Fa%2520b%2Fc".
    return platform::percent_encode("/" + std::string(bucket) + "/" + platform::percent_encode(key, platform::kUriPath),
                                    platform::kUriComponent);
  }
  if (platform::has_control_character(bucket) || platform::has_control_character(key)) {
    return Unexpected(CliError::validation(
        "copy source must not contain control characters: bucket and key are sent in the "
        "x-zib-copy-source header"));
  }
  return "/" + std::string(bucket) + "/" + std::string(key);
}

std::optional<std::string> extract_upload_id(const nlohmann::json& body) {
  // An id at the top wins over a nested one. The fallback searches normalized keys, so it needs to
  // look for a single spelling.
  if (auto direct = json_string_field(body, listing_keys::kUploadId)) return direct;
  return find_json_string_field(normalize_json_keys(body), "upload_id");
}

std::optional<std::uint64_t> response_crc64(const platform::HttpHeaders& headers) {
  for (const auto* name : {"x-zib-hash-crc64ecma", "x-hash-crc64ecma", "x-zib-crc64"}) {
    const auto found = headers.get(name);
    if (!found) continue;
    // A header that is present but does not parse does not end the search: "abc" in the first name
    // and "42" in the last give 42.
    if (const auto value = parse_decimal_u64(*found, true)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> response_etag(const platform::HttpHeaders& headers) {
  auto value = header_value(headers, {"etag", "x-zib-etag"});
  if (!value) return std::nullopt;
  return strip_quotes(std::move(*value));
}

std::optional<std::chrono::system_clock::time_point> head_last_modified(const platform::HttpHeaders& headers) {
  const auto found = headers.get("last-modified");
  if (!found) return std::nullopt;
  // Surrounding whitespace is removed before either parser sees the text. A value in neither
  // format ends like a missing header, with an empty result.
  const auto text = platform::trim_unicode_whitespace(*found);
  if (auto http = platform::parse_http_date(text)) return *http;
  if (auto rfc3339 = platform::parse_rfc3339(text)) return *rfc3339;
  return std::nullopt;
}

std::optional<std::string> copy_part_etag(const platform::HttpHeaders& headers,
                                          const std::optional<nlohmann::json>& body) {
  // The body is consulted only when the headers hold no ETag, and it may be absent altogether.
  if (auto etag = response_etag(headers)) return etag;
  if (!body) return std::nullopt;
  if (auto etag = find_json_string_field(*body, "etag")) return etag;
  return find_json_string_field(*body, "e_tag");
}

platform::Expected<std::string, CliError> build_restore_body(
    std::optional<std::uint32_t> days, const std::optional<std::string>& tier) {
  // Only an absent count becomes 1; an explicit 0 is sent as 0.
  nlohmann::json body = {{"Days", days.value_or(1)}};
  if (tier) {
    // Case and surrounding whitespace do not matter, so " BULK " is sent as "Bulk". A blank tier
    // matches no name and is refused like an unknown one.
    const std::string lower =
        platform::ascii_lower(platform::trim_unicode_whitespace(*tier));
    std::string name;
    if (lower == "standard") {
      name = "Standard";
    } else if (lower == "expedited") {
      name = "Expedited";
    } else if (lower == "bulk") {
      name = "Bulk";
    } else {
      return Unexpected(
          CliError::validation("invalid restore tier: expected Expedited, Standard, or Bulk"));
    }
    // The double braces make this an object with one member; single braces would give a JSON array
    // of two strings.
    body["RestoreJobParameters"] = {{"Tier", name}};
  }
  return body.dump();
}

}  // namespace zib::jovzib::handler
