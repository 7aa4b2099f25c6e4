#pragma once

// The drive service's HMAC-SHA256 request signature: a canonical form of the
// method, path, query and signed headers, hashed under a key derived from
// the secret, the date, the region, "zib" and "request".

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/http/header_map.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

struct SigningCredentials {
  std::string access_key_id;
  std::string secret_access_key;
  std::optional<std::string> security_token;
};

// "host", "x-date", "x-security-token" and "x-fep-*" names are signed: the
// lower-cased name and the value's words joined by single spaces.
std::optional<std::pair<std::string, std::string>> select_signed_headers(std::string_view name,
                                                                         std::string_view value);

// "+" becomes a space, "%XX" its byte; invalid UTF-8 becomes U+FFFD.
std::string decode_query_component(std::string_view bytes);

// The canonical query of a URL text: decoded pairs sorted by key, then value,
// re-encoded with "/" encoded.
std::string canonical_query(std::string_view url_text);

struct SignatureParts {
  std::string canonical_request;
  std::string string_to_sign;
  std::string signed_headers;
  std::string signature;
};

// The canonical request, string to sign and signature for these inputs.
SignatureParts compute_fep_signature(const SigningCredentials& credentials, std::string_view region,
                                     std::string_view method, std::string_view path, std::string_view url_text,
                                     const platform::HttpHeaders& headers, std::string_view timestamp);

// Sets x-date, x-security-token (with a token) and Authorization on the
// attempt's headers, signed at `now`.
platform::Expected<void, KelmorClientError> sign_fep_request(
    const SigningCredentials& credentials, std::string_view region, std::string_view method, std::string_view path,
    std::string_view url_text, platform::HttpHeaders& headers,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace zib::kelmor::domain
