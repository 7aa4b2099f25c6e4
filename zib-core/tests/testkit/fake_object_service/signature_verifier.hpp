#pragma once

// A verifier of object-storage signatures written from the request as a
// service receives it: the raw request target, the header fields and the
// body. It shares no code with the client's signer, so a test that signs
// with the client and verifies here checks the signature twice.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/expected.hpp"

namespace zib::testkit {

struct ReceivedRequest {
  std::string method;
  std::string raw_path;   // the path of the request target, still percent-encoded
  std::string raw_query;  // the query of the request target, without "?"
  std::vector<std::pair<std::string, std::string>> headers;  // as received, empty values included
  std::string body;
};

struct AccessKeyRecord {
  std::string secret_access_key;
  std::optional<std::string> security_token;  // required on every request when set
};

using AccessKeyLookup = std::function<std::optional<AccessKeyRecord>(const std::string& access_key_id)>;

enum class SignatureKind { V4Header, V4Presigned, V1Header, V1Presigned };

struct VerifiedSignature {
  SignatureKind kind = SignatureKind::V4Header;
  std::string access_key_id;
  bool copy_source_signed = false;  // a valid X-Zib-Copy-Signature came along
};

struct VerifierSettings {
  std::string region;
  std::string service = "zib";
  // When set, dates, expiries and the 15-minute clock skew are checked.
  std::optional<std::chrono::system_clock::time_point> now;
};

// Finds the signature of whichever scheme the request carries and checks it;
// the error text says what did not match.
platform::Expected<VerifiedSignature, std::string> verify_signature(const ReceivedRequest& request,
                                                                    const AccessKeyLookup& keys,
                                                                    const VerifierSettings& settings);

// The V4 signature of a POST form upload: the hex HMAC of the base64 policy
// text under the key of its credential "{ak}/{date}/{region}/{service}/request".
// Gives the access key id.
platform::Expected<std::string, std::string> verify_form_signature(const std::string& policy_base64,
                                                                   const std::string& credential,
                                                                   const std::string& signature,
                                                                   const AccessKeyLookup& keys,
                                                                   const VerifierSettings& settings);

// Percent-decoding and the service's own encoding, for building requests in tests.
std::string percent_decode(const std::string& text);
std::vector<std::pair<std::string, std::string>> decode_query(const std::string& raw_query);

}  // namespace zib::testkit
