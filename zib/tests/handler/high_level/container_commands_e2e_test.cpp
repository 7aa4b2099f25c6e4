// mb, rb and mkdir through the built executable against the loopback fake
// object service: the requests they send and the records they print.

#include <gtest/gtest.h>

#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

// Checks the effect in the fake service as well as the label, so a command that only prints
// success would fail.
TEST(ContainerCommandsE2e, MbAndRbPrintTheirOwnLabels) {
  ObjectCli cli;
  const auto made = cli.envelope({"mb", "zib://fresh"});
  EXPECT_EQ(made["command"], "jov-zib mb") << made.dump();
  EXPECT_TRUE(cli.fake.has_bucket("fresh"));
  // The removal is both forced and confirmed with the exact bucket address, as a critical delete
  // without a terminal requires.
  const auto removed = cli.envelope({"rb", "zib://fresh", "--force", "--confirm", "zib://fresh"});
  EXPECT_EQ(removed["command"], "jov-zib rb") << removed.dump();
  EXPECT_FALSE(cli.fake.has_bucket("fresh"));
}

TEST(ContainerCommandsE2e, MbSendsTheStorageClassOnlyWhenItIsNotTheDefault) {
  struct Case {
    std::string bucket;
    std::vector<std::string> options;
    // No value means that the header must be absent, which differs from a header with empty text.
    std::optional<std::string> header;
  };
  // The default is recognised by its exact spelling. "STANDARD" sends no header, while "standard"
  // is sent as typed, so the option's text is neither folded to upper case nor checked against the
  // default in another case.
  const std::vector<Case> cases = {
      {"plain", {}, std::nullopt},
      {"standard-upper", {"--storage-class", "STANDARD"}, std::nullopt},
      {"standard-lower", {"--storage-class", "standard"}, "standard"},
      {"cold", {"--storage-class", "COLD"}, "COLD"},
  };
  ObjectCli cli;
  for (const auto& c : cases) {
    // All cases share one service, so the log is emptied each time; otherwise the second case
    // would already count two PUT requests.
    cli.fake.clear_log();
    std::vector<std::string> args{"mb", "zib://" + c.bucket};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = cli.run(args);
    ASSERT_EQ(result.exit_code, 0) << c.bucket << result.stderr_data;
    const auto puts = cli.requests_of("PUT");
    // Guards the access to the first request below.
    ASSERT_EQ(puts.size(), 1u) << c.bucket;
    EXPECT_EQ(header_of(puts[0], "x-zib-storage-class"), c.header) << c.bucket;
  }
}

TEST(ContainerCommandsE2e, MbTakesOnlyTheExactBucketTypes) {
  ObjectCli cli;
  // The value differs from an accepted one only in case, and it is refused before anything is
  // sent.
  const auto refused = cli.run({"mb", "zib://typed", "--bucket-type", "HNS"});
  EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
  EXPECT_EQ(ObjectCli::error_of(refused)["message"],
            "Validation error: invalid --bucket-type 'HNS': expected one of fns, hns");
  EXPECT_EQ(cli.fake.request_count(), 0u);
  EXPECT_FALSE(cli.fake.has_bucket("typed"));

  // The same bucket name is used again with the accepted spelling, which also shows that the
  // refusal left nothing behind.
  const auto made = cli.run({"mb", "zib://typed", "--bucket-type", "hns"});
  EXPECT_EQ(made.exit_code, 0) << made.stderr_data;
  EXPECT_TRUE(cli.fake.has_bucket("typed"));
}

// The client of another region is built from a copy of the profile with
// that region: the signature's scope names it, and the endpoint is the one
// that copy names. A profile whose endpoint is set keeps it, so the request
// goes to the same address, signed for the option's region.
TEST(ContainerCommandsE2e, MbWithARegionSignsForThatRegion) {
  // The service signs for eu-west-2 while the profile names cn-north-1: only
  // a client moved to the option's region gets the bucket made.
  ObjectCli cli("eu-west-2");
  const auto made = cli.run({"mb", "zib://regional", "--region", "eu-west-2"});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_data;
  EXPECT_TRUE(cli.fake.has_bucket("regional"));
  const auto puts = cli.requests_of("PUT");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].received.raw_path, "/regional");
  const std::string endpoint = cli.fake.endpoint();
  // The host header has no scheme, so the endpoint is cut three characters after the start of
  // "://".
  EXPECT_EQ(header_of(puts[0], "host"), endpoint.substr(endpoint.find("://") + 3));
  const auto authorization = header_of(puts[0], "authorization").value_or("");
  // The comma belongs to the pattern: it ends the credential scope in the header, so the match
  // covers the scope through to its end.
  EXPECT_NE(authorization.find("/eu-west-2/zib/request,"), std::string::npos) << authorization;

  // Without this, the first PUT looked at below would be the successful one from the regional
  // create.
  cli.fake.clear_log();
  const auto unmoved = cli.run({"mb", "zib://unmoved"});
  EXPECT_NE(unmoved.exit_code, 0);
  EXPECT_FALSE(cli.fake.has_bucket("unmoved"));
  const auto refused = cli.requests_of("PUT");
  // The number of attempts is left open; one refused request is enough to read the scope from.
  ASSERT_FALSE(refused.empty());
  EXPECT_NE(header_of(refused[0], "authorization").value_or("").find("/cn-north-1/zib/request,"), std::string::npos);
}

// A refused request names the region it was signed with and where that
// region came from: a command's own --region, not the profile's.
TEST(ContainerCommandsE2e, ARefusedRegionalCreateNamesTheRegionItSignedWith) {
  // Pairs a command with the part of the error message that names the region and its origin. The
  // last case passes no region, so the message must point to the environment variable instead.
  struct Case {
    std::vector<std::string> args;
    std::string signed_with;
  };
  const std::vector<Case> cases = {
      {{"mb", "zib://elsewhere", "--region", "eu-west-2"}, "signed with region 'eu-west-2' from --region;"},
      {{"bucket", "create", "--bucket", "elsewhere", "--region", "eu-west-2"},
       "signed with region 'eu-west-2' from --region;"},
      {{"mb", "zib://here"}, "signed with region 'cn-north-1' from environment variable ZIB_REGION;"},
  };
  ObjectCli cli("ap-south-9");  // the service signs for a region no command names
  for (const auto& c : cases) {
    const auto refused = cli.run(c.args);
    // The second word labels a failure: the address for mb, and "create" for the bucket command.
    EXPECT_NE(refused.exit_code, 0) << c.args[1];
    const std::string message = ObjectCli::error_of(refused)["message"].get<std::string>();
    EXPECT_NE(message.find(c.signed_with), std::string::npos) << message;
    EXPECT_NE(message.find("access key '****"), std::string::npos) << message;
    // The last argument tells the cases with a --region option from the one without. Only there
    // must the profile's region be missing from the message, because in the last case it is the
    // right one.
    if (c.args.back() == "eu-west-2") {
      EXPECT_EQ(message.find("cn-north-1"), std::string::npos) << message;
    }
  }
  EXPECT_FALSE(cli.fake.has_bucket("elsewhere"));
}

TEST(ContainerCommandsE2e, MkdirWithParentsWritesEveryFolderMarkerAndReportsThem) {
  ObjectCli cli;
  cli.fake.create_bucket("bkt");
  const auto printed = cli.envelope({"mkdir", "zib://bkt/x/y/z", "--parents"});
  EXPECT_EQ(printed["command"], "jov-zib mkdir");
  const auto& data = printed["data"];
  EXPECT_EQ(data["bucket"], "bkt");
  // The key gains a closing slash that the command line did not have; that slash is what makes the
  // object a folder marker.
  EXPECT_EQ(data["key"], "x/y/z/");
  EXPECT_EQ(data["path"], "zib://bkt/x/y/z/");
  EXPECT_EQ(data["parents"], true);
  // Three levels give three markers, the outermost first.
  EXPECT_EQ(data["created"], nlohmann::json::array({"zib://bkt/x/", "zib://bkt/x/y/", "zib://bkt/x/y/z/"}));
  EXPECT_EQ(data["created_count"], 3);
  EXPECT_EQ(data["status"], "succeeded");
  EXPECT_EQ(data["response"]["status_code"], 200) << data.dump();

  const auto puts = cli.requests_of("PUT");
  ASSERT_EQ(puts.size(), 3u);
  std::vector<std::string> keys;
  for (const auto& put : puts) {
    keys.push_back(put.key);
    EXPECT_EQ(header_of(put, "content-type"), "application/x-directory") << put.key;
    // A marker carries no content; its key and content type alone describe it.
    EXPECT_EQ(put.received.body, "") << put.key;
  }
  // The order in which the requests arrived is compared too, so each parent is written before its
  // child.
  EXPECT_EQ(keys, (std::vector<std::string>{"x/", "x/y/", "x/y/z/"}));
  EXPECT_TRUE(printed["request_id"].is_string());
}

TEST(ContainerCommandsE2e, MkdirWithoutParentsWritesTheLastLevelOnly) {
  ObjectCli cli;
  cli.fake.create_bucket("bkt");
  // Runs the other executable, whose label starts with "zib".
  const auto printed = cli.envelope({"mkdir", "zib://bkt/a/b"}, testkit::Executable::ZibCli);
  EXPECT_EQ(printed["command"], "zib mkdir");
  EXPECT_EQ(printed["data"]["created"], nlohmann::json::array({"zib://bkt/a/b/"}));
  EXPECT_EQ(printed["data"]["parents"], false);
  // An empty string means that the marker exists without content, while nullopt means that there
  // is no such object. The missing parent "a/" is therefore not created and not reported as an
  // error.
  EXPECT_EQ(cli.fake.object("bkt", "a/b/"), "");
  EXPECT_EQ(cli.fake.object("bkt", "a/"), std::nullopt);
}

TEST(ContainerCommandsE2e, MkdirRefusesATargetWithoutAFolderBeforeAnyRequest) {
  ObjectCli cli;
  cli.fake.create_bucket("bkt");
  struct Case {
    std::vector<std::string> args;
    std::string message;
    // Cases that name no executable run the first one; one case repeats a refusal through the
    // other.
    testkit::Executable which = testkit::Executable::JovZibCli;
  };
  // An address without a key fails as an address, with or without a closing slash, and a dry run
  // does not soften that. Three slashes get past that check, but they leave no folder name, so the
  // message is a different one.
  const std::vector<Case> cases = {
      {{"mkdir", "zib://bkt"}, "Validation error: invalid ZIB URI 'zib://bkt': expected zib://bucket/key"},
      {{"mkdir", "zib://bkt/"}, "Validation error: invalid ZIB URI 'zib://bkt/': expected zib://bucket/key"},
      {{"mkdir", "zib://bkt", "--dry-run"},
       "Validation error: invalid ZIB URI 'zib://bkt': expected zib://bucket/key"},
      {{"mkdir", "zib://bkt"}, "Validation error: invalid ZIB URI 'zib://bkt': expected zib://bucket/key",
       testkit::Executable::ZibCli},
      {{"mkdir", "zib://bkt///"}, "Validation error: jov-zib mkdir requires a non-empty folder key"},
  };
  for (const auto& c : cases) {
    const auto refused = cli.run(c.args, c.which);
    EXPECT_EQ(refused.exit_code, 6) << c.args[1] << refused.stderr_data;
    EXPECT_EQ(ObjectCli::error_of(refused)["message"], c.message) << c.args[1] << refused.stderr_data;
  }
  // Checked once after the loop: the log is not cleared between the cases, so a PUT from any of
  // them would show here.
  EXPECT_TRUE(cli.requests_of("PUT").empty());
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
