// Request signatures, presigned URLs, copy-source and form signatures: the
// worked layouts as exact texts, and every signature checked again by the
// fake service's own verifier, which shares no code with the signer.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "infra/auth/canonical_uri.hpp"
#include "infra/auth/presign.hpp"
#include "infra/auth/request_signer.hpp"
#include "platform/crypto/hmac.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/text/percent_encoding.hpp"
#include "platform/time/parse.hpp"
#include "testkit/fake_object_service/signature_verifier.hpp"

namespace zib::infra {
namespace {

using platform::HttpHeaders;
using testkit::AccessKeyRecord;
using testkit::ReceivedRequest;
using testkit::SignatureKind;

// The V4 key of the test signer for 2024-01-31, derived step by step.
std::string derived_key_by_hand() {
  // Each raw digest is the key of the next step, in the order date, region, service, closing word;
  // the secret itself, with no prefix, keys the first. The literals have to match signer() and the
  // day of kSignedAt, because the V4 header test and the form test compare the signer's output
  // with this key.
  const std::string k1 = platform::hmac_sha256("secret/key+1", "20240131");
  const std::string k2 = platform::hmac_sha256(k1, "cn-north-1");
  const std::string k3 = platform::hmac_sha256(k2, "zib");
  return platform::hmac_sha256(k3, "request");
}

// The parse result is unwrapped without a check, so the argument has to be a well-formed compact
// UTC literal.
platform::SystemTimePoint at(const char* compact) { return *platform::parse_compact_utc(compact); }

// One second before midnight UTC. A V1 expiry of 3600 seconds later falls on 2024-02-01 at
// 00:59:59, while the credential scope must still say 20240131, so a signer that took the scope's
// day from the expiry would fail here.
const platform::SystemTimePoint kSignedAt = at("20240131T235959Z");

// The key id, secret, region and service are spelled out again in derived_key_by_hand, in verify
// and in the expected credential strings, so they change together. With no token the field stays
// nullopt, which differs from a token that is an empty string.
RequestSigner signer(SigningScheme scheme, std::optional<std::string> token = std::nullopt) {
  return RequestSigner{scheme, "AKIDEXAMPLE", "secret/key+1", "cn-north-1", "zib", std::move(token)};
}

// The lambda holds its own copy of the signer, so the lookup outlives the argument. An unknown key
// id gives nullopt. The token is part of the record, which lets a test have the same key refused
// because the tokens differ.
testkit::AccessKeyLookup keys_of(const RequestSigner& s) {
  return [s](const std::string& id) -> std::optional<AccessKeyRecord> {
    if (id != s.access_key_id) return std::nullopt;
    return AccessKeyRecord{s.secret_access_key, s.security_token};
  };
}

// The request as a service receives it when the client sends `headers`
// (caller headers plus signed ones) to `raw_path` with `query`; a client of
// the internal variant (V1) keeps "/" in query values.
ReceivedRequest received(std::string method, std::string raw_path, const QueryMap& query, const HttpHeaders& headers,
                         const HttpHeaders& signed_headers, std::string body = {}, bool v1_query = false) {
  ReceivedRequest request;
  request.method = std::move(method);
  request.raw_path = std::move(raw_path);
  // A pair with an empty value is still written with its "=", so an empty uploadId arrives as
  // "uploadId=". Names are encoded alike in both variants; only values differ, with a/b sent as
  // a%2Fb for V4 and as a/b for V1.
  for (const auto& [key, value] : query) {
    if (!request.raw_query.empty()) request.raw_query += '&';
    request.raw_query += platform::percent_encode(key, platform::kUriComponent) + "=" +
                         platform::percent_encode(value, v1_query ? platform::kUriPath : platform::kUriComponent);
  }
  for (const auto& [name, value] : platform::sorted_by_name(signed_headers)) {
    request.headers.emplace_back(name, value);
  }
  // A caller header that the signer also returned is left out, so the verifier sees the signed
  // value once and not two competing ones.
  for (const auto& [name, value] : platform::sorted_by_name(headers)) {
    if (!signed_headers.contains(name)) request.headers.emplace_back(name, value);
  }
  request.body = std::move(body);
  return request;
}

platform::Expected<testkit::VerifiedSignature, std::string> verify(const ReceivedRequest& request,
                                                                   const RequestSigner& s,
                                                                   std::optional<platform::SystemTimePoint> now = {}) {
  // Tests that sign at the fixed kSignedAt leave `now` out and still expect success, although that
  // time is long past. A test about expiry or freshness has to pass a clock.
  return testkit::verify_signature(request, keys_of(s), testkit::VerifierSettings{"cn-north-1", "zib", now});
}

TEST(CanonicalUri, KeepsEverySlashAndEncodesPieces) {
  // The empty path is the one case here that gains a slash: "a/b" gets no leading one, and neither
  // a trailing nor a doubled slash is folded away, since these can belong to an object key.
  EXPECT_EQ(canonical_uri(""), "/");
  EXPECT_EQ(canonical_uri("/my bucket/a+b"), "/my%20bucket/a%2Bb");
  EXPECT_EQ(canonical_uri("/a/"), "/a/");
  EXPECT_EQ(canonical_uri("/a//b/"), "/a//b/");
  EXPECT_EQ(canonical_uri("a/b"), "a/b");
}

TEST(SignV4, WorkedLayoutCanonicalRequestAndStringToSign) {
  const RequestSigner s = signer(SigningScheme::V4);
  const QueryMap query{{"versionId", "1"}};
  const HttpHeaders headers{{"host", "zib-cn-north-1.example.net"}};
  // The V4 signer takes the path unencoded and encodes it once. Passing "/photos/a%20b.txt" here
  // would encode the percent sign again and sign a different path.
  const V4SignedParts parts =
      sign_v4_headers(s, "GET", "/photos/a b.txt", query, headers, kEmptyPayloadHash, kSignedAt);

  // The parts are method, path, query, header lines, signed names and payload hash. Every header
  // line ends in a newline and the block is followed by another, which makes the blank line before
  // the names. The hash of the empty payload appears twice, once as a header value and once as the
  // last line.
  const std::string expected_canonical =
      "GET\n/photos/a%20b.txt\nversionId=1\nhost:zib-cn-north-1.example.net\n"
      "x-zib-content-sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
      "x-zib-date:20240131T235959Z\n\nhost;x-zib-content-sha256;x-zib-date\n"
      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  EXPECT_EQ(v4_canonical_request("GET", "/photos/a b.txt", query, parts.signed_headers, kEmptyPayloadHash),
            expected_canonical);
  EXPECT_EQ(v4_scope(s, "20240131"), "20240131/cn-north-1/zib/request");
  EXPECT_EQ(v4_string_to_sign("20240131T235959Z", "20240131/cn-north-1/zib/request", expected_canonical),
            "ZIB4-HMAC-SHA256\n20240131T235959Z\n20240131/cn-north-1/zib/request\n" +
                platform::sha256_hex(expected_canonical));

  // The signature by hand: the derived key chain over the string to sign.
  const std::string key = derived_key_by_hand();
  // The signature covers the string to sign, which holds only the SHA-256 of the canonical
  // request, so a change of one byte in the text above changes this value too.
  const std::string signature = platform::hmac_sha256_hex(
      key, v4_string_to_sign("20240131T235959Z", "20240131/cn-north-1/zib/request", expected_canonical));
  EXPECT_EQ(parts.authorization,
            "ZIB4-HMAC-SHA256 Credential=AKIDEXAMPLE/20240131/cn-north-1/zib/request, "
            "SignedHeaders=host;x-zib-content-sha256;x-zib-date, Signature=" + signature);
  EXPECT_EQ(parts.date, "20240131T235959Z");

  // sign_request returns the headers to add, not the whole set, so received() merges them with the
  // caller's. The raw path below is the encoded form of the path signed here, and the verifier has
  // to arrive at the same canonical text from it.
  const HttpHeaders added = sign_request(s, "GET", "/photos/a b.txt", query, headers, kEmptyPayloadHash, kSignedAt);
  auto verified = verify(received("GET", "/photos/a%20b.txt", query, headers, added), s);
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(verified->kind, SignatureKind::V4Header);
}

TEST(SignV4, QueryEdgeCases) {
  EXPECT_EQ(canonical_query({{"uploads", ""}}), "uploads=");
  // Entries are put in name order whatever order they were given in, and a blank becomes %20
  // rather than "+".
  EXPECT_EQ(canonical_query({{"b", "2"}, {"a", "1 2"}}), "a=1%202&b=2");
  EXPECT_EQ(canonical_query({}), "");
  QueryMap repeated{{"k", "first"}};
  // A QueryMap holds one value per name, so a second assignment replaces the first and a repeated
  // parameter cannot be signed.
  repeated["k"] = "second";
  EXPECT_EQ(canonical_query(repeated), "k=second");
  // Sorting goes by the raw bytes of the names, before encoding: "Z" is 0x5A and comes before
  // 0xC3. Sorting the encoded names would put "%C3", which starts with 0x25, first.
  EXPECT_EQ(canonical_query({{"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}, {"Z", ""}}), "Z=&%C3%A9t%C3%A9=%E2%82%AC");
}

TEST(SignV4, HeaderOrderCaseTokenAndBlanks) {
  const HttpHeaders headers{{"Host", "h.example"}, {"x-zib-meta-a", "  text  "}, {"content-type", "a  b"}};
  const V4SignedParts plain = sign_v4_headers(signer(SigningScheme::V4), "PUT", "/k", {}, headers, "abc", kSignedAt);
  // Names are lower-cased and host leads the list, ahead of content-type, although plain
  // alphabetical order would put it after; the remaining names are alphabetical. The payload hash
  // "abc" is taken as given, because only the layout is checked here.
  EXPECT_EQ(signed_header_names(plain.signed_headers), "host;content-type;x-zib-content-sha256;x-zib-date;x-zib-meta-a");
  // Blanks around a value are trimmed, while the run of two inside "a  b" is kept and not folded
  // into one.
  EXPECT_NE(canonical_headers(plain.signed_headers).find("x-zib-meta-a:text\n"), std::string::npos);
  EXPECT_NE(canonical_headers(plain.signed_headers).find("content-type:a  b\n"), std::string::npos);

  const RequestSigner with_token = signer(SigningScheme::V4, "tok");
  const V4SignedParts tokened = sign_v4_headers(with_token, "PUT", "/k", {}, headers, "abc", kSignedAt);
  EXPECT_EQ(signed_header_names(tokened.signed_headers),
            "host;content-type;x-zib-content-sha256;x-zib-date;x-zib-meta-a;x-zib-security-token");
  // Without a token the header is absent altogether, not present with an empty value.
  EXPECT_FALSE(
      sign_request(signer(SigningScheme::V4), "PUT", "/k", {}, headers, "abc").contains("x-zib-security-token"));
  const std::string body = "payload";
  // This request goes to the verifier, which checks the hash against the body, so a real digest is
  // needed instead of "abc". The same headers with the body "other" are refused below.
  const std::string hash = platform::sha256_hex(body);
  const HttpHeaders added = sign_request(with_token, "PUT", "/k", {}, headers, hash, kSignedAt);
  EXPECT_EQ(added.get("x-zib-security-token"), "tok");
  auto verified = verify(received("PUT", "/k", {}, headers, added, body), with_token);
  ASSERT_TRUE(verified) << verified.error();

  // A different body, or a token the service does not expect, is refused.
  EXPECT_FALSE(verify(received("PUT", "/k", {}, headers, added, "other"), with_token));
  EXPECT_FALSE(verify(received("PUT", "/k", {}, headers, added, body), signer(SigningScheme::V4)));
}

TEST(SignV4, ExtensionMethodsAreSignedByName) {
  const RequestSigner s = signer(SigningScheme::V4);
  const HttpHeaders headers{{"host", "h"}};
  // The method goes into the canonical request as its text and is not looked up in a fixed list,
  // so an unusual one signs like GET. Replaying the same headers under GET fails, because the
  // first canonical line then differs.
  const HttpHeaders added = sign_request(s, "PURGE", "/photos/k", {}, headers, kEmptyPayloadHash);
  EXPECT_TRUE(verify(received("PURGE", "/photos/k", {}, headers, added), s));
  EXPECT_FALSE(verify(received("GET", "/photos/k", {}, headers, added), s));
}

TEST(SignV4, BothAddressingStylesVerify) {
  const RequestSigner s = signer(SigningScheme::V4);
  // In the first case the bucket is part of the host name and the signed path starts at the key;
  // in the second the host is an address and the path starts with the bucket.
  struct Case {
    std::string host, signed_path, raw_path;
  } cases[] = {
      {"photos.zib-cn-north-1.example.net", "/dir/a b.txt", "/dir/a%20b.txt"},
      {"127.0.0.1", "/photos/dir/a b.txt", "/photos/dir/a%20b.txt"},
  };
  for (const auto& c : cases) {
    const HttpHeaders headers{{"host", c.host}};
    const QueryMap query{{"uploadId", ""}, {"partNumber", "3"}};
    const HttpHeaders added = sign_request(s, "GET", c.signed_path, query, headers, kEmptyPayloadHash);
    // No caller headers are passed, because the Host line is added by hand below; passing them too
    // would send two. The signature was made over the host without a port and still has to verify
    // against the value ending in ":9000".
    ReceivedRequest request = received("GET", c.raw_path, query, {}, added);
    request.headers.emplace_back("Host", c.host + ":9000");  // the Host line carries the port
    // The request was signed without an explicit time, so the real clock is the right one to check
    // its age against.
    auto verified = verify(request, s, std::chrono::system_clock::now());
    EXPECT_TRUE(verified) << c.host << ": " << verified.error();
  }
}

TEST(SignV1, SignatureHeaderSelectsThreeHeaders) {
  const RequestSigner s = signer(SigningScheme::V1);
  // Of these three caller headers only the copy source enters the expected signature, under its
  // lower-case name. The path is passed already percent-encoded, unlike the V4 tests, which pass
  // it plain.
  const HttpHeaders headers{{"X-Zib-Copy-Source", "/src/a%20b"}, {"Content-Type", "text/plain"}, {"host", "h"}};
  const std::int64_t now_seconds = platform::to_unix_seconds(kSignedAt);
  const std::string value = sign_v1_headers(s, "PUT", "/photos/a%20b.txt", {}, headers, kSignedAt);
  const std::string expected_signature = v1_signature(
      "secret/key+1", "PUT", "/photos/a%20b.txt", {{"x-zib-copy-source", "/src/a%20b"}}, {}, now_seconds + 3600);
  // The header carries the moment of expiry, one hour after signing, and not a duration. The
  // credentials keep the day of signing even though the expiry lies on the next day.
  EXPECT_EQ(value, "ZIB-HMAC-SHA256 expiration=" + std::to_string(now_seconds + 3600) +
                       ",signame=,signature=" + expected_signature +
                       ",credentials=AKIDEXAMPLE/20240131/cn-north-1/zib/sig_request");
  // An HMAC-SHA256 digest has 32 bytes, which base64url without padding writes as 43 characters;
  // only the first 30 are kept.
  EXPECT_EQ(expected_signature.size(), 30u);
  EXPECT_EQ(expected_signature.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);

  // The string to sign without query or headers: method, path, blank line, expiry.
  EXPECT_EQ(v1_signature("k", "GET", "/b/k", {}, {}, 7),
            platform::base64url_encode_nopad(platform::hmac_sha256("k", "GET\n/b/k\n\n7")).substr(0, 30));

  // V1 does not sign the body, so the payload hash may be any text and adds no header. Without a
  // token the result is one header, and it is not named authorization.
  const HttpHeaders added = sign_request(s, "PUT", "/photos/a%20b.txt", {}, headers, "ignored", kSignedAt);
  EXPECT_EQ(added.size(), 1u);
  EXPECT_FALSE(added.contains("authorization"));
}

TEST(SignV1, VerifiesWithQueryTokenAndCopySource) {
  const RequestSigner s = signer(SigningScheme::V1, "tok");
  HttpHeaders headers{{"x-zib-copy-source", "/src-bucket/a%20b"}, {"Range", "bytes=0-9"}};
  const QueryMap query{{"prefix", "a/b"}, {"empty", ""}};
  // The copy-source signature goes into the caller's own headers, so this has to run before the
  // headers are handed to received(). Otherwise the verifier would not see it and
  // copy_source_signed could not be true.
  add_copy_source_signature(s, "PUT", headers);
  ASSERT_TRUE(headers.contains("X-Zib-Copy-Signature"));
  const HttpHeaders added = sign_request(s, "PUT", "/photos/dir/a%20b.txt", query, headers, kEmptyPayloadHash);
  EXPECT_EQ(added.get("x-zib-security-token"), "tok");
  // The last argument sends prefix=a/b with its slash, as a V1 client does. Both signatures were
  // made at the current time, hence the real clock.
  auto verified = verify(received("PUT", "/photos/dir/a%20b.txt", query, headers, added, {}, true), s,
                         std::chrono::system_clock::now());
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(verified->kind, SignatureKind::V1Header);
  EXPECT_TRUE(verified->copy_source_signed);
}

TEST(CopySource, OnlyV1AndOnlyWithACopySource) {
  HttpHeaders v1_headers{{"X-ZIB-COPY-SOURCE", "/b/k"}};
  add_copy_source_signature(signer(SigningScheme::V1), "PUT", v1_headers, kSignedAt);
  const std::int64_t expiration = platform::to_unix_seconds(kSignedAt) + 3600;
  // What is signed is the source path "/b/k" itself, with the method of the copy request and with
  // no query or headers. The upper-case header name above shows that the source is found
  // regardless of case.
  EXPECT_EQ(v1_headers.get("X-Zib-Copy-Signature"),
            "ZIB-HMAC-SHA256 expiration=" + std::to_string(expiration) +
                ",signame=,signature=" + v1_signature("secret/key+1", "PUT", "/b/k", {}, {}, expiration) +
                ",credentials=AKIDEXAMPLE/20240131/cn-north-1/zib/sig_request");

  HttpHeaders v4_headers{{"X-ZIB-COPY-SOURCE", "/b/k"}};
  add_copy_source_signature(signer(SigningScheme::V4), "PUT", v4_headers, kSignedAt);
  // V4 leaves the headers as they were: the size of one is the copy source alone.
  EXPECT_EQ(v4_headers.size(), 1u);
  HttpHeaders none;
  add_copy_source_signature(signer(SigningScheme::V1), "PUT", none, kSignedAt);
  EXPECT_TRUE(none.empty());
}

TEST(PresignV4, EmptyHeadersGiveEmptySignedHeaders) {
  const RequestSigner s = signer(SigningScheme::V4);
  const QueryMap out = presign_v4_query(s, "GET", "/photos/a b.txt", {}, {}, 600, kSignedAt);
  EXPECT_EQ(out.at("X-Zib-SignedHeaders"), "");
  EXPECT_EQ(out.at("X-Zib-Expires"), "600");
  EXPECT_EQ(out.at("X-Zib-Date"), "20240131T235959Z");
  EXPECT_EQ(out.at("X-Zib-Credential"), "AKIDEXAMPLE/20240131/cn-north-1/zib/request");
  EXPECT_EQ(out.count("X-Zib-Security-Token"), 0u);

  QueryMap unsigned_query = out;
  // The signature cannot cover itself, so it is taken out to get back the query that was signed.
  unsigned_query.erase("X-Zib-Signature");
  const std::string canonical = v4_canonical_request("GET", "/photos/a b.txt", unsigned_query, {}, "UNSIGNED-PAYLOAD");
  // The four newlines end the query, stand for the header block that is written even with no
  // headers, separate that block from the names, and end the empty list of names. A fixed text
  // replaces the payload hash, because a presigned URL is made before any body is known.
  EXPECT_TRUE(canonical.ends_with("\n\n\n\nUNSIGNED-PAYLOAD")) << canonical;
  EXPECT_NE(canonical.find("X-Zib-Credential=AKIDEXAMPLE%2F20240131%2Fcn-north-1%2Fzib%2Frequest"), std::string::npos);
  EXPECT_EQ(out.at("X-Zib-Signature").size(), 64u);

  // The whole proof sits in the query, so no header is passed, and with an empty signed list the
  // verifier needs none.
  auto verified = verify(received("GET", "/photos/a%20b.txt", out, {}, {}), s);
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(verified->kind, SignatureKind::V4Presigned);
  // Expired once the window has passed.
  EXPECT_FALSE(verify(received("GET", "/photos/a%20b.txt", out, {}, {}), s, kSignedAt + std::chrono::seconds(601)));
}

TEST(PresignV4, TokenAndCallerEntriesInOrder) {
  const RequestSigner s = signer(SigningScheme::V4, "tok");
  const HttpHeaders headers{{"host", "photos.zib-cn-north-1.example.net"}};
  const QueryMap out = presign_query(s, "GET", "/dir/k", {{"response-content-type", "text/plain"}}, headers, 60,
                                     kSignedAt);
  EXPECT_EQ(out.at("X-Zib-Security-Token"), "tok");
  EXPECT_EQ(out.at("X-Zib-SignedHeaders"), "host;x-zib-security-token");
  std::vector<std::string> names;
  for (const auto& entry : out) names.push_back(entry.first);
  // The order is by byte, so the upper-case "X-Zib-" entries come before the caller's lower-case
  // one, and "Signature" before "SignedHeaders" because "a" sorts before "e".
  const std::vector<std::string> expected{"X-Zib-Algorithm",     "X-Zib-Credential", "X-Zib-Date",
                                          "X-Zib-Expires",       "X-Zib-Security-Token", "X-Zib-Signature",
                                          "X-Zib-SignedHeaders", "response-content-type"};
  EXPECT_EQ(names, expected);

  // The signed list names host and the token header, so whoever uses this URL has to send both
  // besides the query; the two lines below do that.
  ReceivedRequest request = received("GET", "/dir/k", out, {}, {});
  request.headers.emplace_back("Host", "photos.zib-cn-north-1.example.net");
  request.headers.emplace_back("x-zib-security-token", "tok");
  auto verified = verify(request, s);
  ASSERT_TRUE(verified) << verified.error();
}

TEST(PresignV1, ExpirationIsAnEndTime) {
  const RequestSigner s = signer(SigningScheme::V1, "tok");
  const QueryMap out = presign_query(s, "GET", "/photos/a%20b.txt", {{"x", "1"}}, {}, 600, kSignedAt);
  const std::int64_t t = platform::to_unix_seconds(kSignedAt);
  // V4 puts the duration 600 into its expiry entry, while V1 puts the end time, signing time plus
  // 600, into zib-expiration.
  EXPECT_EQ(out.at("zib-expiration"), std::to_string(t + 600));
  EXPECT_EQ(out.at("zib-signame"), "");
  EXPECT_EQ(out.at("zib-algorithm"), "ZIB-HMAC-SHA256");
  EXPECT_EQ(out.at("zib-credentials"), "AKIDEXAMPLE/20240131/cn-north-1/zib/sig_request");
  EXPECT_EQ(out.at("x-zib-security-token"), "tok");
  // The signature covers the caller's entry and the zib- entries except zib-signature itself. The
  // token travels in the query too, but it is not among the entries signed here.
  EXPECT_EQ(out.at("zib-signature"),
            v1_signature("secret/key+1", "GET", "/photos/a%20b.txt", {},
                         {{"x", "1"},
                          {"zib-algorithm", "ZIB-HMAC-SHA256"},
                          {"zib-credentials", "AKIDEXAMPLE/20240131/cn-north-1/zib/sig_request"},
                          {"zib-expiration", std::to_string(t + 600)},
                          {"zib-signame", ""}},
                         t + 600));
  // kSignedAt serves as the clock, because the URL ended ten minutes after it and would have
  // expired by the real time.
  auto verified = verify(received("GET", "/photos/a%20b.txt", out, {}, {}, {}, true), s, kSignedAt);
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(verified->kind, SignatureKind::V1Presigned);
}

TEST(FormAuth, V4SignsThePolicyV1SignsNothing) {
  const FormAuth v4(signer(SigningScheme::V4, "tok"));
  const FormAuthPrep prep = v4.prepare(kSignedAt);
  EXPECT_EQ(prep.algorithm, "ZIB4-HMAC-SHA256");
  EXPECT_EQ(prep.credential, "AKIDEXAMPLE/20240131/cn-north-1/zib/request");
  EXPECT_EQ(prep.date, "20240131T235959Z");
  EXPECT_EQ(prep.date_short, "20240131");
  EXPECT_EQ(prep.security_token, "tok");
  const std::string key = derived_key_by_hand();
  // A form signs the encoded policy text directly with the derived day key; there is no canonical
  // request or string to sign in between.
  EXPECT_EQ(v4.sign("20240131", "eyUup5ycD8riMgT8"), platform::hmac_sha256_hex(key, "eyUup5ycD8riMgT8"));
  // The verifier gets the credential and the signature as separate form fields and answers with
  // the access key id. The clock is left out, since the scope's day is in the past.
  const auto verified = testkit::verify_form_signature("eyUup5ycD8riMgT8", prep.credential,
                                                       v4.sign(prep.date_short, "eyUup5ycD8riMgT8"),
                                                       keys_of(v4.signer()), {"cn-north-1", "zib", std::nullopt});
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(*verified, "AKIDEXAMPLE");

  const FormAuth v1(signer(SigningScheme::V1, "tok"));
  // V1 has no form signature: prepare gives its algorithm name and blanks, and even the signer's
  // token "tok" is withheld.
  const FormAuthPrep v1_prep = v1.prepare(kSignedAt);
  EXPECT_EQ(v1_prep.algorithm, "ZIB-HMAC-SHA256");
  EXPECT_EQ(v1_prep.credential, "");
  EXPECT_EQ(v1_prep.date, "");
  EXPECT_EQ(v1_prep.date_short, "");
  EXPECT_FALSE(v1_prep.security_token);
  EXPECT_EQ(v1.sign("20240131", "policy"), "");
}

}  // namespace
}  // namespace zib::infra
