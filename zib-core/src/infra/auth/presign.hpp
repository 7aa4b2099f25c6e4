#pragma once

// Signatures beside the request signature: presigned URLs (a query map that
// grants one method on one path until an expiry), the V1 copy-source
// signature header, and the signature of POST form uploads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "infra/auth/request_signer.hpp"
#include "platform/time/unix_time.hpp"

namespace zib::infra {

// The caller's query entries plus the signing entries of the signer's scheme.
QueryMap presign_query(const RequestSigner& signer, std::string_view method, std::string_view path,
                       const QueryMap& query, const platform::HttpHeaders& headers, std::uint64_t expiry_seconds,
                       platform::SystemTimePoint now);
QueryMap presign_query(const RequestSigner& signer, std::string_view method, std::string_view path,
                       const QueryMap& query, const platform::HttpHeaders& headers, std::uint64_t expiry_seconds);

// X-Zib-Algorithm, -Credential, -Date, -Expires (the duration), -SignedHeaders,
// -Security-Token (with a token) and -Signature over an UNSIGNED-PAYLOAD
// canonical request.
QueryMap presign_v4_query(const RequestSigner& signer, std::string_view method, std::string_view path,
                          const QueryMap& query, const platform::HttpHeaders& headers, std::uint64_t expiry_seconds,
                          platform::SystemTimePoint now);

// Under V1, adds X-Zib-Copy-Signature for the first header named
// x-zib-copy-source (any letter case); under V4, or without one, does nothing.
void add_copy_source_signature(const RequestSigner& signer, std::string_view method, platform::HttpHeaders& headers,
                               platform::SystemTimePoint now);
void add_copy_source_signature(const RequestSigner& signer, std::string_view method, platform::HttpHeaders& headers);

struct FormAuthPrep {
  std::string algorithm;   // "ZIB4-HMAC-SHA256" or "ZIB-HMAC-SHA256"
  std::string credential;  // V4: "{ak}/{date_short}/{region}/{service}/request"; V1: empty
  std::string date;        // V4: "%Y%m%dT%H%M%SZ"; V1: empty
  std::string date_short;  // V4: "%Y%m%d"; V1: empty
  std::optional<std::string> security_token;  // V4 only
};

// The signer of one POST form upload.
class FormAuth {
 public:
  explicit FormAuth(RequestSigner signer) : signer_(std::move(signer)) {}

  FormAuthPrep prepare(platform::SystemTimePoint now) const;
  FormAuthPrep prepare() const;
  // V4: hex HMAC of the base64 policy text under the derived key of
  // `date_short`; V1: empty text.
  std::string sign(std::string_view date_short, std::string_view policy) const;

  const RequestSigner& signer() const { return signer_; }

 private:
  RequestSigner signer_;
};

}  // namespace zib::infra
