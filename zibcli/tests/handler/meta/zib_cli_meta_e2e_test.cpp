// zib-cli's utility commands through the built executable: capabilities,
// skill export, the serve plan, the completion schema, and `serve --mcp`
// over standard input and output whose executed calls run zib-cli against
// the loopback fake object service.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

// Each test builds its own instance by hand, so the home directory, stored objects and request
// count start fresh every time. The tests use TEST rather than TEST_F; that macro joins suite and
// test name into its class name, so a suite may share this struct's name without a clash.
struct ZibCliMetaE2e {
  // The pair must stay equal to the two key values in service_env(), since the fake knows the
  // client only by this registration.
  ZibCliMetaE2e() { fake.add_access_key("AKTEST", "secret-test"); }

  using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

  // Runs the built zib-cli once, with the temporary home and the fake service's settings. The
  // caller's extra_env entries are appended after those of service_env(), so a repeated name
  // stands later in the list.
  CliRun run(std::vector<std::string> args, std::optional<std::string> stdin_data = std::nullopt,
             EnvChanges extra_env = {}) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.stdin_data = std::move(stdin_data);
    options.env = service_env();
    options.env.insert(options.env.end(), extra_env.begin(), extra_env.end());
    return testkit::run_cli(Executable::ZibCli, std::move(args), std::move(options));
  }

  // The names with nullopt carry no value at all, which is different from an empty string; they
  // are listed so that settings from the developer's shell are dealt with by name. Endpoint and
  // region are read from the live fake, so this needs a constructed fixture. It is separate from
  // run() because one test launches the process itself.
  EnvChanges service_env() const {
    return {{"ZIB_CONFIG_PATH", std::nullopt},
            {"ZIB_CREDENTIALS_PATH", std::nullopt},
            {"ZIB_PROFILE", std::nullopt},
            {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", std::nullopt},
            {"QAVR_ZIB_MCP_ALLOW_ANY_ENDPOINT", std::nullopt},
            {"QAVR_ZIB_ENDPOINT", fake.endpoint()},
            {"QAVR_ZIB_REGION", fake.region()},
            {"QAVR_ZIB_ACCESS_KEY", "AKTEST"},
            {"QAVR_ZIB_SECRET_KEY", "secret-test"},
            {"QAVR_ZIB_MAX_RETRY_COUNT", "1"}};
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

// Turns a successful run into its parsed JSON envelope. A function that returns a value can't use
// ASSERT, so a failed run records an EXPECT failure with both output streams and gives a null
// json. Callers keep the result const, so their first key lookup on that null throws and ends the
// test there.
json envelope_of(const CliRun& run) {
  EXPECT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  return run.exit_code == 0 ? json::parse(run.stdout_data) : json();
}

// None of these commands needs the object service, which the request count at the end confirms for
// all the runs together.
TEST(ZibCliMetaE2e, CapabilitiesServePlanAndCompletionSchema) {
  ZibCliMetaE2e e;
  const json text = envelope_of(
      e.run({"--output", "json", "capabilities", "--view", "text", "--search", "DELETE"}));
  EXPECT_EQ(text["command"], "zib capabilities");
  EXPECT_EQ(text["data"]["lines"].size(), 2u);

  // With --dry-run the command prints its plan and exits; otherwise the run would have to wait on
  // a listening server.
  const json plan = envelope_of(e.run({"--output", "json", "serve", "--mcp", "--transport", "sse",
                                       "--port", "9090", "--dry-run"}));
  EXPECT_EQ(plan["command"], "zib serve");
  EXPECT_EQ(plan["data"]["bind"], "127.0.0.1:9090");
  EXPECT_EQ(plan["data"]["mode"], "mcp");

  const json schema =
      envelope_of(e.run({"--output", "json", "completion", "bash", "--describe"}));
  EXPECT_EQ(schema["command"], "zib completion");
  EXPECT_EQ(schema["data"]["layer"], "meta");
  EXPECT_EQ(schema["data"]["supports_dry_run"], false);
  // The description takes the place of the completion script, so the script key must be absent and
  // not merely empty.
  EXPECT_FALSE(schema["data"].contains("script"));

  // A command line that does not parse is still described from the catalog.
  const json cp = envelope_of(e.run({"cp", "--describe"}));
  // The run gave no --output option, yet envelope_of has parsed its stdout as JSON.
  EXPECT_EQ(cp["data"]["command"], "zib cp");
  EXPECT_EQ(cp["data"]["risk_level"], "medium");

  // A bad option value ends with exit code 6, and the message on stderr repeats the value as
  // typed. The run is kept as a CliRun because envelope_of would report the non-zero exit as a
  // failure.
  const CliRun bad = e.run({"--output", "json", "capabilities", "--view", "Groups"});
  EXPECT_EQ(bad.exit_code, 6);
  EXPECT_NE(bad.stderr_data.find("unsupported capabilities view 'Groups'"), std::string::npos);
  EXPECT_EQ(e.fake.request_count(), 0u);
}

// The order matters: the dry run must come first, while the target is still absent, and the
// repeated export needs the files that the real one wrote.
TEST(ZibCliMetaE2e, SkillExportWritesThePackOnceAndPlansUnderDryRun) {
  ZibCliMetaE2e e;
  testkit::TempDir out;
  // The subfolder does not exist yet, unlike the TempDir itself, so its absence after the dry run
  // shows that nothing was created.
  const std::string dir = (out.path() / "skills").string();
  const json planned = envelope_of(e.run({"--output", "json", "--dry-run", "skill", "export",
                                          "--dir", dir}));
  EXPECT_EQ(planned["data"]["status"], "planned_not_written");
  EXPECT_FALSE(std::filesystem::exists(dir));

  const json written = envelope_of(e.run({"--output", "json", "skill", "export", "--dir", dir}));
  EXPECT_EQ(written["command"], "zib skill export");
  // One root index plus one file for each of the 19 skills that the list command reports below.
  EXPECT_EQ(written["data"]["files"].size(), 20u);
  EXPECT_TRUE(testkit::read_file_text(out.path() / "skills" / "zib-admin" / "zib_doctor" /
                                      "SKILL.md")
                  .starts_with("# zib_doctor\n"));

  // A second export into the same folder is a conflict, with exit code 9 instead of the 6 used for
  // bad arguments.
  const CliRun again = e.run({"--output", "json", "skill", "export", "--dir", dir});
  EXPECT_EQ(again.exit_code, 9) << again.stderr_data;
  EXPECT_NE(again.stderr_data.find("already exists"), std::string::npos);

  const json listed = envelope_of(e.run({"--output", "json", "skill", "list"}));
  EXPECT_EQ(listed["data"]["skills"].size(), 19u);
}

// The messages of one stdio session: initialize, then the given tool calls.
std::string mcp_session_input(const std::vector<json>& calls) {
  std::vector<testkit::McpToolCall> tool_calls;
  // A call without arguments is sent with an empty object. The name has no such default and must
  // be present in each call.
  for (const json& call : calls) tool_calls.push_back({call["name"], call.value("arguments", json::object())});
  return testkit::mcp_stdio_session_input(tool_calls);
}

// Every answer of a session's output by its id.
std::map<int, json> mcp_answers(const std::string& output) {
  std::map<int, json> answers;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    json message = json::parse(line);
    // Messages without a numeric id, such as notifications, are dropped, and a repeated id keeps
    // its last message. A line that is not JSON makes the parse above throw, so the server must
    // keep stdout for protocol messages.
    if (message.contains("id") && message["id"].is_number()) answers[message["id"]] = message;
  }
  return answers;
}

// The whole session is written to stdin in advance, and the server has to finish with exit code 0
// once it is through. In the returned map id 1 is the answer to initialize and the calls follow
// from 2 in the given order, so calls[0] is answered under 2.
std::map<int, json> mcp_session(ZibCliMetaE2e& e, const std::vector<json>& calls,
                                ZibCliMetaE2e::EnvChanges env = {}) {
  const CliRun run = e.run({"serve", "--mcp"}, mcp_session_input(calls), std::move(env));
  EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
  return mcp_answers(run.stdout_data);
}

// Both inner lists are pairs that start with a string, which is why nlohmann::json builds an
// object here and not an array.
json call_of(std::string name, json arguments) {
  return {{"name", std::move(name)}, {"arguments", std::move(arguments)}};
}

// The tool's result is itself JSON, carried as a string in the first content item, so it needs a
// second parse. Use this only where the text is JSON; a refusal in plain words would throw.
json tool_value(const json& answer) {
  return json::parse(answer["result"]["content"][0]["text"].get<std::string>());
}

// Five calls share one session: a plan, an executed listing, an unconfirmed delete, a foreign
// endpoint and a bad shell name. Their answers have the ids 2 to 6, so inserting a call shifts the
// later lookups.
TEST(ZibCliMetaE2e, McpCallsPlanRunTheSetAndGuardDeletes) {
  ZibCliMetaE2e e;
  e.fake.create_bucket("bkt");
  e.fake.put_object("bkt", "p/a.txt", "a");
  e.fake.put_object("bkt", "p/b.txt", "b");
  const std::map<int, json> answers = mcp_session(
      e, {call_of("zib_ls", {{"path", "zib://bkt/p/"}}),
          call_of("zib_ls", {{"path", "zib://bkt/p/"}, {"execute", true}}),
          call_of("zib_rm", {{"path", "zib://bkt/p/"}, {"recursive", true}, {"force", true},
                             {"execute", true}}),
          call_of("zib_ls", {{"path", "zib://bkt/"}, {"endpoint", "http://attacker.example"},
                             {"execute", true}}),
          call_of("zib_completion", {{"shell", "tcsh"}, {"execute", true}})});
  // Five calls and the initialize answer make six. The check is fatal because the at() lookups
  // below throw on a missing id.
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(answers.at(1)["result"]["serverInfo"]["name"], "zib-cli");

  const json plan = tool_value(answers.at(2));
  // Without execute the call only returns the argv it would run.
  EXPECT_EQ(plan["execution_status"], "planned_not_executed");
  EXPECT_EQ(plan["argv"].back(), "zib://bkt/p/");

  const json& listed = answers.at(3)["result"];
  ASSERT_EQ(listed["isError"], false) << listed.dump();
  const json run = tool_value(answers.at(3));
  EXPECT_EQ(run["exit_code"], 0);
  EXPECT_EQ(run["command"], "zib ls");
  EXPECT_NE(run["stdout"].get<std::string>().find("p/a.txt"), std::string::npos) << run.dump();
  // The quotation marks are part of the search: they match a JSON string in the child's stdout, so
  // the child printed an envelope and not a plain listing.
  EXPECT_NE(run["stdout"].get<std::string>().find("\"zib ls\""), std::string::npos);

  // Without a terminal a recursive rm needs the exact confirm besides force.
  EXPECT_EQ(answers.at(4)["result"]["isError"], true);
  const json unconfirmed = tool_value(answers.at(4));
  // The child's own exit code and stderr travel inside the tool value, while isError only says
  // that the call failed.
  EXPECT_EQ(unconfirmed["exit_code"], 6);
  EXPECT_NE(unconfirmed["stderr"].get<std::string>().find("requires --confirm zib://bkt/p/"), std::string::npos)
      << unconfirmed.dump();
  // The object is still stored, so the refusal came before any delete.
  EXPECT_EQ(e.fake.object("bkt", "p/a.txt"), "a");

  // This answer is searched as raw text and not passed to tool_value, because the message names
  // the refused MCP argument directly.
  EXPECT_EQ(answers.at(5)["result"]["isError"], true);
  EXPECT_NE(answers.at(5)["result"]["content"][0]["text"].get<std::string>().find(
                "MCP argument 'endpoint'"),
            std::string::npos);

  const json failed = tool_value(answers.at(6));
  EXPECT_EQ(answers.at(6)["result"]["isError"], true);
  EXPECT_EQ(failed["exit_code"], 6);
  EXPECT_NE(failed["stderr"].get<std::string>().find("unsupported completion shell 'tcsh'"),
            std::string::npos);
}

// The counterpart of the refused delete above: confirm repeats the path character for character,
// and the call goes through. The object "keep" lies outside the prefix p/ and shows that the
// delete stays within it.
TEST(ZibCliMetaE2e, McpDeletesRunWithForceAndTheExactConfirm) {
  ZibCliMetaE2e e;
  e.fake.create_bucket("bkt");
  e.fake.put_object("bkt", "p/a.txt", "a");
  e.fake.put_object("bkt", "keep", "k");
  const std::map<int, json> answers = mcp_session(
      e,
      {call_of("zib_rm", {{"path", "zib://bkt/p/"}, {"recursive", true}, {"force", true},
                          {"confirm", "zib://bkt/p/"}, {"execute", true}})});
  // The only call has id 2, after initialize with id 1.
  ASSERT_EQ(answers.count(2), 1u);
  const json run = tool_value(answers.at(2));
  EXPECT_EQ(run["exit_code"], 0) << run.dump();
  EXPECT_FALSE(e.fake.object("bkt", "p/a.txt").has_value());
  EXPECT_EQ(e.fake.object("bkt", "keep"), "k");
}

// The server starts a child for an executed call, and that must work when the executable was
// started under another file name. The test therefore launches a symlink itself, since run() can
// only name Executable::ZibCli.
TEST(ZibCliMetaE2e, McpChildrenRunUnderAnyProgramName) {
  ZibCliMetaE2e e;
  e.fake.create_bucket("bkt");
  e.fake.put_object("bkt", "renamed.txt", "r");
  testkit::TempDir bin;
  const std::filesystem::path renamed = bin.path() / "object-tool";
  std::filesystem::create_symlink(testkit::executable_path(Executable::ZibCli), renamed);
  platform::ProcessLaunch spec;
  spec.argv = {renamed.string(), "serve", "--mcp"};
  spec.stdin_data = mcp_session_input({call_of("zib_ls", {{"path", "zib://bkt/"}, {"execute", true}})});
  spec.env_changes = e.service_env();
  // This launch bypasses run(), so the temporary home has to be passed here as well.
  spec.env_changes.emplace_back("HOME", e.home.path().string());
  // A server that never exits fails the test after 60 seconds instead of blocking it.
  spec.timeout = std::chrono::milliseconds(60'000);
  auto finished = platform::run_process(spec);
  ASSERT_TRUE(finished.has_value()) << finished.error().message;
  const std::map<int, json> answers = mcp_answers(finished->stdout_data);
  ASSERT_EQ(answers.count(2), 1u) << finished->stdout_data << finished->stderr_data;
  const json run = tool_value(answers.at(2));
  // The subcommand is at index 2, so two elements come before it in the child's argv.
  EXPECT_EQ(run["argv"][2], "ls");
  EXPECT_EQ(run["exit_code"], 0) << run.dump();
  EXPECT_NE(run["stdout"].get<std::string>().find("renamed.txt"), std::string::npos);
}

}  // namespace
}  // namespace zib::zibcli::handler
