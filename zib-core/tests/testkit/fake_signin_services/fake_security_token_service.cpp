/*
 * Plays a token service that hands out temporary credentials on two routes: a signed GET, whose
 * signature is recomputed from the received request, and a POST form, whose token must be
 * registered for the requested role. Each route takes a queued scripted answer first and otherwise
 * runs its checks in order, returning the error of the first one that fails. Both end in
 * success(), which relies on the caller holding the mutex that guards keys, tokens, credentials
 * and the answer counter.
 */
#include "testkit/fake_signin_services/fake_security_token_service.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/crypto/hmac.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/time/parse.hpp"

namespace zib::testkit {

namespace {

// RFC 3986 unreserved characters stay; everything else is %XX, a blank %20.
std::string encode_canonical(const std::string& text) {
  // Upper-case digits matter: the encoded text is hashed, so "%2f" in place of "%2F" would change
  // the signature.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Through unsigned char, bytes from 0x80 up stay valid for isalnum and give table indexes of 0
    // to 15. The byte 0xC3 yields 12 and 3, hence "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

// Strips spaces and tabs at both ends only; blanks inside the value stay and count in the
// signature. Text made of blanks alone becomes empty.
std::string trim_blanks(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The parts of "HMAC-SHA256 Credential=AK/scope, SignedHeaders=a;b, Signature=hex".
struct AuthorizationParts {
  std::string access_key;
  std::string scope;
  std::vector<std::string> signed_headers;
  std::string signature;
};

// Splits the header value at ", " and each item at its first "=". Items with other names are
// skipped, and their order is free. Returns nothing when the prefix is wrong, an item has no "=",
// the credential has no slash, or the access key, signature or signed header list is absent.
std::optional<AuthorizationParts> parse_authorization(const std::string& value) {
  const std::string prefix = "HMAC-SHA256 ";
  if (value.rfind(prefix, 0) != 0) return std::nullopt;
  AuthorizationParts parts;
  std::string rest = value.substr(prefix.size());
  std::size_t start = 0;
  while (start < rest.size()) {
    auto end = rest.find(", ", start);
    const std::string item = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto equals = item.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string name = item.substr(0, equals);
    const std::string text = item.substr(equals + 1);
    if (name == "Credential") {
      // Only the first slash separates the key from the scope: "AK/d/r/sts/request" gives "AK" and
      // "d/r/sts/request".
      const auto slash = text.find('/');
      if (slash == std::string::npos) return std::nullopt;
      parts.access_key = text.substr(0, slash);
      parts.scope = text.substr(slash + 1);
    } else if (name == "SignedHeaders") {
      std::size_t from = 0;
      // The bound includes text.size() so that a name after a trailing ";" is still read, as an
      // empty one: "a;" gives "a" and "".
      while (from <= text.size()) {
        const auto semi = text.find(';', from);
        parts.signed_headers.push_back(text.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
        if (semi == std::string::npos) break;
        from = semi + 1;
      }
    } else if (name == "Signature") {
      parts.signature = text;
    }
    if (end == std::string::npos) break;
    start = end + 2;
  }
  if (parts.access_key.empty() || parts.signature.empty() || parts.signed_headers.empty()) return std::nullopt;
  return parts;
}


}  // namespace

FakeResponse sts_error_answer(int status, const std::string& code, const std::string& message) {
  return envelope_error_answer(status, code, message, "fake-sts-error");
}

FakeSecurityTokenService::FakeSecurityTokenService() {
  service_.on("GET", "/", [this](const RecordedRequest& request) {
    // The queue is asked before mutex_ is locked, so a scripted handler can call the setters of
    // this object.
    if (auto scripted = scripted_.next(request)) return *scripted;
    return assume_role(request);
  });
  service_.on("POST", "/", [this](const RecordedRequest& request) {
    if (auto scripted = scripted_.next(request)) return *scripted;
    return assume_role_with_oidc(request);
  });
}

std::string FakeSecurityTokenService::host() const { return "127.0.0.1:" + std::to_string(service_.port()); }

void FakeSecurityTokenService::add_access_key(const std::string& access_key_id, const std::string& secret_access_key) {
  std::lock_guard lock(mutex_);
  secrets_[access_key_id] = secret_access_key;
}

void FakeSecurityTokenService::add_oidc_token(const std::string& token, const std::string& role_trn) {
  // A token maps to one role; registering it again replaces the earlier role.
  std::lock_guard lock(mutex_);
  oidc_tokens_[token] = role_trn;
}

void FakeSecurityTokenService::set_credentials(FakeStsCredentials credentials) {
  std::lock_guard lock(mutex_);
  credentials_ = std::move(credentials);
}

void FakeSecurityTokenService::set_max_clock_skew(std::optional<std::chrono::seconds> skew) {
  std::lock_guard lock(mutex_);
  max_skew_ = skew;
}

// Takes no lock itself: both callers already hold mutex_, and locking the non-recursive mutex
// again would deadlock. The counter makes request ids differ between computed successes; errors
// and scripted answers do not advance it.
FakeResponse FakeSecurityTokenService::success() {
  nlohmann::ordered_json body;
  body["ResponseMetadata"]["RequestId"] = "fake-sts-" + std::to_string(++answered_);
  auto& credentials = body["Result"]["Credentials"];
  credentials["AccessKeyId"] = credentials_.access_key_id;
  credentials["SecretAccessKey"] = credentials_.secret_access_key;
  credentials["SessionToken"] = credentials_.session_token;
  credentials["Expiration"] = credentials_.expiration;
  return json_answer(200, body.dump());
}

// Checks the action, the required parameters, the key, the time, the scope, the signed headers and
// the body hash before the signature, so a test sees the specific cause instead of a general
// mismatch.
FakeResponse FakeSecurityTokenService::assume_role(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  if (query_param(request, "Action") != "AssumeRole" || query_param(request, "Version") != "2018-01-01") {
    return sts_error_answer(400, "InvalidAction", "unsupported action");
  }
  for (const char* required : {"DurationSeconds", "RoleSessionName", "RoleTrn"}) {
    // A parameter that is present but empty counts as missing, since query_param returns an empty
    // string for both.
    if (query_param(request, required).empty()) return sts_error_answer(400, "MissingParameter", required);
  }
  const auto authorization = parse_authorization(request.headers.get("Authorization").value_or(""));
  if (!authorization) return sts_error_answer(401, "InvalidAuthorization", "malformed Authorization");
  const auto secret = secrets_.find(authorization->access_key);
  if (secret == secrets_.end()) return sts_error_answer(401, "InvalidAccessKey", "unknown access key");

  const std::string timestamp = request.headers.get("x-date").value_or("");
  auto signed_at = platform::parse_compact_utc(timestamp);
  if (!signed_at) return sts_error_answer(400, "InvalidTimestamp", "bad x-date");
  if (max_skew_) {
    // The absolute difference refuses timestamps too far ahead as well as too far behind.
    const auto skew = std::chrono::abs(std::chrono::system_clock::now() - *signed_at);
    if (skew > *max_skew_) return sts_error_answer(400, "RequestExpired", "x-date too far from now");
  }
  // The first eight characters are the date, which must open the scope and is also the first input
  // to the key derivation.
  const std::string date = timestamp.substr(0, 8);
  const auto scope_parts = authorization->scope;
  if (scope_parts.rfind(date + "/", 0) != 0 || scope_parts.size() < 13 ||
      scope_parts.substr(scope_parts.size() - 12) != "/sts/request") {
    return sts_error_answer(401, "InvalidCredentialScope", "bad credential scope");
  }
  // Drops the date with its slash (9 characters) and "/sts/request" (12). For a scope of 23
  // characters with region "r1", 23 - 9 - 12 leaves 2.
  const std::string region = scope_parts.substr(9, scope_parts.size() - 9 - 12);

  // Sorts a copy by name, then value, and encodes it afresh, so the order in which the client sent
  // its parameters does not affect the result.
  std::vector<std::pair<std::string, std::string>> sorted = request.params;
  std::sort(sorted.begin(), sorted.end());
  std::string canonical_query;
  for (const auto& [key, value] : sorted) {
    if (!canonical_query.empty()) canonical_query += '&';
    canonical_query += encode_canonical(key) + "=" + encode_canonical(value);
  }
  std::string canonical_headers;
  std::string names;
  // Names are taken in the order the client listed them, so it must have signed them in that
  // order. A listed header that the request lacks enters with an empty value.
  for (const auto& name : authorization->signed_headers) {
    canonical_headers += name + ":" + trim_blanks(request.headers.get(name).value_or("")) + "\n";
    names += (names.empty() ? "" : ";") + name;
  }
  // Without this check a client could leave out one of these headers and still match, because only
  // listed headers enter the signed text. The comparison is exact, so the names must be in lower
  // case.
  for (const char* required : {"content-type", "host", "x-content-sha256", "x-date"}) {
    if (std::find(authorization->signed_headers.begin(), authorization->signed_headers.end(), required) ==
        authorization->signed_headers.end()) {
      return sts_error_answer(401, "InvalidSignedHeaders", std::string(required) + " is not signed");
    }
  }
  // The hash comes from the body as received; once the header is known to agree, the same value
  // closes the canonical request.
  const std::string payload_hash = platform::sha256_hex(request.body);
  if (request.headers.get("x-content-sha256").value_or("") != payload_hash) {
    return sts_error_answer(400, "ContentSHA256Mismatch", "payload hash does not match the body");
  }
  // Each header line already ends in a newline, so the extra one puts an empty line between the
  // headers and their names.
  const std::string canonical_request =
      request.method + "\n" + request.path + "\n" + canonical_query + "\n" + canonical_headers + "\n" + names + "\n" +
      payload_hash;
  const std::string to_sign = "HMAC-SHA256\n" + timestamp + "\n" + authorization->scope + "\n" +
                              platform::sha256_hex(canonical_request);
  // Each result keys the next step: secret, date, region, "sts", "request". Changing the order or
  // any input gives another signing key.
  std::string key = platform::hmac_sha256(secret->second, date);
  key = platform::hmac_sha256(key, region);
  key = platform::hmac_sha256(key, "sts");
  key = platform::hmac_sha256(key, "request");
  if (platform::hmac_sha256_hex(key, to_sign) != authorization->signature) {
    return sts_error_answer(403, "SignatureDoesNotMatch", "the request signature does not match");
  }
  return success();
}

FakeResponse FakeSecurityTokenService::assume_role_with_oidc(const RecordedRequest& request) {
  // Held to the end, as success() needs it.
  std::lock_guard lock(mutex_);
  // The action travels in the query; the form fields in the body.
  if (request.query != "Action=AssumeRoleWithOIDC&Version=2018-01-01") {
    return sts_error_answer(400, "InvalidAction", "unsupported action");
  }
  // Only the start is compared, so a charset suffix is accepted.
  if (request.headers.get("Content-Type").value_or("").rfind("application/x-www-form-urlencoded", 0) != 0) {
    return sts_error_answer(400, "InvalidContentType", "form body expected");
  }
  const auto form = decode_form_body(request.body);
  if (!form) return sts_error_answer(400, "MalformedBody", "broken form body");
  const auto token = form_value(*form, "OIDCToken");
  const auto role = form_value(*form, "RoleTrn");
  // These fields need only be present; unlike in assume_role, an empty value passes.
  if (!token || !role || !form_value(*form, "RoleSessionName") || !form_value(*form, "DurationSeconds")) {
    return sts_error_answer(400, "MissingParameter", "a form field is missing");
  }
  const auto known = oidc_tokens_.find(*token);
  if (known == oidc_tokens_.end() || known->second != *role) {
    return sts_error_answer(400, "InvalidIdentityToken", "the OIDC token is not valid for this role");
  }
  return success();
}

}  // namespace zib::testkit
