// What a destructive command answers when it cannot run yet, through the
// built executables: the refusal a command's own group gives and the one
// question it asks at a terminal, the risk the drive's config plans carry,
// and zib-cli's MCP server running destructive tools under the same force
// and confirm rules as the other sets.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::gate_answers {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

EnvList clean_env() {
  EnvList env;
  for (const char* name :
       {"ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "KELMOR_PROFILE",
        "KELMOR_CONFIG_PATH", "KELMOR_CREDENTIALS_PATH", "JOV_STORAGE_UNI_LOG",
        "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "QAVR_ZIB_MCP_ALLOW_ANY_ENDPOINT",
        "JOV_ZIB_MCP_ALLOW_ANY_ENDPOINT", "NO_COLOR"}) {
    env.emplace_back(name, std::nullopt);
  }
  return env;
}

// The fake object service with one key, reached by both object sets.
struct ObjectSide {
  ObjectSide() {
    fake.add_access_key("AKGATE", "secret-gate");
    transfers = testkit::add_transfer_routes(fake);
  }

  EnvList env(Executable which) const {
    EnvList env = clean_env();
    const std::string prefix = which == Executable::ZibCli ? "QAVR_ZIB_" : "ZIB_";
    env.emplace_back(prefix + "ENDPOINT", fake.endpoint());
    env.emplace_back(prefix + "REGION", fake.region());
    env.emplace_back(prefix + "ACCESS_KEY", "AKGATE");
    env.emplace_back(prefix + "SECRET_KEY", "secret-gate");
    env.emplace_back(prefix + "MAX_RETRY_COUNT", "0");
    return env;
  }

  testkit::CliRunOptions options(Executable which) const {
    testkit::CliRunOptions options;
    options.env = env(which);
    options.home = home.path();
    return options;
  }

  // Standard input is not a terminal, so nothing can be confirmed by hand.
  CliRun run(Executable which, std::vector<std::string> args) const {
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(which, std::move(args), options(which));
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

std::string error_message(const CliRun& run) {
  const json envelope = json::parse(run.stderr_data, nullptr, false);
  if (!envelope.is_object() || !envelope["error"].is_object()) return run.stderr_data;
  return envelope["error"].value("message", std::string());
}

struct RefusalCase {
  std::vector<std::string> args;
  std::string message;
};

TEST(GateAnswers, AnUnforcedDestructiveActionGetsItsOwnGroupsRefusal) {
  const std::vector<RefusalCase> cases = {
      // The multipart group's guard answers, before the target is read.
      {{"multipart", "abort", "zib://bkt1/k", "--upload-id", "u"},
       "Validation error: jov-zib multipart abort requires --force (or run in an interactive terminal)"},
      {{"multipart", "abort", "not-a-target", "--upload-id", "u"},
       "Validation error: jov-zib multipart abort requires --force (or run in an interactive terminal)"},
      {{"--profile", "", "multipart", "abort", "zib://bkt1/k", "--upload-id", "u"},
       "Validation error: jov-zib multipart abort requires --force (or run in an interactive terminal)"},
      // An advanced group names the resource its operation acts on.
      {{"accelerator", "unbind-bucket", "--accelerator-id", "acc1", "--bucket-name", "bkt1", "--name", "acc1"},
       "Validation error: destructive command 'jov-zib accelerator unbind-bucket' for 'acc1' requires --force "
       "(or --yes in interactive shell)"},
      // Critical deletes: the object and bucket groups ask for --confirm too.
      {{"object", "delete", "zib://bkt1/k"},
       "Validation error: critical delete command 'jov-zib object delete' for 'zib://bkt1/k' requires --force and "
       "--confirm zib://bkt1/k in non-interactive execution"},
      {{"bucket", "delete", "zib://bkt1"},
       "Validation error: critical delete command 'jov-zib bucket delete' for 'zib://bkt1' requires --force and "
       "--confirm zib://bkt1 in non-interactive execution"},
      // High-risk writes that delete nothing: their groups name the target.
      {{"acl", "set", "zib://bkt1", "--acl", "private"},
       "Validation error: destructive command 'jov-zib acl set' for 'bkt1' requires --force (or --yes in "
       "interactive shell)"},
      {{"object", "set-retention", "zib://bkt1/k", "--mode", "GOVERNANCE", "--retain-until-date",
        "2030-01-01T00:00:00Z"},
       "Validation error: destructive command 'jov-zib object set-retention' for 'zib://bkt1/k' requires --force "
       "(or --yes in interactive shell)"},
  };
  for (const RefusalCase& c : cases) {
    ObjectSide side;
    std::string name;
    for (const std::string& arg : c.args) name += " " + arg;
    const CliRun run = side.run(Executable::JovZibCli, c.args);
    EXPECT_EQ(run.exit_code, 6) << name << "\n" << run.stderr_data;
    EXPECT_EQ(error_message(run), c.message) << name;
    EXPECT_EQ(side.fake.request_count(), 0u) << name;
  }
}

TEST(GateAnswers, AForcedAbortDiscardsTheUpload) {
  ObjectSide side;
  side.fake.create_bucket("bkt1");
  const std::string upload = side.fake.create_upload("bkt1", "k");
  const CliRun run =
      side.run(Executable::JovZibCli, {"multipart", "abort", "zib://bkt1/k", "--upload-id", upload, "--force"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
  EXPECT_EQ(json::parse(run.stdout_data)["command"], "jov-zib multipart abort");
  bool aborted = false;
  for (const testkit::ObjectRequest& request : side.fake.requests()) {
    if (request.received.method != "DELETE" || request.key != "k") continue;
    for (const auto& [name, value] : request.query) aborted = aborted || (name == "uploadId" && value == upload);
  }
  EXPECT_TRUE(aborted);
}

// At a terminal the group asks once, and only a yes sends the abort.
TEST(GateAnswers, AnAbortAtATerminalIsAskedForOnce) {
  struct Case {
    std::string typed;
    int exit_code;
    bool aborted;
  };
  for (const Case& c : {Case{"yes\n", 0, true}, Case{"no\n", 6, false}}) {
    ObjectSide side;
    side.fake.create_bucket("bkt1");
    const std::string upload = side.fake.create_upload("bkt1", "k");
    testkit::TerminalRunOptions options;
    options.env = side.env(Executable::JovZibCli);
    options.env.emplace_back("HOME", side.home.path().string());
    options.env.emplace_back("NO_COLOR", "1");
    options.stdout_on_terminal = false;
    options.keyboard = c.typed;
    const testkit::TerminalRun run =
        testkit::run_on_terminal(testkit::executable_path(Executable::JovZibCli),
                                 {"--output", "json", "multipart", "abort", "zib://bkt1/k", "--upload-id", upload},
                                 options);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.typed << run.terminal;
    const std::string question = "destructive command 'jov-zib multipart abort' targeting 'zib://bkt1/k'";
    const std::size_t asked = run.terminal.find(question);
    ASSERT_NE(asked, std::string::npos) << run.terminal;
    EXPECT_EQ(run.terminal.find(question, asked + 1), std::string::npos) << "asked twice:\n" << run.terminal;
    bool aborted = false;
    for (const testkit::ObjectRequest& request : side.fake.requests()) {
      aborted = aborted || request.received.method == "DELETE";
    }
    EXPECT_EQ(aborted, c.aborted) << c.typed;
  }
}

// Every group that owns a high-risk action asks for it once at a terminal,
// naming the target --confirm would repeat, and a "no" sends nothing.
TEST(GateAnswers, EveryGuardedGroupAsksOnceAtATerminal) {
  struct Case {
    std::vector<std::string> args;
    std::string question;
  };
  const std::vector<Case> cases = {
      {{"bucket", "delete", "zib://bkt1"}, "destructive command 'jov-zib bucket delete' targeting 'zib://bkt1'"},
      {{"object", "delete", "zib://bkt1/k"}, "destructive command 'jov-zib object delete' targeting 'zib://bkt1/k'"},
      {{"object", "set-retention", "zib://bkt1/k", "--mode", "COMPLIANCE", "--retain-until-date",
        "2030-01-01T00:00:00Z"},
       "destructive command 'jov-zib object set-retention' targeting 'zib://bkt1/k'"},
      {{"acl", "set", "zib://bkt1", "--acl", "private"}, "destructive command 'jov-zib acl set' targeting 'bkt1'"},
  };
  for (const Case& c : cases) {
    ObjectSide side;
    side.fake.create_bucket("bkt1");
    side.fake.put_object("bkt1", "k", "x");
    const std::size_t before = side.fake.request_count();
    testkit::TerminalRunOptions options;
    options.env = side.env(Executable::JovZibCli);
    options.env.emplace_back("HOME", side.home.path().string());
    options.env.emplace_back("NO_COLOR", "1");
    options.stdout_on_terminal = false;
    options.keyboard = "no\n";
    std::vector<std::string> args = {"--output", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testkit::TerminalRun run =
        testkit::run_on_terminal(testkit::executable_path(Executable::JovZibCli), args, options);
    EXPECT_EQ(run.exit_code, 6) << c.question << "\n" << run.terminal;
    const std::size_t asked = run.terminal.find(c.question);
    ASSERT_NE(asked, std::string::npos) << run.terminal;
    EXPECT_EQ(run.terminal.find(c.question, asked + 1), std::string::npos) << "asked twice:\n" << run.terminal;
    EXPECT_EQ(side.fake.request_count(), before) << c.question;
    EXPECT_TRUE(side.fake.has_bucket("bkt1")) << c.question;
  }
}

TEST(GateAnswers, DriveConfigPlansAreLowRisk) {
  const std::vector<std::vector<std::string>> cases = {
      {"config", "init"}, {"config", "show"}, {"config", "set", "region", "cn-test"}};
  for (const std::vector<std::string>& words : cases) {
    testkit::TempDir home;
    testkit::CliRunOptions options;
    options.env = clean_env();
    options.home = home.path();
    std::vector<std::string> args = {"--output", "json", "--dry-run"};
    args.insert(args.end(), words.begin(), words.end());
    const CliRun run = testkit::run_cli(Executable::JovKelmorCli, args, options);
    ASSERT_EQ(run.exit_code, 0) << words[1] << "\n" << run.stderr_data;
    const json plan = json::parse(run.stdout_data);
    EXPECT_EQ(plan["command"], "jov-kelmor config " + words[1]);
    EXPECT_EQ(plan["data"]["impact"]["risk_level"], "low") << words[1];
  }
}

// One executed call of a destructive tool and what it must leave behind.
struct McpCase {
  Executable server;
  std::string tool;
  json arguments;
  int exit_code = 0;
  std::string stderr_has;  // for a refused call
  bool a_left = false;     // zib://bkt/p/a.txt still there afterwards
  bool copied = false;     // zib://bkt/q/a.txt written (zib://bkt/q/b.txt is there from the start)
};

json tool_value(const json& result) {
  if (!result.is_object() || !result["content"].is_array() || result["content"].empty()) return json();
  return json::parse(result["content"][0].value("text", std::string()), nullptr, false);
}

TEST(GateAnswers, McpServersOfBothObjectSetsRunDestructiveToolsWithForceAndConfirm) {
  const json rm = {{"path", "zib://bkt/p/"}, {"recursive", true}, {"execute", true}};
  json rm_forced = rm;
  rm_forced["force"] = true;
  json rm_confirmed = rm_forced;
  rm_confirmed["confirm"] = "zib://bkt/p/";
  const json mv = {{"source", "zib://bkt/p/a.txt"}, {"destination", "zib://bkt/q/a.txt"}, {"force", true},
                   {"confirm", "zib://bkt/p/a.txt"}, {"execute", true}};
  const json sync = {{"source", "zib://bkt/q/"},     {"destination", "zib://bkt/p/"}, {"delete", true},
                     {"force", true},                {"confirm", "zib://bkt/p/"}, {"execute", true}};
  const std::vector<McpCase> cases = {
      {Executable::ZibCli, "zib_rm", rm, 6, "requires --force", true},
      {Executable::ZibCli, "zib_rm", rm_forced, 6, "requires --confirm zib://bkt/p/", true},
      {Executable::ZibCli, "zib_rm", rm_confirmed, 0, "", false},
      {Executable::ZibCli, "zib_mv", mv, 0, "", false, true},
      {Executable::ZibCli, "zib_sync", sync, 0, "", false},
      {Executable::JovZibCli, "jov_zib_rm", rm, 6, "requires --force", true},
      {Executable::JovZibCli, "jov_zib_rm", rm_confirmed, 0, "", false},
  };
  for (const McpCase& c : cases) {
    ObjectSide side;
    side.fake.create_bucket("bkt");
    side.fake.put_object("bkt", "p/a.txt", "a");
    side.fake.put_object("bkt", "q/b.txt", "b");
    const std::string name = c.tool + " " + c.arguments.dump();
    const testkit::McpStdioSession session =
        testkit::run_mcp_stdio_session(c.server, {{c.tool, c.arguments}}, side.options(c.server));
    EXPECT_EQ(session.server.exit_code, 0) << name << "\n" << session.server.stderr_data;
    ASSERT_EQ(session.results.size(), 1u);
    const json run = tool_value(session.results[0]);
    ASSERT_TRUE(run.is_object()) << name << "\n" << session.results[0].dump();
    EXPECT_EQ(run["exit_code"], c.exit_code) << name << "\n" << run.value("stderr", std::string());
    EXPECT_EQ(session.results[0]["isError"], c.exit_code != 0) << name;
    if (!c.stderr_has.empty()) {
      EXPECT_NE(run.value("stderr", std::string()).find(c.stderr_has), std::string::npos) << name << "\n"
                                                                                           << run.dump();
    }
    EXPECT_EQ(side.fake.object("bkt", "p/a.txt").has_value(), c.a_left) << name;
    if (c.copied) { EXPECT_EQ(side.fake.object("bkt", "q/a.txt"), "a") << name; }
    if (c.tool.ends_with("_sync") && c.exit_code == 0) { EXPECT_EQ(side.fake.object("bkt", "p/b.txt"), "b") << name; }
  }
}

}  // namespace
}  // namespace zib::uni::gate_answers
