#include "infra/auth/presign.hpp"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/http/http_headers.hpp"
#include "platform/time/format.hpp"

namespace zib::infra {

namespace {

constexpr std::string_view kUnsignedPayload = "UNSIGNED-PAYLOAD";
constexpr std::int64_t kCopySourceValiditySeconds = 3600;

}  // namespace

QueryMap presign_v4_query(const RequestSigner& signer, std::string_view method, std::string_view path,
                          const QueryMap& query, const platform::HttpHeaders& headers, std::uint64_t expiry_seconds,
                          platform::SystemTimePoint now) {
  const V4Time time = v4_time(signer, now);
  platform::HttpHeaders signed_headers = headers;
  if (signer.security_token) signed_headers.set("x-zib-security-token", *signer.security_token);

  QueryMap out = query;
  out["X-Zib-Algorithm"] = "ZIB4-HMAC-SHA256";
  out["X-Zib-Credential"] = signer.access_key_id + "/" + time.scope;
  out["X-Zib-Date"] = time.datetime;
  out["X-Zib-Expires"] = std::to_string(expiry_seconds);
  out["X-Zib-SignedHeaders"] = signed_header_names(signed_headers);
  if (signer.security_token) out["X-Zib-Security-Token"] = *signer.security_token;

  const std::string canonical = v4_canonical_request(method, path, out, signed_headers, kUnsignedPayload);
  out["X-Zib-Signature"] = v4_signature(signer, time.date, v4_string_to_sign(time.datetime, time.scope, canonical));
  return out;
}

namespace {

// zib-algorithm, zib-expiration (the end time), zib-signame (empty),
// zib-credentials and zib-signature; x-zib-security-token rides along unsigned.
QueryMap presign_v1_query(const RequestSigner& signer, std::string_view method, std::string_view path,
                          const QueryMap& query, std::uint64_t expiry_seconds, platform::SystemTimePoint now) {
  const std::int64_t expiration = platform::to_unix_seconds(now) + static_cast<std::int64_t>(expiry_seconds);
  QueryMap out = query;
  out["zib-algorithm"] = "ZIB-HMAC-SHA256";
  out["zib-expiration"] = std::to_string(expiration);
  out["zib-signame"] = "";
  out["zib-credentials"] = v1_credentials(signer, platform::format_compact_date(now));
  const std::vector<std::pair<std::string, std::string>> pairs(out.begin(), out.end());
  out["zib-signature"] = v1_signature(signer.secret_access_key, method, path, {}, pairs, expiration);
  if (signer.security_token) out["x-zib-security-token"] = *signer.security_token;
  return out;
}

}  // namespace

QueryMap presign_query(const RequestSigner& signer, std::string_view method, std::string_view path,
                       const QueryMap& query, const platform::HttpHeaders& headers, std::uint64_t expiry_seconds,
                       platform::SystemTimePoint now) {
  if (signer.scheme == SigningScheme::V1) return presign_v1_query(signer, method, path, query, expiry_seconds, now);
  return presign_v4_query(signer, method, path, query, headers, expiry_seconds, now);
}

QueryMap presign_query(const RequestSigner& signer, std::string_view method, std::string_view path,
                       const QueryMap& query, const platform::HttpHeaders& headers, std::uint64_t expiry_seconds) {
  return presign_query(signer, method, path, query, headers, expiry_seconds, std::chrono::system_clock::now());
}

namespace {

// The X-Zib-Copy-Signature value for a copy source, valid for one hour.
std::string v1_copy_source_signature(const RequestSigner& signer, std::string_view method,
                                     std::string_view copy_source, platform::SystemTimePoint now) {
  const std::int64_t expiration = platform::to_unix_seconds(now) + kCopySourceValiditySeconds;
  const std::string signature = v1_signature(signer.secret_access_key, method, copy_source, {}, {}, expiration);
  return v1_signature_value(signer, expiration, signature, now);
}

}  // namespace

void add_copy_source_signature(const RequestSigner& signer, std::string_view method, platform::HttpHeaders& headers,
                               platform::SystemTimePoint now) {
  const std::optional<std::string> source = headers.get("x-zib-copy-source");
  if (!source || signer.scheme == SigningScheme::V4) return;
  headers.set("X-Zib-Copy-Signature", v1_copy_source_signature(signer, method, *source, now));
}

void add_copy_source_signature(const RequestSigner& signer, std::string_view method, platform::HttpHeaders& headers) {
  add_copy_source_signature(signer, method, headers, std::chrono::system_clock::now());
}

FormAuthPrep FormAuth::prepare(platform::SystemTimePoint now) const {
  FormAuthPrep prep;
  if (signer_.scheme == SigningScheme::V1) {
    prep.algorithm = "ZIB-HMAC-SHA256";
    return prep;
  }
  V4Time time = v4_time(signer_, now);
  prep.algorithm = "ZIB4-HMAC-SHA256";
  prep.date = std::move(time.datetime);
  prep.date_short = std::move(time.date);
  prep.credential = signer_.access_key_id + "/" + time.scope;
  prep.security_token = signer_.security_token;
  return prep;
}

FormAuthPrep FormAuth::prepare() const { return prepare(std::chrono::system_clock::now()); }

std::string FormAuth::sign(std::string_view date_short, std::string_view policy) const {
  if (signer_.scheme == SigningScheme::V1) return {};
  return v4_signature(signer_, date_short, policy);
}

}  // namespace zib::infra
