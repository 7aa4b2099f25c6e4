// An advanced action's --query through the built executable against the
// loopback fake object service: its values are request query pairs and
// nothing else, while the global --query before the action filters the
// printed envelope.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::advanced {
namespace {

using testkit::CliRun;
using testkit::Executable;

// Gives each test its own fake service, with one access key and one bucket, and a temporary home
// for the executable. A test calls run with a command line, then reads exit code, stdout and
// stderr from the CliRun, and asks the fake what reached it. The fake keeps its requests across
// runs of the same fixture, so request counts cover every run made so far in that test. Refusals
// must leave that count at zero, while accepted lines are judged by the decoded query of the
// single request sent.
struct E2e {
  E2e() {
    fake.add_access_key("AKQUERY", "secret-query");
    fake.create_bucket("bkt");
    // One canned JSON answer serves the GETs on the bucket, so the tests depend on what was sent
    // and not on what came back.
    fake.on("GET", "/bkt/?", [](const testkit::ObjectRequest&) {
      testkit::ObjectReply reply;
      reply.status = 200;
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = R"({"Template":"t"})";
      return reply;
    });
  }

  // The key pair here must match the one registered in the constructor. The 60 seconds bound a run
  // that hangs.
  CliRun run(std::vector<std::string> args) const {
    return testkit::run_json(Executable::JovZibCli, std::move(args),
                             testkit::service_env(Executable::JovZibCli,
                                                  {fake.endpoint(), fake.region(), "AKQUERY", "secret-query"}, "1"),
                             home.path(), std::chrono::seconds(60));
  }

  // The decoded query of the only request the fake received.
  std::multimap<std::string, std::string> sent_query() const {
    const auto requests = fake.requests();
    EXPECT_EQ(requests.size(), 1u);
    std::multimap<std::string, std::string> query;
    // The emptiness check keeps back() valid, because the EXPECT above records a failure but does
    // not stop the function.
    if (!requests.empty()) query.insert(requests.back().query.begin(), requests.back().query.end());
    return query;
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

TEST(AdvancedQueryE2e, AValueWithoutAnEqualsSignIsRefusedBeforeAnyRequest) {
  E2e e;
  // The three lines cover a dry run, a real run, and a good pair followed by a bad one. The last
  // shows that one bad value refuses the whole command, even when it would be a valid output
  // filter.
  for (const std::vector<std::string>& line : {
           std::vector<std::string>{"object-set", "get", "--bucket", "bkt", "--query", "nokv", "--dry-run"},
           std::vector<std::string>{"object-set", "get", "--bucket", "bkt", "--query", "nokv"},
           std::vector<std::string>{"data-process", "get-template", "--bucket", "bkt", "--tag", "T", "--query",
                                    "a=1", "--query", "data.dry_run"},
       }) {
    const CliRun run = e.run(line);
    EXPECT_EQ(run.exit_code, 6) << line[0] << " " << line[1] << run.stdout_data << run.stderr_data;
    // The rejected value is the last word, or the one before a trailing --dry-run. For the first
    // line that is index 7 - 2 = 5, nokv; for the third it is index 10 - 1 = 9, data.dry_run.
    const std::string& bad = line[line.size() - (line.back() == "--dry-run" ? 2 : 1)];
    // With exceptions turned off, text that is not JSON gives a discarded value, which the
    // is_object check then reports together with the raw output.
    const auto printed = nlohmann::json::parse(run.stderr_data, nullptr, false);
    ASSERT_TRUE(printed.is_object()) << run.stdout_data << run.stderr_data;
    EXPECT_NE(printed.dump().find("--query expects k=v, got '" + bad + "'"), std::string::npos) << printed.dump();
  }
  // Checked after the loop, so it covers all three runs at once.
  EXPECT_EQ(e.fake.request_count(), 0u);
}

TEST(AdvancedQueryE2e, PairsSplitAtTheirFirstEqualsSignAndReachTheRequest) {
  E2e e;
  const CliRun run = e.run({"data-process", "get-template", "--bucket", "bkt", "--tag", "Transcode", "--query",
                            "tag=Watermark", "--query", "a==b", "--query", "=v", "--query", "c=1,d=2"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  const auto query = e.sent_query();
  // --tag Transcode and --query tag=Watermark name the same item; the pair replaces the option's
  // value and does not add a second tag.
  EXPECT_EQ(query.count("tag"), 1u);
  EXPECT_EQ(query.find("tag")->second, "Watermark");
  ASSERT_EQ(query.count("a"), 1u);
  EXPECT_EQ(query.find("a")->second, "=b");
  ASSERT_EQ(query.count(""), 1u);
  EXPECT_EQ(query.find("")->second, "v");
  ASSERT_EQ(query.count("c"), 1u);
  // A comma does not separate pairs: c=1,d=2 is one item whose value is everything after the first
  // equals sign.
  EXPECT_EQ(query.find("c")->second, "1,d=2");
  // The printed envelope is not filtered.
  const auto printed = nlohmann::json::parse(run.stdout_data, nullptr, false);
  ASSERT_TRUE(printed.is_object()) << run.stdout_data;
  EXPECT_TRUE(printed.contains("data")) << run.stdout_data;
}

TEST(AdvancedQueryE2e, TheGlobalQueryBeforeTheActionFiltersTheOutputOnly) {
  E2e e;
  const CliRun run = e.run({"--query", "data.dry_run", "object-set", "get", "--bucket", "bkt", "--dry-run"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  // The filter picks a single JSON value out of the envelope, so stdout is just that value and a
  // newline.
  EXPECT_EQ(run.stdout_data, "true\n");

  // Here the filter stands between the group and the action, which still counts as before the
  // action.
  const CliRun sent = e.run({"data-process", "--query", "command", "get-template", "--bucket", "bkt", "--tag", "T"});
  ASSERT_EQ(sent.exit_code, 0) << sent.stdout_data << sent.stderr_data;
  EXPECT_EQ(sent.stdout_data, "\"jov-zib data-process get-template\"\n");
  // sent_query expects exactly one request in total, which holds only because the earlier run was
  // a dry run and sent nothing.
  const auto query = e.sent_query();
  EXPECT_EQ(query.count("command"), 0u);
  EXPECT_EQ(query.count("data.dry_run"), 0u);
}

// The action's help says where the output filter goes, in both languages.
TEST(AdvancedQueryE2e, TheActionsHelpSaysTheGlobalQueryGoesBeforeTheAction) {
  E2e e;
  struct Case {
    std::vector<std::string> line;
    std::string text;
  };
  for (const Case& c : {Case{{"object-set", "get", "--help"},
                             "in k=v form; the output filter is the global --query, given before the action"},
                        Case{{"object-set", "get", "--help", "--language", "zh"},
                             "格式为 k=v；输出过滤表达式用全局 --query，写在操作名之前"}}) {
    const CliRun run = e.run(c.line);
    EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
    EXPECT_NE(run.stdout_data.find(c.text), std::string::npos) << run.stdout_data;
    // The help must not offer the action's own --query as an output filter, since such values are
    // refused.
    EXPECT_EQ(run.stdout_data.find("any other value is the output filter"), std::string::npos);
  }
}

}  // namespace
}  // namespace zib::jovzib::advanced
