/*
 * Exercises the raw API handler through an in-memory stream and checks the three ways a call can
 * end: a refusal, a metadata record or a dry-run plan. Most tests build arguments with api_args,
 * send them through run_api and look at both the outcome and the printed text. The last test calls
 * the request loader directly, where the kind of error is visible without the handler around it.
 */
#include "zibcli/src/handler/meta/zib_cli_api.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

// Compared for equality, so a change of even one word in the handler's refusal has to be repeated
// here.
const std::string kApiRefusal =
    "zib-cli raw API execution is not implemented; use --dry-run to inspect the planned request "
    "or --describe for metadata";

// An omitted request stays unset, which is a different input from an empty string. The mode flags
// keep their defaults, and a test switches on just the one it needs.
jovzib::cli::ApiArgs api_args(std::optional<std::string> request = std::nullopt) {
  jovzib::cli::ApiArgs api;
  api.group = "object";
  api.action = "get";
  api.request = std::move(request);
  return api;
}

struct ApiRun {
  platform::Expected<int, agent::CliError> outcome;
  std::string printed;
};

// The stream is read after the handler has returned, so the text covers the whole run, including
// one that ended in an error.
ApiRun run_api(const agent::GlobalArgs& args, const jovzib::cli::ApiArgs& api) {
  std::ostringstream out;
  auto outcome = run_zib_cli_api(args, api, {out, {}});
  return {std::move(outcome), out.str()};
}

TEST(ZibCliApi, WithoutDryRunOrDescribeItRefusesEvenWithForce) {
  auto api = api_args();
  api.force = true;
  const ApiRun run = run_api({}, api);
  ASSERT_FALSE(run.outcome.has_value());
  EXPECT_EQ(*run.outcome.error().text(), kApiRefusal);
  EXPECT_TRUE(run.printed.empty());
  // A broken contract is reported before the refusal.
  const ApiRun broken = run_api({}, api_args("{nope"));
  ASSERT_FALSE(broken.outcome.has_value());
  EXPECT_TRUE(broken.outcome.error().text()->starts_with("invalid --request JSON: "));
}

// The request text is the same broken JSON that makes the previous test fail, so success here
// shows that describe is answered before the request is parsed.
TEST(ZibCliApi, DescribeNeverReadsTheRequestAndFollowsTheHelpLanguage) {
  auto api = api_args("{nope");
  api.describe = true;
  const ApiRun english = run_api({}, api);
  ASSERT_TRUE(english.outcome.has_value());
  const json record = json::parse(english.printed);
  EXPECT_EQ(record["command"], "zib api object get");
  EXPECT_EQ(record["data"]["description"],
            "Guarded ZIB utility API metadata for object.get; zib-cli executes high-level "
            "workflows only");
  EXPECT_EQ(record["data"]["raw_api_execution_implemented"], false);
  // JSON objects compare without regard to key order, so this pins the set of fields and their
  // values but not their layout.
  EXPECT_EQ(record["data"]["capability"],
            json::parse(R"({"command":"zib api","description":"Guarded API metadata and dry-run planning utility",
                            "group":"utilities","layer":"utilities","risk_level":"low"})"));
  agent::GlobalArgs chinese;
  chinese.documentation_language = "zh";
  const ApiRun zh = run_api(chinese, api);
  ASSERT_TRUE(zh.outcome.has_value());
  EXPECT_EQ(json::parse(zh.printed)["data"]["description"],
            "受保护的 ZIB 工具 API 元数据：object.get；zib-cli 仅执行高层工作流");
}

TEST(ZibCliApi, DryRunPlansWithTheLoadedContract) {
  agent::GlobalArgs dry_run;
  dry_run.dry_run = true;
  const ApiRun without = run_api(dry_run, api_args());
  ASSERT_TRUE(without.outcome.has_value());
  const json plan = json::parse(without.printed)["data"];
  // A request that was not given must still appear in the plan as an explicit null; reading a
  // missing key from a const json object is not allowed.
  EXPECT_TRUE(plan["request"].is_null());
  EXPECT_EQ(plan["status"], "planned_not_executed");
  const ApiRun inline_json = run_api(dry_run, api_args(R"({"k":1})"));
  ASSERT_TRUE(inline_json.outcome.has_value());
  EXPECT_EQ(json::parse(inline_json.printed)["data"]["request"], json({{"k", 1}}));
}

TEST(ZibCliApi, RequestContractsComeFromFilesWithOrWithoutThePrefix) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "req.json", R"({"a":"b"})");
  const std::string path = (dir / "req.json").string();
  EXPECT_EQ(load_zib_cli_api_request(path).value(), json({{"a", "b"}}));
  EXPECT_EQ(load_zib_cli_api_request("file://" + path).value(), json({{"a", "b"}}));
  // A missing file is reported with the same prefix as malformed JSON, while the directory and the
  // undecodable file below carry an I/O error. Code that needs to tell them apart has to ask
  // io_error().
  auto missing = load_zib_cli_api_request("file://" + (dir / "absent.json").string());
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().text()->starts_with("invalid --request JSON: "));
  auto directory = load_zib_cli_api_request(dir.path().string());
  ASSERT_FALSE(directory.has_value());
  EXPECT_NE(directory.error().io_error(), nullptr);
  // The bytes 0xFF and 0xFE cannot occur in valid UTF-8. The file exists and can be opened, yet
  // its content is refused as an I/O error before it counts as bad JSON.
  testkit::write_file_text(dir / "bad.bin", "\xff\xfe");
  auto invalid = load_zib_cli_api_request((dir / "bad.bin").string());
  ASSERT_FALSE(invalid.has_value());
  EXPECT_NE(invalid.error().io_error(), nullptr);
}

}  // namespace
}  // namespace zib::zibcli::handler
