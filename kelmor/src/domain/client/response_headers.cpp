/*
 * Translates between HTTP headers and the client's own types. On the way out, names and values are
 * validated before they are set, so a bad one ends in a client error instead of a malformed
 * request. On the way in, text that is not visible counts as absent, and the number readers give
 * zero or nothing rather than failing. check_file_size_header is the strict counterpart, turning
 * an impossible size into an error.
 */
#include "kelmor/src/domain/client/response_headers.hpp"

#include <charconv>

#include "agent/request_id.hpp"
#include "content_range/announced_length.hpp"
#include "kelmor/src/domain/http/unsigned_decimal.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr std::string_view kMetaPrefix = "x-fep-meta-";

std::optional<std::string> visible_header(const platform::HttpHeaders& headers, std::string_view name) {
  auto value = headers.get(name);
  if (!value || !is_visible_text(*value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_i64(std::string_view text) {
  // One sign at most: "+5" and "-5" are numbers, "+-5" is not.
  if (text.starts_with("+-")) return std::nullopt;
  // from_chars takes a minus but no plus, so the plus is stripped, which would turn "+-5" into a
  // valid "-5" without the check above.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be one number in range: "12a" and 9223372036854775808 (2^63) both give
  // none.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// "x-fep-file-size", or Content-Length when the answer has no such field.
std::string_view file_size_header_name(const platform::HttpHeaders& headers) {
  return headers.contains("x-fep-file-size") ? "x-fep-file-size" : "content-length";
}

bool valid_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    // These are the token characters HTTP allows in a field name; a space, a colon or a non-ASCII
    // byte refuses the name.
    bool token = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    if (!token) return false;
  }
  return true;
}

}  // namespace

ClientStatus apply_request_headers(const infra::NormalizedUrl& url, platform::HttpHeaders& headers,
                                   const std::optional<std::string>& content_type,
                                   std::optional<std::uint64_t> content_length) {
  if (content_type) {
    if (!is_valid_header_value(*content_type)) {
      return platform::Unexpected(KelmorClientError::client("invalid content-type: " + std::string(kHeaderValueError)));
    }
    headers.set("content-type", *content_type);
  }
  if (content_length) headers.set("content-length", std::to_string(*content_length));
  // The host comes from the request URL and is set last, so after an error headers may already
  // hold the new content type and length.
  std::string host = url.authority();
  if (!is_valid_header_value(host)) {
    return platform::Unexpected(KelmorClientError::client("invalid host header: " + std::string(kHeaderValueError)));
  }
  headers.set("host", std::move(host));
  return {};
}

// Returns a fresh set holding just the conditions given, empty when there are none; the first
// unusable value gives an error in its place.
platform::Expected<platform::HttpHeaders, KelmorClientError> apply_range_and_if_match(
    const std::optional<std::string>& range, const std::optional<std::string>& if_match) {
  platform::HttpHeaders headers;
  if (range) {
    if (!is_valid_header_value(*range)) {
      return platform::Unexpected(KelmorClientError::client("invalid range header: " + std::string(kHeaderValueError)));
    }
    headers.set("range", *range);
  }
  if (if_match) {
    if (!is_valid_header_value(*if_match)) {
      return platform::Unexpected(
          KelmorClientError::client("invalid if-match header: " + std::string(kHeaderValueError)));
    }
    headers.set("if-match", *if_match);
  }
  return headers;
}

ClientStatus apply_user_metadata_headers(platform::HttpHeaders& headers, std::string_view key, std::string_view value) {
  std::string lowered = platform::ascii_lower(key);
  // A key that already has the prefix, in any case, gets no second one: "color" becomes
  // "x-fep-meta-color", and "X-Fep-Meta-Color" ends as the same name once lowered below.
  std::string name = lowered.size() > 10 && lowered.rfind(kMetaPrefix, 0) == 0 ? std::string(key)
                                                                                : std::string(kMetaPrefix) + std::string(key);
  if (!valid_header_name(name)) {
    return platform::Unexpected(KelmorClientError::client("invalid metadata header name: invalid HTTP header name"));
  }
  if (!is_valid_header_value(value)) {
    return platform::Unexpected(
        KelmorClientError::client("invalid metadata header value: " + std::string(kHeaderValueError)));
  }
  headers.set(platform::ascii_lower(name), std::string(value));
  return {};
}

std::string header_string(const platform::HttpHeaders& headers, std::string_view name) {
  return visible_header(headers, name).value_or(std::string());
}

namespace {

// Absent, unreadable and unparsable values become 0, so a caller cannot tell them from a header
// that says 0.
std::int64_t header_i64(const platform::HttpHeaders& headers, std::string_view name) {
  auto text = visible_header(headers, name);
  if (!text) return 0;
  return parse_i64(*text).value_or(0);
}

}  // namespace

std::uint64_t header_decimal(const platform::HttpHeaders& headers, std::string_view name) {
  auto text = visible_header(headers, name);
  if (!text) return 0;
  return parse_unsigned_decimal(*text).value_or(0);
}

// Unlike header_i64, this keeps a missing or unparsable size apart from a real 0. If
// x-fep-file-size is present but unparsable, Content-Length is not tried instead.
std::optional<std::int64_t> file_size_header(const platform::HttpHeaders& headers) {
  auto text = visible_header(headers, file_size_header_name(headers));
  if (!text) return std::nullopt;
  return parse_i64(*text);
}

ClientStatus check_file_size_header(const platform::HttpHeaders& headers) {
  const std::string_view name = file_size_header_name(headers);
  auto text = visible_header(headers, name);
  // A missing or unreadable header passes; a value is refused when it cannot be a byte count at
  // all.
  if (!text || handler_common::read_announced_length(*text).kind != handler_common::AnnouncedLength::Kind::Impossible) {
    return {};
  }
  return platform::Unexpected(KelmorClientError::invalid_response(
      std::string(name) + " '" + *text + "' is not a byte count from 0 to 2^63-1"));
}

std::optional<std::string> request_id_from_headers(const platform::HttpHeaders& headers) {
  // The order is the preference. A first id that is absent or does not survive sanitizing makes
  // way for the second.
  for (std::string_view name : {"x-fep-request-id", "x-request-id"}) {
    if (auto value = visible_header(headers, name)) {
      if (auto id = agent::sanitize_request_id(*value)) return id;
    }
  }
  return std::nullopt;
}

namespace {

void extract_user_metadata(const platform::HttpHeaders& headers, std::map<std::string, std::string>& out) {
  for (const auto& [name, value] : headers.entries()) {
    if (name.size() > 10 && name.rfind(kMetaPrefix, 0) == 0 && is_visible_text(value)) {
      // Cutting the prefix undoes apply_user_metadata_headers: "x-fep-meta-color" is stored under
      // "color". If a name repeats, the last value stays.
      out[name.substr(kMetaPrefix.size())] = value;
    }
  }
}

std::map<std::string, std::string> user_metadata_from_headers(const platform::HttpHeaders& headers) {
  std::map<std::string, std::string> out;
  extract_user_metadata(headers, out);
  return out;
}

}  // namespace

FileMeta file_meta_from_headers(const platform::HttpHeaders& headers) {
  FileMeta meta;
  meta.content_type = header_string(headers, "content-type");
  meta.content_range = visible_header(headers, "content-range");
  meta.size = file_size_header(headers).value_or(0);
  meta.etag = header_string(headers, "x-fep-file-etag");
  // Read as unsigned because a CRC-64 uses all 64 bits; a value from 2^63 up would come out of
  // header_i64 as 0.
  meta.hash_crc64_ecma = header_decimal(headers, "x-fep-file-hash-crc64-ecma");
  meta.created_at = header_i64(headers, "x-fep-file-created-at");
  meta.updated_at = header_i64(headers, "x-fep-file-updated-at");
  meta.file_type = header_string(headers, "x-fep-file-type");
  meta.storage_class = header_string(headers, "x-fep-file-storage-class");
  meta.meta = user_metadata_from_headers(headers);
  // The match is exact: "True", "1" or a missing header mean it is not a folder.
  meta.is_folder = header_string(headers, "x-fep-file-is-folder") == "true";
  return meta;
}

}  // namespace zib::kelmor::domain
