/*
 * Plays the drive service over HTTP for tests: it authenticates a request, answers with a failure
 * the test has queued if one applies, and otherwise runs the route's handler, by default the
 * model. Routes registered through on() are wrapped in authenticate_and_route, which looks up a
 * bearer token or recomputes the HMAC signature from the received request and compares the two. A
 * refused request uses up none of the queued failures. One mutex guards keys, tokens, queues and
 * recorded checks, and is released before the handler runs. A key or token has to be added before
 * the first request that uses it.
 */
#include "testkit/fake_service/fake_http_service.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/crypto/hmac.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/time/parse.hpp"

namespace zib::testkit {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Works on bytes, not characters, so the two UTF-8 bytes C3 A9 become "%C3%A9". The loop variable
// is unsigned because a negative char would be invalid for isalnum and would index `hex` out of
// range.
std::string drive_percent_encode(const std::string& text, bool keep_slash) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (keep_slash && c == '/')) {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Never fails: a "%" without two hex digits after it is kept as it stands, so "a+b%2Fc%" gives "a
// b/c%".
std::string drive_query_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

namespace {

constexpr auto kMaxClockSkew = std::chrono::minutes(15);

// The headers the drive service always signs.
bool is_service_signed_header(const std::string& lower_name) {
  // Expects a name already in lower case. The prefix test means any x-fep- header a client adds
  // must be signed as well.
  return lower_name == "host" || lower_name == "x-date" || lower_name == "x-security-token" ||
         lower_name.starts_with("x-fep-");
}

// The first header the service signs that the request left out of its
// signed list.
std::optional<std::string> unsigned_service_header(const RecordedRequest& request,
                                                   const std::vector<std::string>& signed_names) {
  for (const auto& [name, value] : request.headers.entries()) {
    const std::string lower_name = lower(name);
    // Signed names are compared as the client wrote them, so a name listed with capitals counts as
    // left out.
    if (is_service_signed_header(lower_name) &&
        std::find(signed_names.begin(), signed_names.end(), lower_name) == signed_names.end()) {
      return lower_name;
    }
  }
  return std::nullopt;
}

bool too_far_from(const std::string& x_date, std::chrono::system_clock::time_point now) {
  const auto signed_at = platform::parse_compact_utc(x_date);
  // A date that does not parse counts as too far away. Both differences are tested because one of
  // them is negative, depending on which clock is ahead; exactly 15 minutes still passes.
  return !signed_at || *signed_at - now > kMaxClockSkew || now - *signed_at > kMaxClockSkew;
}

std::string squeeze_spaces(const std::string& value) {
  std::string out;
  bool space = false;
  for (char c : value) {
    if (c == ' ' || c == '\t') {
      // A gap is only remembered here and written before the next visible character. Leading
      // blanks are dropped because `out` is still empty, trailing ones because nothing follows: "
      // a \t b " gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

// "HMAC-SHA256 Credential=AK/DATE/REGION/zib/request, SignedHeaders=a;b, Signature=hex"
bool split_authorization(const std::string& value, std::string& credential, std::string& signed_headers,
                         std::string& signature) {
  const std::string prefix = "HMAC-SHA256 ";
  if (value.rfind(prefix, 0) != 0) return false;
  std::string rest = value.substr(prefix.size());
  // Cuts out the text between "key=" and the next ", ", or the end of the value for the last
  // field. Fields are found by name, so their order does not matter, but the separator must be a
  // comma and a space.
  auto take = [&](const std::string& key) -> std::optional<std::string> {
    std::size_t at = rest.find(key + "=");
    if (at == std::string::npos) return std::nullopt;
    std::size_t start = at + key.size() + 1;
    std::size_t end = rest.find(", ", start);
    return rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  auto c = take("Credential");
  auto h = take("SignedHeaders");
  auto s = take("Signature");
  // The output strings are written only when all three fields were found, so a failed call leaves
  // them untouched.
  if (!c || !h || !s) return false;
  credential = *c;
  signed_headers = *h;
  signature = *s;
  return true;
}

}  // namespace

std::string drive_error_body(const std::string& code, const std::string& message, const std::string& request_id) {
  auto quote = [](const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
      if (static_cast<unsigned char>(c) < 0x20) {
        // A control character stands in a JSON string only escaped.
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out.push_back(kHex[(c >> 4) & 0xF]);
        out.push_back(kHex[c & 0xF]);
        continue;
      }
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
    return out + "\"";
  };
  return "{\"Error\":{\"Code\":" + quote(code) + ",\"Message\":" + quote(message) + ",\"RequestId\":" +
         quote(request_id) + "}}";
}

// Rebuilds the string the client should have signed and compares signatures. Checks run in a fixed
// order and the first failure sets `reason`. With `now` empty the clock check is skipped, so a
// request with a fixed old date can still be verified.
DriveSignatureCheck verify_drive_signature(const RecordedRequest& request,
                                           const std::map<std::string, std::string>& secrets,
                                           const std::string& region,
                                           std::optional<std::chrono::system_clock::time_point> now) {
  DriveSignatureCheck check;
  auto authorization = request.headers.get("authorization");
  std::string credential, signed_headers, signature;
  if (!authorization || !split_authorization(*authorization, credential, signed_headers, signature)) {
    check.reason = "missing or malformed Authorization";
    return check;
  }
  // Credential = AK/DATE/REGION/zib/request
  std::vector<std::string> scope;
  std::size_t pos = 0;
  while (true) {
    std::size_t slash = credential.find('/', pos);
    scope.push_back(credential.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos));
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  // Exactly five parts are needed, so an access key containing "/" would fail here. The test also
  // makes the scope[0] to scope[4] accesses below valid.
  if (scope.size() != 5 || scope[3] != "zib" || scope[4] != "request") {
    check.reason = "malformed credential scope";
    return check;
  }
  auto secret = secrets.find(scope[0]);
  if (secret == secrets.end()) {
    check.reason = "unknown access key";
    return check;
  }
  auto x_date = request.headers.get("x-date");
  // Sixteen characters is the length of a compact time such as 20240102T030405Z; its first eight
  // are the date, which must equal the date in the credential because the signing key is derived
  // from that one.
  if (!x_date || x_date->size() != 16 || x_date->substr(0, 8) != scope[1]) {
    check.reason = "x-date does not match the credential scope";
    return check;
  }
  if (scope[2] != region) {
    check.reason = "wrong region";
    return check;
  }
  if (now && too_far_from(*x_date, *now)) {
    check.reason = "x-date is more than 15 minutes away from the service's clock";
    return check;
  }
  // Canonical query: decoded pairs sorted, re-encoded.
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  const std::string& query = request.query;
  while (start <= query.size() && !query.empty()) {
    std::size_t amp = query.find('&', start);
    std::string piece = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    // Empty pieces from "&&" or a trailing "&" are skipped, and a name without "=" gets an empty
    // value: "b=2&&a=1&c" becomes "a=1&b=2&c=".
    if (!piece.empty()) {
      std::size_t eq = piece.find('=');
      pairs.emplace_back(drive_query_decode(piece.substr(0, eq)),
                         eq == std::string::npos ? std::string() : drive_query_decode(piece.substr(eq + 1)));
    }
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  // Sorting happens on decoded pairs, by name and then by value, so repeated names get a settled
  // order whatever order the client sent them in.
  std::sort(pairs.begin(), pairs.end());
  std::string canonical_query;
  for (const auto& [k, v] : pairs) {
    if (!canonical_query.empty()) canonical_query += "&";
    canonical_query += drive_percent_encode(k, false) + "=" + drive_percent_encode(v, false);
  }
  std::vector<std::string> names;
  std::size_t hpos = 0;
  while (hpos <= signed_headers.size()) {
    std::size_t semi = signed_headers.find(';', hpos);
    names.push_back(signed_headers.substr(hpos, semi == std::string::npos ? std::string::npos : semi - hpos));
    if (semi == std::string::npos) break;
    hpos = semi + 1;
  }
  for (const char* must : {"host", "x-date"}) {
    if (std::find(names.begin(), names.end(), must) == names.end()) {
      check.reason = std::string(must) + " is not signed";
      return check;
    }
  }
  // Looks the other way round from the loop above: each service header that is present must be in
  // the signed list, otherwise it could differ from what the client signed without changing the
  // result.
  if (auto left_out = unsigned_service_header(request, names)) {
    check.reason = *left_out + " is not signed";
    return check;
  }
  std::string canonical_headers;
  for (const std::string& name : names) {
    // Headers follow the order of the signed list, and a header sent several times gives one line
    // per value. A listed name that the request does not carry adds no line.
    for (const std::string& value : request.headers.get_all(name)) {
      canonical_headers += name + ":" + squeeze_spaces(value) + "\n";
    }
  }
  // The path is encoded afresh with slashes kept, so a space turns into %20 and a literal "%" into
  // %25.
  std::string path = request.path.empty() ? "/" : drive_percent_encode(request.path, true);
  // The last line is the hash of a fixed text instead of the body's, so the body has no influence
  // on the signature. The request is stored before the comparison, which lets a test inspect it
  // after a mismatch.
  check.canonical_request = request.method + "\n" + path + "\n" + canonical_query + "\n" + canonical_headers + "\n" +
                            signed_headers + "\n" + platform::sha256_hex("UNSIGNED-PAYLOAD");
  std::string string_to_sign = "HMAC-SHA256\n" + *x_date + "\n" + scope[1] + "/" + region + "/zib/request\n" +
                               platform::sha256_hex(check.canonical_request);
  // Each HMAC result is the key of the next step. The order of date, region, "zib" and "request"
  // has to equal the signer's, or no signature matches.
  std::string key = platform::hmac_sha256(secret->second, scope[1]);
  key = platform::hmac_sha256(key, region);
  key = platform::hmac_sha256(key, "zib");
  key = platform::hmac_sha256(key, "request");
  if (platform::hmac_sha256_hex(key, string_to_sign) != signature) {
    check.reason = "signature does not match";
    return check;
  }
  check.ok = true;
  return check;
}

FakeDriveService::FakeDriveService(std::string region) : region_(std::move(region)) {
  for (const char* method : {"GET", "HEAD", "POST", "PUT", "DELETE"}) {
    // The handler keeps `this`, so the service must stay at the same address while requests can
    // arrive.
    on(method, "/v1/.*", [this](const RecordedRequest& request) { return model_.handle(request); });
  }
}
FakeDriveService::~FakeDriveService() = default;

std::string FakeDriveService::base_url() const { return http_.base_url(); }

void FakeDriveService::add_access_key(const std::string& access_key_id, const std::string& secret_access_key) {
  std::lock_guard lock(mutex_);
  secrets_[access_key_id] = secret_access_key;
}

void FakeDriveService::accept_bearer_token(const std::string& token) {
  std::lock_guard lock(mutex_);
  tokens_.insert(token);
}

void FakeDriveService::revoke_bearer_token(const std::string& token) {
  std::lock_guard lock(mutex_);
  tokens_.erase(token);
}

void FakeDriveService::on(const std::string& method, const std::string& path_regex, FakeHandler handler) {
  // Wrapping here gives routes added by a test the same authentication and queued failures as the
  // model's own.
  http_.on(method, path_regex, [this, handler = std::move(handler)](const RecordedRequest& request) {
    return authenticate_and_route(request, handler);
  });
}

void FakeDriveService::inject_error(int status, const std::string& code, const std::string& message) {
  std::lock_guard lock(mutex_);
  // The body carries the id "injected", but no id header is set, so authenticate_and_route still
  // adds the request's own id as a header. The queue is first in, first out, and is not tied to a
  // method or path.
  injected_.push_back(FakeResponse{status, {{"Content-Type", "application/json"}},
                                   drive_error_body(code, message, "injected"), {}, false});
}

void FakeDriveService::inject_throttle(std::uint64_t retry_after_seconds) {
  std::lock_guard lock(mutex_);
  injected_.push_back(FakeResponse{429,
                                   {{"Content-Type", "application/json"}, {"Retry-After", std::to_string(retry_after_seconds)}},
                                   drive_error_body("TooManyRequests", "slow down", "injected"), {}, false});
}

void FakeDriveService::inject_unavailable(std::uint64_t retry_after_seconds) {
  std::lock_guard lock(mutex_);
  injected_.push_back(FakeResponse{503,
                                   {{"Content-Type", "application/json"}, {"Retry-After", std::to_string(retry_after_seconds)}},
                                   drive_error_body("ServiceUnavailable", "try again later", "injected"), {}, false});
}

void FakeDriveService::inject_cut_body(std::string partial_body) {
  std::lock_guard lock(mutex_);
  injected_.push_back(FakeResponse{200, {{"Content-Type", "application/json"}}, std::move(partial_body), {}, true});
}

void FakeDriveService::inject_reset(const std::string& method, const std::string& path_regex) {
  std::lock_guard lock(mutex_);
  // Each call serves for one matching request; to reset two requests, register the pattern twice.
  // An invalid pattern throws std::regex_error here.
  resets_.emplace_back(method, std::regex(path_regex));
}

void FakeDriveService::lose_answer(const std::string& method, const std::string& path_regex) {
  std::lock_guard lock(mutex_);
  lost_answers_.emplace_back(method, std::regex(path_regex));
}

namespace {

// Takes the first entry of `queue` that matches the request.
bool take_matching(std::vector<std::pair<std::string, std::regex>>& queue, const RecordedRequest& request) {
  const auto found = std::find_if(queue.begin(), queue.end(), [&request](const auto& entry) {
    // regex_match must cover the whole path: "/v1/instances" does not match "/v1/instances/a".
    return entry.first == request.method && std::regex_match(request.path, entry.second);
  });
  if (found == queue.end()) return false;
  queue.erase(found);
  return true;
}

}  // namespace

// Called with mutex_ already held. Locking it here again would be undefined behaviour, since
// std::mutex is not recursive; the same goes for take_lost_answer.
bool FakeDriveService::take_reset(const RecordedRequest& request) { return take_matching(resets_, request); }

bool FakeDriveService::take_lost_answer(const RecordedRequest& request) {
  return take_matching(lost_answers_, request);
}

std::vector<RecordedRequest> FakeDriveService::requests() const { return http_.requests(); }

// Holds one entry for each request that came without a bearer token, passed or failed. Bearer
// requests leave none, so positions here need not line up with those in requests().
std::vector<DriveSignatureCheck> FakeDriveService::signature_checks() const {
  std::lock_guard lock(mutex_);
  return checks_;
}

// Decides in the order refusal, reset, injected answer, lost answer, handler. At most one queued
// failure is used per request, and the later kinds stay queued for a following one.
FakeResponse FakeDriveService::authenticate_and_route(const RecordedRequest& request, const FakeHandler& handler) {
  std::string request_id;
  std::optional<FakeResponse> refusal;
  std::optional<FakeResponse> injected;
  bool lost = false;
  {
    std::lock_guard lock(mutex_);
    request_id = "fake-req-" + std::to_string(next_request_id_++);
    // A missing header becomes an empty string and takes the signature branch, so it is refused
    // with 403 and a recorded check, while an unknown bearer token gets 401.
    std::string authorization = request.headers.get("authorization").value_or("");
    if (authorization.rfind("Bearer ", 0) == 0) {
      if (!tokens_.count(authorization.substr(7))) {
        refusal = FakeResponse{401, {}, drive_error_body("InvalidAccessToken", "the access token is not valid", request_id)};
      }
    } else {
      DriveSignatureCheck check =
          verify_drive_signature(request, secrets_, region_, std::chrono::system_clock::now());
      checks_.push_back(check);
      if (!check.ok) refusal = FakeResponse{403, {}, drive_error_body("SignatureDoesNotMatch", check.reason, request_id)};
    }
    // A reset returns at once, so the handler does not run and the model stays unchanged.
    if (!refusal && take_reset(request)) {
      FakeResponse reset;
      reset.reset_before_head = true;
      return reset;
    }
    if (!refusal && !injected_.empty()) {
      injected = injected_.front();
      injected_.erase(injected_.begin());
    }
    lost = !refusal && !injected && take_lost_answer(request);
  }
  // Runs without mutex_, so a handler may call this service's own locking methods without
  // deadlock, and a slow one does not hold up other requests.
  FakeResponse response = refusal ? *refusal : injected ? *injected : handler(request);
  // Set only after the handler has run: the change is made, but the client does not get the
  // answer. This is how a lost answer differs from a reset.
  if (lost) response.drop_connection = true;
  // Compared in lower case so that an id set by the handler, in whatever spelling, is kept and not
  // sent twice.
  bool has_id = std::any_of(response.headers.begin(), response.headers.end(),
                            [](const auto& h) { return lower(h.first) == "x-fep-request-id"; });
  if (!has_id) response.headers.emplace_back("x-fep-request-id", request_id);
  return response;
}

}  // namespace zib::testkit
