#pragma once

// Request signing of the object-storage side. Two schemes exist:
//   V4  "ZIB4-HMAC-SHA256": a canonical request, hashed into a string to sign
//       under a key derived from the secret, date, region and service; sent as
//       Authorization, x-zib-date and x-zib-content-sha256.
//   V1  "ZIB-HMAC-SHA256": the internal variant's scheme; method, path, query,
//       at most three headers and an expiry, sent as X-Zib-Signature.
// Signing keeps no state and cannot fail; each call reads the clock once
// (the overloads taking `now` exist for fixed test vectors).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/http_headers.hpp"
#include "platform/time/unix_time.hpp"

namespace zib::infra {

enum class SigningScheme { V4, V1 };

using QueryMap = std::map<std::string, std::string>;

// The SHA-256 of no bytes: the payload hash of a request without a body.
inline constexpr std::string_view kEmptyPayloadHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

struct RequestSigner {
  SigningScheme scheme = SigningScheme::V4;
  std::string access_key_id;
  std::string secret_access_key;
  std::string region;
  std::string service;
  std::optional<std::string> security_token;
};

struct V4SignedParts {
  std::string authorization;
  std::string date;  // the "%Y%m%dT%H%M%SZ" reading
  std::string content_sha256;
  std::optional<std::string> security_token;
  platform::HttpHeaders signed_headers;  // the header fields that were signed
};

// "key=value" pairs in map order, both encoded, joined with "&".
std::string canonical_query(const QueryMap& query);
// The signed headers' names in platform::sorted_by_name order, lower-cased,
// joined with ";".
std::string signed_header_names(const platform::HttpHeaders& headers);
// "name:value" lines in the same order (names lower-cased, values trimmed),
// joined with "\n" and ended by one "\n" (just "\n" for no header).
std::string canonical_headers(const platform::HttpHeaders& headers);
// The V4 canonical request over already completed header fields.
std::string v4_canonical_request(std::string_view method, std::string_view path, const QueryMap& query,
                                 const platform::HttpHeaders& headers, std::string_view payload_hash);
// "ZIB4-HMAC-SHA256\n{datetime}\n{scope}\n{hex sha256 of canonical request}".
std::string v4_string_to_sign(std::string_view datetime, std::string_view scope,
                              std::string_view canonical_request);
// "{date}/{region}/{service}/request".
std::string v4_scope(const RequestSigner& signer, std::string_view date);

// One clock reading in the forms a V4 signature uses.
struct V4Time {
  std::string date;      // "%Y%m%d"
  std::string datetime;  // "%Y%m%dT%H%M%SZ"
  std::string scope;     // v4_scope of the date
};
V4Time v4_time(const RequestSigner& signer, platform::SystemTimePoint now);

// Lower-case hex of the HMAC of `string_to_sign` under the key derived for `date`.
std::string v4_signature(const RequestSigner& signer, std::string_view date, std::string_view string_to_sign);

V4SignedParts sign_v4_headers(const RequestSigner& signer, std::string_view method, std::string_view path,
                              const QueryMap& query, const platform::HttpHeaders& headers,
                              std::string_view payload_hash, platform::SystemTimePoint now);

// The V1 signature: URL-safe base64 (no padding) of the HMAC, cut to 30
// characters. `headers` are (lower-cased name, value) pairs as selected by
// the caller; `query` pairs are sorted here by key and then value.
std::string v1_signature(std::string_view secret, std::string_view method, std::string_view path,
                         const std::vector<std::pair<std::string, std::string>>& headers,
                         std::vector<std::pair<std::string, std::string>> query, std::int64_t expiration);
// "{access key}/{date}/{region}/{service}/sig_request".
std::string v1_credentials(const RequestSigner& signer, std::string_view date);
// "ZIB-HMAC-SHA256 expiration={},signame=,signature={},credentials={}" with
// the V1 credentials of the date of `now`.
std::string v1_signature_value(const RequestSigner& signer, std::int64_t expiration, std::string_view signature,
                               platform::SystemTimePoint now);
// The value of X-Zib-Signature, valid for one hour from `now`.
std::string sign_v1_headers(const RequestSigner& signer, std::string_view method, std::string_view path,
                            const QueryMap& query, const platform::HttpHeaders& headers, platform::SystemTimePoint now);

// The headers to add to a request, by the signer's scheme: V4 gives
// Authorization, x-zib-content-sha256, x-zib-date; V1 gives X-Zib-Signature;
// both add x-zib-security-token when the signer carries a token.
platform::HttpHeaders sign_request(const RequestSigner& signer, std::string_view method, std::string_view path,
                                   const QueryMap& query, const platform::HttpHeaders& headers,
                                   std::string_view payload_hash, platform::SystemTimePoint now);
platform::HttpHeaders sign_request(const RequestSigner& signer, std::string_view method, std::string_view path,
                                   const QueryMap& query, const platform::HttpHeaders& headers,
                                   std::string_view payload_hash);

}  // namespace zib::infra
