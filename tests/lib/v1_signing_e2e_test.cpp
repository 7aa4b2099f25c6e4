// The compatibility set signs with ZIB-HMAC-SHA256. A presigned URL that
// zib-cli prints is fetched by a plain HTTP client that knows no key, and
// requests that carry query parameters and the signed Range header are
// accepted by the fake service's own recomputation of the signature.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http/http_client.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::v1_signing_e2e {
namespace {

using testkit::CliRun;
using testkit::Executable;
using testkit::SignatureKind;

// The limit is handed to every run of the program that V1Fixture::run starts.
constexpr std::chrono::seconds kV1RunLimit{60};

platform::HttpRequest plain_get(const std::string& url) {
  platform::HttpRequest request;
  request.url = url;
  return request;
}

// Holds what one test needs: a temporary home and a fake service that knows a single key and a
// single bucket. The constructor body may use the fake because members are built before the body
// runs. The key pair registered here must stay the same as the one in run(), or the service could
// not recompute the program's signatures.
struct V1Fixture {
  V1Fixture() {
    fake.add_access_key("AKVONE", "secret/v1+key");
    fake.create_bucket("bkt");
  }

  // The endpoint and region are read from the running fake, so each run reaches this fixture's own
  // service.
  CliRun run(std::vector<std::string> args) {
    const testkit::EnvList env =
        testkit::service_env(Executable::ZibCli, {fake.endpoint(), fake.region(), "AKVONE", "secret/v1+key"}, "0");
    return testkit::run_json(Executable::ZibCli, std::move(args), env, home.path(), kV1RunLimit);
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

// The object name holds a space and a plus sign, characters that are easily altered in a URL, so
// the fetch succeeds only if the printed URL still names that same object.
TEST(V1SigningE2e, PresignedUrlIsFetchedWithAPlainGet) {
  V1Fixture f;
  f.fake.put_object("bkt", "dir/a b+c.txt", "presigned bytes");
  const CliRun printed = f.run({"presign", "zib://bkt/dir/a b+c.txt", "--expires", "600"});
  ASSERT_EQ(printed.exit_code, 0) << printed.stderr_data.substr(0, 600);
  const std::string url = nlohmann::json::parse(printed.stdout_data).at("data").at("url").get<std::string>();
  ASSERT_NE(url.find("zib-signature="), std::string::npos) << url;

  // The log is emptied so that the single request expected below can only be the plain GET.
  f.fake.clear_log();
  const platform::HttpClient client;
  const auto answer = client.send(plain_get(url));
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer->status, 200) << answer->body;
  EXPECT_EQ(answer->body, "presigned bytes");
  const auto seen = f.fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  // The signature has to be present before its kind is read; the failure text gives the service's
  // reason.
  ASSERT_TRUE(seen[0].signature) << seen[0].signature_error;
  EXPECT_EQ(seen[0].signature->kind, SignatureKind::V1Presigned);

  // The signature covers the path: the same query on another key is refused.
  f.fake.put_object("bkt", "dir/other.txt", "other bytes");
  // The last slash is searched for backwards from the question mark, so a slash inside the query
  // cannot be taken for one of the path. A URL ending in "/dir/NAME?QUERY" becomes
  // "/dir/other.txt?QUERY", with the query carried over byte for byte.
  const std::size_t query_at = url.find('?');
  const std::size_t name_at = url.rfind('/', query_at) + 1;
  const std::string moved = url.substr(0, name_at) + "other.txt" + url.substr(query_at);
  const auto refused = client.send(plain_get(moved));
  ASSERT_TRUE(refused) << refused.error().message;
  // The other object was stored first, so the refusal comes from the signature and not from a
  // missing object.
  EXPECT_EQ(refused->status, 403) << refused->body;
}

TEST(V1SigningE2e, HeaderSignedRequestsWithQueryAndRangeVerify) {
  V1Fixture f;
  f.fake.put_object("bkt", "p/one.txt", "0123456789");
  const CliRun listed = f.run({"ls", "zib://bkt/p/"});
  ASSERT_EQ(listed.exit_code, 0) << listed.stderr_data.substr(0, 600);
  // The range counts from zero and includes both ends: "2-5" of "0123456789" is the four bytes
  // "2345".
  const CliRun ranged = f.run({"cat", "zib://bkt/p/one.txt", "--range", "2-5"});
  ASSERT_EQ(ranged.exit_code, 0) << ranged.stderr_data.substr(0, 600);
  EXPECT_EQ(ranged.stdout_data, "2345");

  // Both flags guard the loop against passing for nothing: without them an empty log, or one with
  // no query or no Range header, would satisfy it.
  bool saw_query = false;
  bool saw_range = false;
  for (const auto& request : f.fake.requests()) {
    ASSERT_TRUE(request.signature) << request.received.raw_path << "?" << request.received.raw_query << ": "
                                   << request.signature_error;
    EXPECT_EQ(request.signature->kind, SignatureKind::V1Header);
    saw_query = saw_query || !request.received.raw_query.empty();
    for (const auto& [name, value] : request.received.headers) {
      if (name == "Range" || name == "range") saw_range = true;
    }
  }
  EXPECT_TRUE(saw_query);
  EXPECT_TRUE(saw_range);
}

}  // namespace
}  // namespace zib::uni::v1_signing_e2e
