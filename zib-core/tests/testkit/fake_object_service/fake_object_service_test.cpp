// What the fake object service refuses, as the service does, with requests
// sent straight to it: signed by the client's signer, then bent in the one
// way each case checks.

#include "testkit/fake_object_service/fake_object_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "infra/auth/request_signer.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/http/http_client.hpp"

namespace zib::testkit {
namespace {

using infra::QueryMap;
using platform::HttpHeaders;

// One request in two stages: method, signed_path, query, signed_headers and body go into the
// signature, while wire_target, added_after_signing and changed_after_signing alter what is sent
// afterwards. The tests fill it by position, so the order of the fields matters.
struct SentRequest {
  std::string method = "GET";
  std::string signed_path{};  // the path the signature covers
  std::string wire_target{};  // path and query as sent; empty: the signed path and query in the client's encoding
  QueryMap query{};
  HttpHeaders signed_headers{};
  std::vector<std::pair<std::string, std::string>> added_after_signing{};
  std::string body{};
  infra::SigningScheme scheme = infra::SigningScheme::V4;
  HttpHeaders changed_after_signing{};  // signed values replaced on the way out
};

// Each test gets its own fake, with one access key and the bucket photos, so stored objects and
// logged requests do not carry over.
class FakeObjectServiceRefusals : public ::testing::Test {
 protected:
  FakeObjectServiceRefusals() {
    fake.add_access_key("AKTEST", "secret-test");
    fake.create_bucket("photos");
  }

  infra::RequestSigner signer(infra::SigningScheme scheme = infra::SigningScheme::V4) const {
    return infra::RequestSigner{scheme, "AKTEST", "secret-test", fake.region(), "zib", std::nullopt};
  }

  // Signs under the request's scheme and sends with the platform HTTP client.
  platform::HttpResponse send(const SentRequest& sent) const {
    // Only builds the URL and query text; the request itself goes out through
    // platform::HttpClient, which lets a test send a form the client would not.
    const infra::ZibClient client = client_for(signer(sent.scheme));
    HttpHeaders headers = sent.signed_headers;
    headers.set("host", "127.0.0.1");  // signed without the port
    const bool has_body = sent.method == "PUT" || sent.method == "POST";
    // Signing comes before any alteration. The hash covers the body only for PUT and POST, the
    // methods whose body is sent below; for others it is the hash of an empty string.
    const HttpHeaders added = infra::sign_request(signer(sent.scheme), sent.method, sent.signed_path, sent.query,
                                                  headers, platform::sha256_hex(has_body ? sent.body : ""));
    for (const auto& [name, value] : added.entries()) {
      if (!headers.contains(name)) headers.add(name, value);
    }
    // Replaced after the signature was computed, so the signature still covers the old value.
    for (const auto& [name, value] : sent.changed_after_signing.entries()) headers.set(name, value);
    std::string target = sent.wire_target;
    if (target.empty()) {
      // Without a wire_target the signed path must start with /photos/: the key is cut out,
      // encoded by object_url, and the endpoint is taken off again, so /photos/dir/a b~c.txt
      // becomes /photos/dir/a%20b~c.txt. A shorter path such as /photos makes substr throw, so the
      // bucket listing gives its target in full.
      target = client.object_url("photos", sent.signed_path.substr(std::string("/photos/").size()))->substr(
          fake.endpoint().size());
      // A given wire_target must carry its own query, since the query is appended only here.
      if (!sent.query.empty()) target += "?" + client.build_query_string(sent.query);
    }
    platform::HttpRequest request;
    request.method = sent.method;
    request.url = fake.endpoint() + target;
    for (const auto& [name, value] : platform::sorted_by_name(headers)) {
      if (name != "host") request.headers.emplace_back(name, value);
    }
    for (const auto& header : sent.added_after_signing) request.headers.push_back(header);
    if (has_body) request.body = sent.body;
    auto answer = platform::HttpClient().send(request);
    EXPECT_TRUE(answer.has_value());
    // A transport failure fails the test above and returns a default response, so the caller does
    // not dereference an empty result.
    return answer ? *answer : platform::HttpResponse{};
  }

  infra::ZibClient client_for(const infra::RequestSigner& with) const {
    infra::ZibClientSettings settings;
    settings.auth = with;
    settings.endpoints.endpoint = fake.endpoint();
    // Set for V1 alone, so send must build its client from the same scheme it signs with.
    settings.endpoints.compat_mode = with.scheme == infra::SigningScheme::V1;
    settings.region = fake.region();
    settings.max_retry_count = 0;
    return infra::ZibClient(std::move(settings));
  }

  FakeObjectService fake;
};

TEST_F(FakeObjectServiceRefusals, AWellFormedRequestIsServed) {
  const auto answer = send({"PUT", "/photos/dir/a b~c.txt", "", {}, {{"x-zib-meta-note", "50%41off"}}, {}, "new"});
  EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(fake.object("photos", "dir/a b~c.txt"), "new");
  // The space goes out as %20 while ~ stays as it is; the stored key is the decoded form.
  EXPECT_EQ(fake.requests().back().received.raw_path, "/photos/dir/a%20b~c.txt");
}

TEST_F(FakeObjectServiceRefusals, AnUnsignedZibHeaderIsRefusedUnderV4) {
  // The header goes in added_after_signing, so the signature itself is right and only the rule on
  // unsigned x-zib- headers can refuse it.
  const auto answer = send({"PUT", "/photos/k", "", {}, {}, {{"x-zib-meta-note", "added later"}}, "new"});
  EXPECT_EQ(answer.status, 403);
  EXPECT_NE(answer.body.find("x-zib-meta-note is not signed"), std::string::npos) << answer.body;
  EXPECT_FALSE(fake.object("photos", "k"));
}

TEST_F(FakeObjectServiceRefusals, APathOutOfTheServiceEncodingIsRefused) {
  // "~" is sent as itself; %7E is another wire form of the same name.
  const auto answer = send({"PUT", "/photos/a~b", "/photos/a%7Eb", {}, {}, {}, "new"});
  EXPECT_EQ(answer.status, 403);
  EXPECT_NE(answer.body.find("path not in the service's encoding"), std::string::npos) << answer.body;
  EXPECT_FALSE(fake.object("photos", "a~b"));
}

TEST_F(FakeObjectServiceRefusals, AQueryOutOfTheServiceEncodingIsRefused) {
  // A V4 query value encodes "/"; the signed text is the same either way.
  fake.put_object("photos", "k", "data");
  // The slash is sent bare where the client would write %2F; the path and the signed text are
  // otherwise in order.
  const auto answer = send({"GET", "/photos/k", "/photos/k?response-content-type=text/plain",
                            {{"response-content-type", "text/plain"}}, {}, {}, ""});
  EXPECT_EQ(answer.status, 403);
  EXPECT_NE(answer.body.find("query not in the service's encoding"), std::string::npos) << answer.body;
}

TEST_F(FakeObjectServiceRefusals, APutIntoANeverCreatedBucketIsNoSuchBucket) {
  // wire_target is given because send builds URLs for photos only.
  const auto answer = send({"PUT", "/ghost/k", "/ghost/k", {}, {}, {}, "new"});
  EXPECT_EQ(answer.status, 404);
  EXPECT_NE(answer.body.find("NoSuchBucket"), std::string::npos) << answer.body;
  EXPECT_FALSE(fake.object("ghost", "k"));
  EXPECT_FALSE(fake.has_bucket("ghost"));
}

TEST_F(FakeObjectServiceRefusals, AnUnknownSubResourceLeavesTheObjectAlone) {
  fake.put_object("photos", "k", "old");
  for (const char* method : {"PUT", "DELETE", "POST"}) {
    SCOPED_TRACE(method);
    const auto answer = send({method, "/photos/k", "", {{"acl", ""}}, {}, {}, "<AccessControlPolicy/>"});
    EXPECT_GE(answer.status, 400) << answer.body;
    // Checked after each method, so SCOPED_TRACE names the one that changed the object.
    EXPECT_EQ(fake.object("photos", "k"), "old");
  }
}

TEST_F(FakeObjectServiceRefusals, XmlCompletionChecksEveryPartETag) {
  const std::string upload = fake.create_upload("photos", "big");
  fake.put_part(upload, 1, "first ");
  fake.put_part(upload, 2, "second");
  const auto completion = [](const std::string& second_etag) {
    // A part's ETag is the first 32 hex digits of its SHA-256, in quotes. The first is written
    // with XML quote entities and the second with plain quotes, so the fake has to read both
    // forms.
    const std::string first_etag = "&quot;" + platform::sha256_hex("first ").substr(0, 32) + "&quot;";
    return "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>" + first_etag +
           "</ETag></Part><Part><PartNumber>2</PartNumber><ETag>" + second_etag + "</ETag></Part>"
           "</CompleteMultipartUpload>";
  };
  // Part 1 is right and part 2 wrong, so a check of the first part alone would not pass this.
  auto refused = send({"POST", "/photos/big", "", {{"uploadId", upload}}, {}, {}, completion("\"0000\"")});
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("InvalidPart"), std::string::npos) << refused.body;
  EXPECT_FALSE(fake.object("photos", "big"));

  // Reuses the same upload id, so this also shows that the refused completion left the upload and
  // its parts in place.
  auto done = send({"POST", "/photos/big", "", {{"uploadId", upload}}, {}, {},
                    completion("\"" + platform::sha256_hex("second").substr(0, 32) + "\"")});
  EXPECT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(fake.object("photos", "big"), "first second");
}

TEST_F(FakeObjectServiceRefusals, DeletingOneVersionKeepsTheOthersAndTheCurrentObject) {
  fake.put_object("photos", "k", "current");
  fake.put_object_version("photos", "k", "v1", "old");
  fake.put_object_version("photos", "k", "v2", "newer");
  const auto answer = send({"DELETE", "/photos/k", "", {{"versionId", "v1"}}, {}, {}, ""});
  EXPECT_EQ(answer.status, 204) << answer.body;
  EXPECT_EQ(fake.object("photos", "k"), "current");

  // The target is given in full because there is no key to build a URL from; the empty value is
  // sent as versions=.
  const auto listing = send({"GET", "/photos", "/photos?versions=", {{"versions", ""}}, {}, {}, ""});
  EXPECT_EQ(listing.body.find("<VersionId>v1</VersionId>"), std::string::npos) << listing.body;
  EXPECT_NE(listing.body.find("<VersionId>v2</VersionId>"), std::string::npos) << listing.body;

  // An object without versions is version "null": that removes it.
  fake.put_object("photos", "plain", "data");
  EXPECT_EQ(send({"DELETE", "/photos/plain", "", {{"versionId", "null"}}, {}, {}, ""}).status, 204);
  EXPECT_FALSE(fake.object("photos", "plain"));
}

// A V1 signature covers the copy source, the copy destination and the
// range: a request whose value of one of them changed after signing is
// refused and changes nothing; the same request unchanged is served.
TEST_F(FakeObjectServiceRefusals, AV1SignedHeaderChangedAfterSigningIsRefused) {
  fake.put_object("photos", "k", "0123456789");
  struct Case {
    std::string method;
    std::string signed_path;
    std::string header;
    std::string signed_value;
    std::string sent_value;
  };
  const std::vector<Case> cases = {
      {"GET", "/photos/k", "range", "bytes=0-3", "bytes=0-9"},
      {"PUT", "/photos/copy", "x-zib-copy-source", "/photos/k", "/photos/other"},
      {"PUT", "/photos/k", "x-zib-copy-destination", "/photos/dest-1", "/photos/dest-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // send leaves the body out for the GET case, so one body serves all three.
    SentRequest sent{c.method, c.signed_path, "", {}, {{c.header, c.signed_value}}, {}, "new"};
    sent.scheme = infra::SigningScheme::V1;
    sent.changed_after_signing = {{c.header, c.sent_value}};
    const auto answer = send(sent);
    EXPECT_EQ(answer.status, 403) << answer.body;
    EXPECT_NE(answer.body.find("V1 signature mismatch"), std::string::npos) << answer.body;
    // ASSERT, because back() on an empty log is undefined.
    ASSERT_FALSE(fake.requests().empty());
    EXPECT_FALSE(fake.requests().back().signature);
    EXPECT_EQ(fake.object("photos", "k"), "0123456789");
    EXPECT_FALSE(fake.object("photos", "copy"));
  }

  // The control: bytes=0-3 is inclusive, so four bytes, 0123, come back with 206. It shows that
  // the refusals above come from the changed value and not from V1 signing itself.
  SentRequest unchanged{"GET", "/photos/k", "", {}, {{"range", "bytes=0-3"}}, {}, ""};
  unchanged.scheme = infra::SigningScheme::V1;
  const auto served = send(unchanged);
  EXPECT_EQ(served.status, 206) << served.body;
  EXPECT_EQ(served.body, "0123");
}

}  // namespace
}  // namespace zib::testkit
