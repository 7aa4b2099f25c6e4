#include "infra/auth/request_signer.hpp"

#include <algorithm>
#include <chrono>

#include "agent/signing_filters.hpp"
#include "infra/auth/canonical_uri.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/crypto/hmac.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/http/http_headers.hpp"
#include "platform/text/percent_encoding.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/format.hpp"

namespace zib::infra {

namespace {

constexpr std::string_view kV4Algorithm = "ZIB4-HMAC-SHA256";
constexpr std::string_view kV1Algorithm = "ZIB-HMAC-SHA256";
constexpr std::int64_t kV1ValiditySeconds = 3600;
constexpr std::size_t kV1SignatureLength = 30;

template <typename Map>
std::string join_pairs(const Map& map, std::string_view separator, bool encode) {
  std::string out;
  for (const auto& [key, value] : map) {
    if (!out.empty()) out += separator;
    out += encode ? platform::percent_encode(key, platform::kUriComponent) : key;
    out += '=';
    out += encode ? platform::percent_encode(value, platform::kUriComponent) : value;
  }
  return out;
}

// k1 = HMAC(secret, date), k2 = HMAC(k1, region), k3 = HMAC(k2, service),
// key = HMAC(k3, "request"); raw 32 bytes.
std::string derive_signing_key(const RequestSigner& signer, std::string_view date) {
  const std::string k1 = platform::hmac_sha256(signer.secret_access_key, date);
  const std::string k2 = platform::hmac_sha256(k1, signer.region);
  const std::string k3 = platform::hmac_sha256(k2, signer.service);
  return platform::hmac_sha256(k3, "request");
}

}  // namespace

std::string canonical_query(const QueryMap& query) { return join_pairs(query, "&", true); }

std::string signed_header_names(const platform::HttpHeaders& headers) {
  std::string out;
  for (const auto& entry : platform::sorted_by_name(headers)) {
    if (!out.empty()) out += ';';
    out += platform::ascii_lower(entry.first);
  }
  return out;
}

std::string canonical_headers(const platform::HttpHeaders& headers) {
  std::string out;
  for (const auto& [name, value] : platform::sorted_by_name(headers)) {
    if (!out.empty()) out += '\n';
    out += platform::ascii_lower(name);
    out += ':';
    out += platform::trim_unicode_whitespace(value);
  }
  out += '\n';  // also after no line at all
  return out;
}

std::string v4_canonical_request(std::string_view method, std::string_view path, const QueryMap& query,
                                 const platform::HttpHeaders& headers, std::string_view payload_hash) {
  std::string out(method);
  out += '\n';
  out += canonical_uri(path);
  out += '\n';
  out += canonical_query(query);
  out += '\n';
  out += canonical_headers(headers);
  out += '\n';
  out += signed_header_names(headers);
  out += '\n';
  out += payload_hash;
  return out;
}

std::string v4_string_to_sign(std::string_view datetime, std::string_view scope,
                              std::string_view canonical_request) {
  std::string out(kV4Algorithm);
  out += '\n';
  out += datetime;
  out += '\n';
  out += scope;
  out += '\n';
  out += platform::sha256_hex(canonical_request);
  return out;
}

std::string v4_scope(const RequestSigner& signer, std::string_view date) {
  std::string out(date);
  out += '/';
  out += signer.region;
  out += '/';
  out += signer.service;
  out += "/request";
  return out;
}

V4Time v4_time(const RequestSigner& signer, platform::SystemTimePoint now) {
  std::string date = platform::format_compact_date(now);
  std::string scope = v4_scope(signer, date);
  return V4Time{std::move(date), platform::format_compact_utc(now), std::move(scope)};
}

std::string v4_signature(const RequestSigner& signer, std::string_view date, std::string_view string_to_sign) {
  return platform::hmac_sha256_hex(derive_signing_key(signer, date), string_to_sign);
}

V4SignedParts sign_v4_headers(const RequestSigner& signer, std::string_view method, std::string_view path,
                              const QueryMap& query, const platform::HttpHeaders& headers,
                              std::string_view payload_hash, platform::SystemTimePoint now) {
  const V4Time time = v4_time(signer, now);
  platform::HttpHeaders signed_headers = headers;
  signed_headers.set("x-zib-date", time.datetime);
  if (signer.security_token) signed_headers.set("x-zib-security-token", *signer.security_token);
  signed_headers.set("x-zib-content-sha256", std::string(payload_hash));

  const std::string canonical = v4_canonical_request(method, path, query, signed_headers, payload_hash);
  const std::string signature = v4_signature(signer, time.date, v4_string_to_sign(time.datetime, time.scope, canonical));

  V4SignedParts parts;
  parts.authorization = std::string(kV4Algorithm) + " Credential=" + signer.access_key_id + "/" + time.scope +
                        ", SignedHeaders=" + signed_header_names(signed_headers) + ", Signature=" + signature;
  parts.date = time.datetime;
  parts.content_sha256 = std::string(payload_hash);
  parts.security_token = signer.security_token;
  parts.signed_headers = std::move(signed_headers);
  return parts;
}

std::string v1_signature(std::string_view secret, std::string_view method, std::string_view path,
                         const std::vector<std::pair<std::string, std::string>>& headers,
                         std::vector<std::pair<std::string, std::string>> query, std::int64_t expiration) {
  std::string to_sign(method);
  to_sign += '\n';
  to_sign += path;
  to_sign += '\n';
  if (!query.empty()) {
    std::sort(query.begin(), query.end());
    to_sign += join_pairs(query, "&", false);
    to_sign += '\n';
  }
  if (!headers.empty()) {
    bool first = true;
    for (const auto& [name, value] : headers) {
      if (!first) to_sign += '\n';
      first = false;
      to_sign += platform::ascii_lower(name);
      to_sign += ':';
      to_sign += value;
    }
    to_sign += '\n';
  }
  to_sign += '\n';
  to_sign += std::to_string(expiration);
  std::string signature = platform::base64url_encode_nopad(platform::hmac_sha256(secret, to_sign));
  signature.resize(std::min(signature.size(), kV1SignatureLength));
  return signature;
}

std::string v1_credentials(const RequestSigner& signer, std::string_view date) {
  return signer.access_key_id + "/" + std::string(date) + "/" + signer.region + "/" + signer.service +
         "/sig_request";
}

std::string sign_v1_headers(const RequestSigner& signer, std::string_view method, std::string_view path,
                            const QueryMap& query, const platform::HttpHeaders& headers,
                            platform::SystemTimePoint now) {
  const std::int64_t expiration = platform::to_unix_seconds(now) + kV1ValiditySeconds;
  std::vector<std::pair<std::string, std::string>> selected;
  for (const auto& [name, value] : headers.entries()) {
    if (auto signed_header = agent::filter_signed_header(name, value)) selected.push_back(std::move(*signed_header));
  }
  std::sort(selected.begin(), selected.end());
  const std::vector<std::pair<std::string, std::string>> pairs(query.begin(), query.end());
  const std::string signature = v1_signature(signer.secret_access_key, method, path, selected, pairs, expiration);
  return v1_signature_value(signer, expiration, signature, now);
}

std::string v1_signature_value(const RequestSigner& signer, std::int64_t expiration, std::string_view signature,
                               platform::SystemTimePoint now) {
  return std::string(kV1Algorithm) + " expiration=" + std::to_string(expiration) + ",signame=,signature=" +
         std::string(signature) + ",credentials=" + v1_credentials(signer, platform::format_compact_date(now));
}

platform::HttpHeaders sign_request(const RequestSigner& signer, std::string_view method, std::string_view path,
                                   const QueryMap& query, const platform::HttpHeaders& headers,
                                   std::string_view payload_hash, platform::SystemTimePoint now) {
  platform::HttpHeaders out;
  if (signer.scheme == SigningScheme::V1) {
    out.add("X-Zib-Signature", sign_v1_headers(signer, method, path, query, headers, now));
  } else {
    V4SignedParts parts = sign_v4_headers(signer, method, path, query, headers, payload_hash, now);
    out.add("Authorization", std::move(parts.authorization));
    out.add("x-zib-content-sha256", std::move(parts.content_sha256));
    out.add("x-zib-date", std::move(parts.date));
  }
  if (signer.security_token) out.add("x-zib-security-token", *signer.security_token);
  return out;
}

platform::HttpHeaders sign_request(const RequestSigner& signer, std::string_view method, std::string_view path,
                                   const QueryMap& query, const platform::HttpHeaders& headers,
                                   std::string_view payload_hash) {
  return sign_request(signer, method, path, query, headers, payload_hash, std::chrono::system_clock::now());
}

}  // namespace zib::infra
