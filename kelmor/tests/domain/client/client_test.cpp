// The drive client transport against the shared fake drive service: the
// signature checked by the service's own verifier, endpoints and URLs,
// service errors by status and body, masking, refusals of plain HTTP, and
// the retry predicates.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "infra/client_core/normalized_url.hpp"
#include "kelmor/src/domain/http/endpoint.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/client/response_headers.hpp"
#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/client/retry_predicates.hpp"
#include "kelmor/src/domain/client/signing.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/http/http_client.hpp"
#include "platform/http_retry/retry_timing.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"

namespace zib::kelmor::domain {
namespace {

// Holds no security token, so a request signed with these keys carries no x-security-token header
// unless a test adds one.
const SigningCredentials kKeys{"AKTEST", "secret-key", std::nullopt};

KelmorClient aksk_client(const std::string& endpoint, SigningCredentials keys = kKeys) {
  auto client = new_kelmor_client(keys, endpoint, std::string("cn-test"), KelmorHttpSettings{});
  // ASSERT_TRUE cannot be used in a function that returns a value, so the reason for a failed
  // build is logged here before value() is called.
  EXPECT_TRUE(client.has_value()) << (client ? "" : client.error().to_string());
  return std::move(client).value();
}

// Pins the text that gets signed, line by line. The content-type header is set on purpose: it does
// not appear in the expected text, because only host, x-date, x-security-token and x-fep- headers
// take part.
TEST(DriveSigning, CanonicalRequestFollowsTheWorkedLayout) {
  platform::HttpHeaders headers;
  headers.set("host", "fep-cn.example.com");
  headers.set("x-date", "20240131T235959Z");
  headers.set("content-type", "application/json");
  SignatureParts parts = compute_fep_signature(kKeys, "cn", "GET", "/v1/instances/i1/spaces/s1/files",
                                               "https://fep-cn.example.com/v1/instances/i1/spaces/s1/files?limit=10",
                                               headers, "20240131T235959Z");
  // Cutting after the last newline leaves out the payload hash line. The empty line in the middle
  // is the end of the header block, and the list of signed names follows it.
  EXPECT_EQ(parts.canonical_request.substr(0, parts.canonical_request.rfind('\n') + 1),
            "GET\n/v1/instances/i1/spaces/s1/files\nlimit=10\nhost:fep-cn.example.com\nx-date:20240131T235959Z\n\n"
            "host;x-date\n");
  // The last line is a SHA-256 in hex: 32 bytes, two digits each, gives 64.
  EXPECT_EQ(parts.canonical_request.substr(parts.canonical_request.rfind('\n') + 1).size(), 64u);
  // The scope line starts with the day taken from the date: 20240131T235959Z gives 20240131,
  // followed by the region "cn". The line after it is cut off and not compared.
  EXPECT_EQ(parts.string_to_sign.substr(0, parts.string_to_sign.rfind('\n')),
            "HMAC-SHA256\n20240131T235959Z\n20240131/cn/zib/request");
}

TEST(DriveSigning, AFixedVectorPassesTheIndependentVerifier) {
  // 2024-01-31T23:59:59Z
  const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1706745599));
  platform::HttpHeaders headers;
  headers.set("host", "fep-cn.example.com");
  headers.set("x-fep-meta-color", "red");
  headers.set("content-type", "application/json");
  const std::string url = "https://fep-cn.example.com/v1/instances/i1/spaces/s1/files?limit=10&marker=a%20b";
  // Signing writes x-date, x-security-token and authorization into the same header set, so host
  // and the x-fep- headers must already be there when it is called; a header added later would not
  // be covered.
  ASSERT_TRUE(sign_fep_request(SigningCredentials{"AKTEST", "secret-key", "tok"}, "cn", "GET",
                               "/v1/instances/i1/spaces/s1/files", url, headers, when));
  EXPECT_EQ(headers.get("x-date"), "20240131T235959Z");
  const std::string authorization = headers.get("authorization").value();
  // The signature value is cut off and left to the verifier below. The names are in sorted order,
  // and content-type is absent although it was set.
  EXPECT_EQ(authorization.substr(0, authorization.find(", Signature=")),
            "HMAC-SHA256 Credential=AKTEST/20240131/cn/zib/request, "
            "SignedHeaders=host;x-date;x-fep-meta-color;x-security-token");

  // Rebuilds by hand what a server would receive: path and query apart, and every header as
  // signing left it, including authorization.
  testkit::RecordedRequest received;
  received.method = "GET";
  received.path = "/v1/instances/i1/spaces/s1/files";
  received.query = "limit=10&marker=a%20b";
  for (const auto& [name, value] : headers.entries()) received.headers.add(name, value);
  auto check = testkit::verify_drive_signature(received, {{"AKTEST", "secret-key"}}, "cn");
  EXPECT_TRUE(check.ok) << check.reason;
  // The closing line is the hash of the fixed text UNSIGNED-PAYLOAD, not of a body, so signing
  // never has to read the body.
  EXPECT_EQ(check.canonical_request,
            "GET\n/v1/instances/i1/spaces/s1/files\nlimit=10&marker=a%20b\nhost:fep-cn.example.com\n"
            "x-date:20240131T235959Z\nx-fep-meta-color:red\nx-security-token:tok\n\n"
            "host;x-date;x-fep-meta-color;x-security-token\n" +
                platform::sha256_hex("UNSIGNED-PAYLOAD"));
  // Changing one query value from 10 to 11 after signing must make the same signature fail, which
  // shows the query is really covered.
  received.query = "limit=11&marker=a%20b";
  EXPECT_FALSE(testkit::verify_drive_signature(received, {{"AKTEST", "secret-key"}}, "cn").ok);
}

TEST(DriveSigning, TheServiceRefusesUnsignedServiceHeadersAndSkewedDates) {
  testkit::FakeDriveService service;
  service.add_access_key("AKTEST", "secret-key");
  // The handler answers 200 to whatever reaches it, so a 403 in this test can only come from the
  // service's check of the signature.
  service.on("GET", "/v1/instances/.*", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{200, {}, "{}"};
  });
  using std::chrono::minutes;
  // The real time is needed because the service compares x-date with its own clock. With a limit
  // of 15 minutes, 10 minutes behind passes and 20 minutes ahead does not.
  const auto now = std::chrono::system_clock::now();
  struct Case {
    std::string name;
    std::chrono::system_clock::time_point signed_at;
    // These are sent with the request but are not in its list of signed headers, as if something
    // had added them on the way.
    std::vector<std::pair<std::string, std::string>> added_after_signing;
    int status;
    std::string reason;
  };
  // If-Match may travel unsigned, while x-fep- headers and x-security-token may not. The
  // mixed-case X-Fep-Copy-Source-If-Match is caught too and reported in lower case, so the check
  // does not depend on case.
  const Case cases[] = {
      {"signed now", now, {}, 200, ""},
      {"unsigned metadata", now, {{"x-fep-meta-color", "red"}}, 403, "x-fep-meta-color is not signed"},
      {"unsigned copy condition", now, {{"X-Fep-Copy-Source-If-Match", "e1"}}, 403,
       "x-fep-copy-source-if-match is not signed"},
      {"unsigned token", now, {{"x-security-token", "tok"}}, 403, "x-security-token is not signed"},
      {"unsigned plain header", now, {{"If-Match", "e1"}}, 200, ""},
      {"dated 2020", std::chrono::system_clock::time_point(std::chrono::seconds(1577836800)), {}, 403,
       "x-date is more than 15 minutes away from the service's clock"},
      {"20 minutes ahead", now + minutes(20), {}, 403,
       "x-date is more than 15 minutes away from the service's clock"},
      {"10 minutes behind", now - minutes(10), {}, 200, ""},
  };
  const platform::HttpClient http;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/v1/instances/i1";
    platform::HttpHeaders headers;
    headers.set("host", service.base_url().substr(7));
    ASSERT_TRUE(sign_fep_request(kKeys, service.region(), "GET", path, service.base_url() + path, headers,
                                 c.signed_at));
    platform::HttpRequest request;
    request.url = service.base_url() + path;
    for (const auto& [name, value] : headers.entries()) request.headers.emplace_back(name, value);
    // Appended only after the signed headers were copied, which keeps them outside the signature.
    for (const auto& header : c.added_after_signing) request.headers.push_back(header);
    auto answer = http.send(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, c.status) << answer->body;
    // An empty reason marks a case that is accepted, where there is no refusal text to look for.
    if (!c.reason.empty()) { EXPECT_NE(answer->body.find(c.reason), std::string::npos) << answer->body; }
  }
}

TEST(DriveSigning, QueryAndHeaderCanonicalForms) {
  // Traced through: "#frag" is dropped, the empty pair between the two "&" is skipped, "x+y" is
  // decoded to "x y" and written as x%20y, a bare "flag" gains "=", and the pairs are sorted by
  // name, then value, so a=1 comes before a=x%20y.
  EXPECT_EQ(canonical_query("https://h/p?b=2&&a=x+y&a=1&flag#frag"), "a=1&a=x%20y&b=2&flag=");
  EXPECT_EQ(canonical_query("https://h/p"), "");
  // "%2F" becomes "/", "%41" becomes "A" and "+" a space; "%zz" is not hex, so it is kept as text
  // instead of failing the whole value.
  EXPECT_EQ(decode_query_component("%2F%zz%41+"), "/%zzA ");
  // Outer whitespace is cut and each inner run of spaces and tabs becomes one space, so both ends
  // sign the same value even if the spacing changes in transit.
  EXPECT_EQ(select_signed_headers("X-Fep-Meta-Color", "  red \t  blue ")->second, "red blue");
  // The prefix includes its second hyphen: a bare "x-fep-" counts as a service header, "x-fepmeta"
  // does not.
  EXPECT_TRUE(select_signed_headers("x-fep-", "v").has_value());
  EXPECT_FALSE(select_signed_headers("x-fepmeta", "v").has_value());
  EXPECT_FALSE(select_signed_headers("content-type", "v").has_value());
}

TEST(DriveSigning, TheServiceVerifierAcceptsWhatTheClientSigns) {
  testkit::FakeDriveService service;
  service.add_access_key("AKTEST", "secret-key");
  service.on("GET", "/v1/instances/.*", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{200, {}, "{}"};
  });
  struct Case {
    std::string path;
    QueryPairs query;
    std::optional<std::string> token;
  };
  // Paths and queries are given unencoded. They cover a space, "~", "+", non-ASCII bytes, a slash
  // inside a value, and a repeated key whose values are not in sorted order, which are the places
  // where two encoders can disagree.
  const Case cases[] = {
      {"/v1/instances/i1/spaces/s1/files", {{"limit", "10"}}, std::nullopt},
      {"/v1/instances/i1/spaces/s1/files/dir name/~x+y.txt", {{"q", "a b"}, {"a", "z/y"}, {"a", "1"}}, std::nullopt},
      {"/v1/instances/i1/spaces/s1/files/\xC3\xA9t\xC3\xA9", {}, std::string("session-token")},
  };
  for (const Case& c : cases) {
    SigningCredentials keys = kKeys;
    keys.security_token = c.token;
    KelmorClient client = aksk_client(service.base_url(), keys);
    KelmorRequest request;
    request.path = c.path;
    request.query = c.query;
    // The outer and doubled spaces make this header pass only if client and service reduce
    // whitespace in the same way.
    request.headers.set("x-fep-meta-note", "  two   words ");
    auto response = send_authorized_attempt(client, request, nullptr);
    ASSERT_TRUE(response.has_value()) << response.error().to_string();
    EXPECT_EQ(response->status, 200) << c.path << " " << response->body;
  }
  // Runs before the wrong secret is used below; after that, the list would also hold a failed
  // check.
  for (const auto& check : service.signature_checks()) EXPECT_TRUE(check.ok) << check.reason;

  // A wrong secret is refused with the service's error body.
  KelmorClient wrong = aksk_client(service.base_url(), SigningCredentials{"AKTEST", "other", std::nullopt});
  KelmorRequest request;
  request.path = "/v1/instances/i1";
  auto refused = send_authorized_attempt(wrong, request, nullptr);
  // A refusal by the service is still an answer, so the attempt succeeds here; only
  // parse_fep_error_response turns its status and body into an error.
  ASSERT_TRUE(refused.has_value());
  auto error = parse_fep_error_response(wrong, refused->status, refused->headers, refused->body,
                                        refused->sensitive_values);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->fep_error()->code, "SignatureDoesNotMatch");
  EXPECT_EQ(error->fep_error()->status_code, 403);
}

TEST(DriveEndpoint, NormalizesResolvesAndBuildsUrls) {
  // Whitespace and trailing slashes go, and https is put in front only when no scheme was given,
  // so the explicit http below stays as it is.
  EXPECT_EQ(normalize_endpoint_text("  fep-cn.example.com//  "), "https://fep-cn.example.com");
  EXPECT_EQ(normalize_endpoint_text("host:8443"), "https://host:8443");
  EXPECT_EQ(normalize_endpoint_text("http://127.0.0.1:9000/"), "http://127.0.0.1:9000");

  // With no region given, it is read from the host: the part between "fep-" and the first dot,
  // here "cn-north". The next check shows that "fep-.x" yields an empty region and not an error.
  auto derived = resolve_kelmor_endpoint(std::string("fep-cn-north.example.com"), std::nullopt);
  ASSERT_TRUE(derived.has_value());
  EXPECT_EQ(derived->region, "cn-north");
  EXPECT_EQ(resolve_kelmor_endpoint(std::string("https://fep-.x"), std::nullopt)->region, "");
  // An explicit region is trimmed, so " r1 " gives "r1", and one made only of spaces counts as not
  // given.
  EXPECT_EQ(resolve_kelmor_endpoint(std::string("https://other.x"), std::string(" r1 "))->region, "r1");
  EXPECT_EQ(resolve_kelmor_endpoint(std::string("https://other.x"), std::string("  ")).error().to_string(),
            "client error: KELMOR_REGION is required when region cannot be derived from KELMOR_ENDPOINT");
  EXPECT_EQ(resolve_kelmor_endpoint(std::string("ftp://x"), std::nullopt).error().to_string(),
            "client error: Kelmor resource endpoint must use HTTP or HTTPS and include a host");
  EXPECT_FALSE(resolve_kelmor_endpoint(std::string("https://"), std::nullopt).has_value());
  EXPECT_FALSE(resolve_kelmor_endpoint(std::nullopt, std::nullopt).has_value());

  // The default port 443 disappears and an empty path becomes "/".
  EXPECT_EQ(build_request_url("https://h:443", "", std::nullopt)->to_string(), "https://h/");
  // A space is written as %20 in the path but as "+" in the query. Dots are refused only when ".."
  // is a whole segment, so "c..d" and ".e" pass.
  EXPECT_EQ(build_request_url("https://h", "/a b/c..d/.e", QueryPairs{{"k", "v w"}})->to_string(),
            "https://h/a%20b/c..d/.e?k=v+w");
  // An empty list of pairs still leaves a "?", unlike std::nullopt, which means there is no query
  // at all.
  EXPECT_EQ(build_request_url("https://h", "/a", QueryPairs{})->to_string(), "https://h/a?");
  EXPECT_EQ(build_request_url("https://h", "/files/..", std::nullopt).error().to_string(),
            "client error: invalid url: /files/..");
  // Refused instead of resolved: usual URL normalization would turn /a/../b into /b, which names a
  // different resource.
  EXPECT_FALSE(build_request_url("https://h", "/a/../b", std::nullopt).has_value());
}

TEST(DriveResponses, ErrorBodiesAndStatusesBecomeServiceErrors) {
  // Nothing is sent in this test; the client is only an argument for the parser.
  KelmorClient client = aksk_client("http://127.0.0.1:9");
  struct Case {
    std::uint16_t status;
    std::string body;
    std::optional<std::string> header_id;
    std::string text;  // the error text, or "" for no error
  };
  // The request id in the header wins over the one in the body. A body that is not JSON gives the
  // status as the code, while "{}" is readable and gives an empty code and message, hence the two
  // spaces. 302 counts as a redirect even without Location, 304 does not, and no 2xx here is an
  // error whatever its body.
  const Case cases[] = {
      {404, R"({"Error":{"Code":"NoSuchFile","Message":"gone","RequestId":"body-id"}})", "hdr-id",
       "fep server error: [NoSuchFile] gone (RequestId: hdr-id) (status=404)"},
      {404, R"({"Error":{"Code":"NoSuchFile","Message":"gone","RequestId":"body-id"}})", std::nullopt,
       "fep server error: [NoSuchFile] gone (RequestId: body-id) (status=404)"},
      {409, R"({"code":"Conflict","message":"busy"})", std::nullopt, "fep server error: [Conflict] busy (status=409)"},
      {500, "<html>oops</html>", std::nullopt,
       "fep server error: [500] unrecognized Kelmor error response (status=500)"},
      {400, "{}", std::nullopt, "fep server error: []  (status=400)"},
      {400, "", std::nullopt, "fep server error: [400] unrecognized Kelmor error response (status=400)"},
      {302, "", std::nullopt, "fep server error: [302] redirect refused: the answer 302 names no Location (status=302)"},
      {304, "", std::nullopt, "fep server error: [304] unrecognized Kelmor error response (status=304)"},
      {200, "{}", std::nullopt, ""},
      {299, "not json", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    platform::HttpHeaders headers;
    if (c.header_id) headers.set("x-fep-request-id", *c.header_id);
    auto error = parse_fep_error_response(client, c.status, headers, c.body, {});
    EXPECT_EQ(error ? error->to_string() : "", c.text) << c.status << " " << c.body;
  }
  // The same Location is tried with two bodies. The HTML one leaves the status as the code; the
  // JSON one supplies "Moved" as the code and has its message appended after the redirect text.
  const platform::HttpHeaders moved{{"Location", "https://other.example/v1/x"}};
  EXPECT_EQ(parse_fep_error_response(client, 307, moved, "<html>moved</html>", {})->to_string(),
            "fep server error: [307] redirect refused: the answer 307 points to https://other.example/v1/x "
            "(status=307)");
  EXPECT_EQ(parse_fep_error_response(client, 301, moved, R"({"Error":{"Code":"Moved","Message":"use other"}})", {})
                ->to_string(),
            "fep server error: [Moved] redirect refused: the answer 301 points to https://other.example/v1/x; "
            "use other (status=301)");
}

TEST(DriveResponses, SecretsSentAreMaskedInServiceTexts) {
  testkit::FakeDriveService service;
  service.add_access_key("AKTEST", "secret-key");
  // The service repeats the access key and the token it received in its error text, so both would
  // reach the user if nothing masked them.
  service.on("GET", "/v1/.*", [](const testkit::RecordedRequest& request) {
    std::string token = request.headers.get("x-security-token").value_or("none");
    return testkit::FakeResponse{400, {}, testkit::drive_error_body("Bad", "key AKTEST token " + token, "r")};
  });
  KelmorClient client = aksk_client(service.base_url(), SigningCredentials{"AKTEST", "secret-key", "tok-123"});
  KelmorRequest request;
  request.path = "/v1/instances/i1";
  auto response = send_authorized_attempt(client, request, nullptr);
  ASSERT_TRUE(response.has_value());
  // The values to mask come with the response, which knows what was sent in that attempt. They
  // must be handed on here; the parser receives them only through this argument.
  auto error = parse_fep_error_response(client, response->status, response->headers, response->body,
                                        response->sensitive_values);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->fep_error()->message, "key *** token ***");
}

TEST(DriveResponses, ResponseInformationKeepsVisibleHeadersAndTheRequestId) {
  platform::HttpHeaders headers;
  // An id made of spaces is passed over and x-request-id is used, yet the blank header itself is
  // still kept in the list below.
  headers.set("x-fep-request-id", "   ");
  headers.set("x-request-id", "fallback-id");
  // A control character makes a value not visible, so x-bin is dropped entirely. For
  // x-fep-version-id the last value is dropped for the same reason and "v2", the last visible one,
  // remains.
  headers.set("x-bin", "a\x01");
  headers.add("x-fep-version-id", "v1");
  headers.add("x-fep-version-id", "v2");
  headers.add("x-fep-version-id", "bad\x02");
  KelmorResponseMeta meta = read_response_information(200, headers);
  EXPECT_EQ(meta.request_id, "fallback-id");
  // One field per name, the last visible value, in name order.
  EXPECT_EQ(meta.headers,
            (platform::HttpHeaders{{"x-fep-request-id", "   "}, {"x-fep-version-id", "v2"}, {"x-request-id", "fallback-id"}}));
  KelmorResponseMeta none = read_response_information(204, platform::HttpHeaders{});
  EXPECT_EQ(none.request_id, "");
}

TEST(DriveHeaders, RequestAndAnswerHeaders) {
  platform::HttpHeaders headers;
  ASSERT_TRUE(apply_user_metadata_headers(headers, "Color", "red"));
  // A key that already has the prefix, in any case, does not get it twice; both forms end up in
  // lower case.
  ASSERT_TRUE(apply_user_metadata_headers(headers, "X-FEP-META-Size", "big"));
  EXPECT_EQ(headers.get("x-fep-meta-color"), "red");
  EXPECT_EQ(headers.get("x-fep-meta-size"), "big");
  // A space is not allowed in a header name, nor a line feed in a value, so these two are refused,
  // while the non-ASCII bytes in the last call are accepted.
  EXPECT_FALSE(apply_user_metadata_headers(headers, "has space", "v"));
  EXPECT_FALSE(apply_user_metadata_headers(headers, "k", "line\nfeed"));
  EXPECT_TRUE(apply_user_metadata_headers(headers, "k", "\xC3\xA9"));

  platform::HttpHeaders answer;
  answer.set("x-fep-file-hash-crc64-ecma", "+123");
  answer.set("x-fep-file-created-at", "-5");
  // A size that is present but unreadable gives 0 and does not fall back to content-length,
  // although that header says 10.
  answer.set("x-fep-file-size", "abc");
  answer.set("content-length", "10");
  answer.set("x-fep-file-is-folder", "True");
  answer.set("x-fep-meta-", "v");
  FileMeta meta = file_meta_from_headers(answer);
  EXPECT_EQ(meta.hash_crc64_ecma, 123u);
  EXPECT_EQ(meta.created_at, -5);
  EXPECT_EQ(meta.size, 0);
  // The flag is compared by exact spelling, so "True" with a capital does not mark a folder.
  EXPECT_FALSE(meta.is_folder);
  // A header that is only the prefix is kept under an empty key.
  EXPECT_EQ(meta.meta.count(""), 1u);
  // The hash is unsigned: "+123" was read above, but "-1" reads as 0 and does not wrap round to a
  // huge number.
  answer.set("x-fep-file-hash-crc64-ecma", "-1");
  EXPECT_EQ(header_decimal(answer, "x-fep-file-hash-crc64-ecma"), 0u);
  // Only when the size header is gone does content-length supply the size.
  answer.remove("x-fep-file-size");
  EXPECT_EQ(file_size_header(answer), 10);

  auto url = infra::parse_normalized_url("https://h:8443/p");
  platform::HttpHeaders request;
  ASSERT_TRUE(apply_request_headers(*url, request, std::string("application/json"), 5));
  // 8443 is not the default port for https, so it has to stay in the host value.
  EXPECT_EQ(request.get("host"), "h:8443");
  EXPECT_EQ(request.get("content-length"), "5");
}

// A signed time header takes one leading sign at most; anything else reads 0.
TEST(DriveHeaders, ASignedTimeTakesOneSignAtMost) {
  const std::vector<std::pair<std::string, std::int64_t>> cases = {
      {"+5", 5}, {"-5", -5}, {"5", 5}, {"+-5", 0}, {"-+5", 0}, {"++5", 0}, {"+", 0}, {"-", 0}, {"5x", 0}};
  for (const auto& [text, expected] : cases) {
    platform::HttpHeaders answer;
    answer.set("x-fep-file-created-at", text);
    EXPECT_EQ(file_meta_from_headers(answer).created_at, expected) << text;
  }
}

TEST(DriveClient, UploadBodiesKnowTheirLength) {
  EXPECT_EQ(KelmorRequestBody{std::string("abc")}.length(), 3u);
  // A file that cannot be examined has no known length, which differs from a length of 0.
  EXPECT_FALSE(KelmorRequestBody{std::filesystem::path("/nonexistent/file")}.length().has_value());
}

TEST(DriveClient, PlainHttpIsRefusedWhenTokensWouldTravel) {
  const std::optional<std::string> region = "r";
  // Keys without a token are accepted over plain HTTP to a remote host, since only a signature
  // made with the secret is sent. A token would travel as it is, so the next client is refused
  // unless its host is the loopback address.
  EXPECT_TRUE(new_kelmor_client(kKeys, std::string("http://drive.example.com"), region, {}).has_value());
  auto with_token = new_kelmor_client(SigningCredentials{"a", "b", "t"}, std::string("http://drive.example.com"),
                                      region, {});
  ASSERT_FALSE(with_token.has_value());
  EXPECT_NE(with_token.error().to_string().find("refusing plain HTTP"), std::string::npos);
  EXPECT_TRUE(
      new_kelmor_client(SigningCredentials{"a", "b", "t"}, std::string("http://127.0.0.1:9"), region, {}).has_value());
  // The same lookup is refused for http and accepted for https, so the decision is taken when the
  // client is built and depends on the scheme.
  infra::UnifiedCredentialLookup lookup([] { return infra::UnifiedLookupResult(infra::UnifiedCredentials{}); });
  EXPECT_FALSE(new_kelmor_client(lookup, std::string("http://drive.example.com"), region, {}).has_value());
  EXPECT_TRUE(new_kelmor_client(lookup, std::string("https://drive.example.com"), region, {}).has_value());
}

TEST(DriveClient, RedirectsAreNotFollowed) {
  testkit::FakeDriveService service;
  service.add_access_key("AKTEST", "secret-key");
  // Location points back to this same service, so a client that followed it would show up as a
  // second recorded request.
  service.on("GET", "/v1/.*", [&](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{302, {{"Location", service.base_url() + "/elsewhere"}}, ""};
  });
  KelmorClient client = aksk_client(service.base_url());
  KelmorRequest request;
  request.path = "/v1/instances/i1";
  auto response = send_authorized_attempt(client, request, nullptr);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 302);
  EXPECT_EQ(service.requests().size(), 1u);
  EXPECT_TRUE(parse_fep_error_response(client, 302, response->headers, response->body, {}).has_value());
}

TEST(DriveClient, TheFakeServiceInjectsTheFaultsRetriesMustSurvive) {
  testkit::FakeDriveService service;
  service.add_access_key("AKTEST", "secret-key");
  service.on("GET", "/v1/.*", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{200, {}, R"({"Deleted":true})"};
  });
  // Each injected fault is used up by one request, in the order of injection, before the handler
  // is asked. The first three calls below meet the 429, the 503 and the cut body; the fourth gets
  // the handler's answer.
  service.inject_throttle(7);
  service.inject_error(503, "ServiceUnavailable", "busy");
  service.inject_cut_body(R"({"Dele)");
  KelmorClient client = aksk_client(service.base_url());
  KelmorRequest request;
  request.path = "/v1/instances/i1";

  auto throttled = send_authorized_attempt(client, request, nullptr);
  ASSERT_TRUE(throttled.has_value());
  EXPECT_EQ(throttled->status, 429);
  EXPECT_TRUE(platform::is_retryable_status(throttled->status, false));
  EXPECT_EQ(platform::retry_after_delay(429, throttled->headers, std::chrono::system_clock::now()),
            std::chrono::seconds(7));

  auto unavailable = send_authorized_attempt(client, request, nullptr);
  ASSERT_TRUE(unavailable.has_value());
  auto error = parse_fep_error_response(client, unavailable->status, unavailable->headers, unavailable->body, {});
  EXPECT_EQ(error->to_string(), "fep server error: [ServiceUnavailable] busy (RequestId: " +
                                    unavailable->headers.get("x-fep-request-id").value() + ") (status=503)");

  // An answer whose body breaks off is still an answer, marked as broken.
  auto cut = send_authorized_attempt(client, request, nullptr);
  ASSERT_TRUE(cut.has_value());
  ASSERT_TRUE(cut->body_error.has_value());
  EXPECT_EQ(cut->status, 200);
  EXPECT_TRUE(is_retryable_transport_error(KelmorClientError::http(*cut->body_error), is_retry_safe(false, "GET")));

  auto fine = send_authorized_attempt(client, request, nullptr);
  ASSERT_TRUE(fine.has_value());
  EXPECT_EQ(fine->status, 200);
  // The service numbers every answer, faults included, so the fourth call carries fake-req-4.
  EXPECT_EQ(read_response_information(fine->status, fine->headers).request_id, "fake-req-4");
}

TEST(DriveRetry, PredicatesJudgeTheFailure) {
  auto http = [](platform::HttpErrorKind kind, std::optional<int> status = std::nullopt) {
    return KelmorClientError::http(platform::HttpError{kind, status, "x"});
  };
  // A connection that was never made cannot have delivered the request, so even one that must not
  // be repeated may go again. After a timeout the service may already have acted, so the method
  // decides.
  EXPECT_TRUE(is_retryable_transport_error(http(platform::HttpErrorKind::Connect), false));
  EXPECT_FALSE(is_retryable_transport_error(http(platform::HttpErrorKind::Timeout), false));
  EXPECT_TRUE(is_retryable_transport_error(http(platform::HttpErrorKind::Timeout), is_retry_safe(false, "PUT")));
  // A reset or an empty reply before any header: the answer failed while
  // being read, so a retry-safe request goes again, a POST does not.
  const auto reset = KelmorClientError::http(platform::HttpError{
      platform::HttpErrorKind::Other, std::nullopt, "Recv failure: Connection reset by peer",
      platform::HttpFailureStage::Transfer});
  EXPECT_TRUE(is_retryable_transport_error(reset, is_retry_safe(false, "GET")));
  EXPECT_TRUE(is_retryable_transport_error(reset, is_retry_safe(false, "PUT")));
  EXPECT_FALSE(is_retryable_transport_error(reset, is_retry_safe(false, "POST")));
  // An Other failure without the Transfer stage is not retried, unlike the reset above, which has
  // the same kind.
  EXPECT_FALSE(is_retryable_client_error(http(platform::HttpErrorKind::Other)));
  // A connection that broke is tried again when the request may go twice; a
  // refused certificate never is, the next attempt meets the same one.
  EXPECT_TRUE(is_retryable_transport_error(http(platform::HttpErrorKind::Interrupted), is_retry_safe(false, "GET")));
  EXPECT_FALSE(is_retryable_transport_error(http(platform::HttpErrorKind::Interrupted), false));
  EXPECT_FALSE(is_retryable_transport_error(http(platform::HttpErrorKind::Certificate), is_retry_safe(false, "GET")));
  EXPECT_TRUE(is_retryable_client_error(KelmorClientError::body_io({platform::IoErrorKind::UnexpectedEof, "eof"})));
  EXPECT_TRUE(is_retryable_client_error(KelmorClientError::json("bad")));
  // The service gave a definite answer, so this predicate does not ask for a repeat; retries by
  // status are judged by is_retryable_status.
  EXPECT_FALSE(is_retryable_client_error(KelmorClientError::fep(FepError{})));
  EXPECT_TRUE(is_retryable_client_error(KelmorClientError::auth(agent::CliError::transfer_failed("short"))));
  EXPECT_FALSE(is_retry_safe(false, "POST"));
  // A true flag makes even a POST repeatable.
  EXPECT_TRUE(is_retry_safe(true, "POST"));
  EXPECT_TRUE(platform::is_retryable_status(503, false));
  // The second argument decides for 408 only when it is true; 503 is retried without it.
  EXPECT_FALSE(platform::is_retryable_status(408, false));
  EXPECT_TRUE(platform::is_retryable_status(408, true));
  EXPECT_EQ(platform::retry_backoff_delay(0).count(), 200);
  // The wait doubles from 200 ms and stops at 6400, which is five doublings. Without that ceiling,
  // attempt 9 would wait 102400 ms.
  EXPECT_EQ(platform::retry_backoff_delay(9).count(), 6400);
  platform::HttpHeaders headers;
  headers.set("retry-after", "+20");
  EXPECT_EQ(platform::retry_after_delay(429, headers, std::chrono::system_clock::now()), std::chrono::seconds(20));
  // The same header is ignored on a 400, which is not a status to wait for.
  EXPECT_FALSE(platform::retry_after_delay(400, headers, std::chrono::system_clock::now()).has_value());
  // A very long wait is cut to 600 seconds, so the service cannot hold up a command for a day.
  headers.set("retry-after", "99999");
  EXPECT_EQ(platform::retry_after_delay(503, headers, std::chrono::system_clock::now()), std::chrono::seconds(600));
}

}  // namespace
}  // namespace zib::kelmor::domain
