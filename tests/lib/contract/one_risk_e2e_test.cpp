// One risk per command: every leaf's describe record, its capabilities
// row, its destructive flag, its dry-run impact, its MCP hint and its guard
// say the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/registry/registry_guards.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

// The output of a successful run, or null.
json json_of(const testkit::CliRun& run) {
  if (run.exit_code != 0) return nullptr;
  return json::parse(run.stdout_data, nullptr, false);
}

// The capabilities rows of a set by command.
std::map<std::string, json> capability_rows_by_command(testkit::Executable executable) {
  testkit::CliRun run = shared_run(executable, {"capabilities", "--view", "full", "-o", "json"});
  std::map<std::string, json> rows;
  json envelope = json::parse(run.stdout_data, nullptr, false);
  if (!envelope.is_object()) return rows;
  for (const json& row : envelope["data"]["capabilities"]) rows[row.value("command", "")] = row;
  return rows;
}

// A command's capabilities row, or the row of the command above it when
// the set lists it only as a whole ("zib config" for "zib config set").
const json* row_for(const std::map<std::string, json>& rows, std::string label) {
  while (true) {
    if (auto found = rows.find(label); found != rows.end()) return &found->second;
    const std::size_t last = label.rfind(' ');
    if (last == std::string::npos || label.find(' ') == last) return nullptr;
    label.resize(last);
  }
}

bool high_or_critical(const std::string& risk) { return risk == "high" || risk == "critical"; }

// The config actions of the compatibility and drive sets plan from their
// words alone (set with a key and a value).
std::optional<std::vector<std::string>> config_dry_run_line(const Leaf& leaf) {
  if (leaf.words.size() != 2 || leaf.words[0] != "config") return std::nullopt;
  std::vector<std::string> args = leaf.words;
  if (leaf.words[1] == "set") args.insert(args.end(), {"region", "r1"});
  args.insert(args.end(), {"--dry-run", "-o", "json"});
  return args;
}

// A dry-run line for the leaves whose plan needs no more than a target.
std::optional<std::vector<std::string>> dry_run_line(const Leaf& leaf) {
  if (leaf.executable != testkit::Executable::JovZibCli) return config_dry_run_line(leaf);
  if (leaf.words.size() != 2) return std::nullopt;
  std::vector<std::string> args = leaf.words;
  if (is_advanced_group(leaf.words[0])) {
    args.insert(args.end(), every_advanced_value().begin(), every_advanced_value().end());
  } else {
    const bool keyed = leaf.words[0] == "object" || leaf.words[0] == "multipart" || leaf.words[0] == "turbo";
    args.push_back(keyed ? "zib://bkt/k" : "zib://bkt");
  }
  args.insert(args.end(), {"--dry-run", "-o", "json"});
  return args;
}

TEST(OneRisk, DescribeCapabilitiesDryRunAndGuardAgree) {
  const std::map<testkit::Executable, std::map<std::string, json>> rows = {
      {testkit::Executable::ZibCli, capability_rows_by_command(testkit::Executable::ZibCli)},
      {testkit::Executable::JovZibCli, capability_rows_by_command(testkit::Executable::JovZibCli)},
      {testkit::Executable::JovKelmorCli, capability_rows_by_command(testkit::Executable::JovKelmorCli)}};
  std::mutex mutex;
  std::size_t planned = 0;
  std::size_t config_planned = 0;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    const std::string name = leaf_name(leaf);
    std::vector<std::string> args = leaf.words;
    args.insert(args.end(), {"--describe", "-o", "json"});
    // `zib ls` refuses a line without a target before it describes itself.
    if (leaf.executable == testkit::Executable::ZibCli && leaf.words == std::vector<std::string>{"ls"}) return;
    const json described = json_of(shared_run(leaf.executable, args));
    ASSERT_TRUE(described.is_object()) << name;
    const json* row = row_for(rows.at(leaf.executable), command_label(leaf));
    std::string risk = described["data"].value("risk_level", "");
    // The drive config actions describe themselves without a risk: their
    // row is the config command's.
    if (risk.empty()) {
      if (row == nullptr) return;
      risk = row->value("risk_level", "");
    }
    ASSERT_NE(row, nullptr) << name << " has no capabilities row";
    EXPECT_EQ(row->value("risk_level", ""), risk) << name << ": capabilities and describe";
    EXPECT_EQ(row->value("destructive", false), high_or_critical(risk)) << name << ": destructive flag";
    if (high_or_critical(risk)) { EXPECT_TRUE(row->value("supports_force", false)) << name << ": takes --force"; }
    if (leaf.executable == testkit::Executable::JovZibCli) {
      const bool stopped = !jovzib::registry::enforce_registry_guards(command_label(leaf), false, false);
      EXPECT_EQ(stopped, high_or_critical(risk)) << name << ": the guard";
    }
    if (auto line = dry_run_line(leaf)) {
      const json plan = json_of(shared_run(leaf.executable, *line, RunSetting::Planning));
      if (!plan.is_object() || !plan["data"].contains("impact")) return;  // wants more than a target
      EXPECT_EQ(plan["data"]["impact"].value("risk_level", ""), risk)
          << name << ": dry-run impact";
      std::lock_guard lock(mutex);
      ++(leaf.executable == testkit::Executable::JovZibCli ? planned : config_planned);
    }
  });
  // Most of the object-storage low-level actions plan from a target alone,
  // and the config actions of the other two sets plan from their words.
  EXPECT_GT(planned, 150u);
  EXPECT_EQ(config_planned, 6u);
}

// One invocation of a high-level command of the compatibility or drive set,
// with the targets it needs to get as far as its guard.
struct Invocation {
  testkit::Executable executable;
  std::vector<std::string> args;
  // The invocation is of high or critical risk: mv (its source), rm and del
  // always; sync only with --delete; nothing else.
  bool high_risk = false;
};

std::vector<Invocation> high_level_invocations() {
  using E = testkit::Executable;
  const std::string o = "zib://bkt/a.txt";
  const std::string d = "kelmor://i1/s1/a.txt";
  return {
      {E::ZibCli, {"cp", "a.txt", o}},
      {E::ZibCli, {"mv", o, "zib://bkt/b.txt"}, true},
      {E::ZibCli, {"sync", "dir", "zib://bkt/dir/"}},
      {E::ZibCli, {"sync", "dir", "zib://bkt/dir/", "--delete"}, true},
      {E::ZibCli, {"mkdir", "zib://bkt/p/"}},
      {E::ZibCli, {"rm", o}, true},
      {E::ZibCli, {"ls", "zib://bkt/"}},
      {E::ZibCli, {"stat", o}},
      {E::ZibCli, {"du", "zib://bkt/p/"}},
      {E::ZibCli, {"find", "zib://bkt/"}},
      {E::ZibCli, {"cat", o}},
      {E::ZibCli, {"put", o}},
      {E::ZibCli, {"presign", o}},
      {E::JovKelmorCli, {"cp", "a.txt", d}},
      {E::JovKelmorCli, {"mv", d, "kelmor://i1/s1/b.txt"}, true},
      {E::JovKelmorCli, {"sync", "dir", "kelmor://i1/s1/dir"}},
      {E::JovKelmorCli, {"sync", "dir", "kelmor://i1/s1/dir", "--delete"}, true},
      {E::JovKelmorCli, {"crt", "kelmor://i1"}},
      {E::JovKelmorCli, {"del", "kelmor://i1"}, true},
      {E::JovKelmorCli, {"rm", d}, true},
      {E::JovKelmorCli, {"ls", "kelmor://i1/s1/"}},
      {E::JovKelmorCli, {"stat", d}},
      {E::JovKelmorCli, {"du", "kelmor://i1/s1/dir"}},
      {E::JovKelmorCli, {"find", "kelmor://i1/s1/"}},
      {E::JovKelmorCli, {"cat", d}},
      {E::JovKelmorCli, {"put", d}},
      {E::JovKelmorCli, {"mkdir", "kelmor://i1/s1/dir/"}},
  };
}

std::string invocation_name(const Invocation& invocation) {
  std::string name(testkit::executable_name(invocation.executable));
  for (const std::string& arg : invocation.args) name += " " + arg;
  return name;
}

// The guard of the compatibility and drive high-level commands follows the
// one rule: an invocation is refused without --force outside a terminal
// exactly when its own risk is high or critical, and then its command's row
// is destructive. Runs have no configuration, so a command the guard lets
// through stops at the missing configuration, before any connection. The
// describe record of the same invocation carries the row's risk (the
// highest of the command's invocations), and its dry-run plan asks for
// --force exactly when it is guarded.
TEST(OneRisk, TheGuardAndThePlanFollowTheRowAndTheInvocation) {
  const std::map<testkit::Executable, std::map<std::string, json>> rows = {
      {testkit::Executable::ZibCli, capability_rows_by_command(testkit::Executable::ZibCli)},
      {testkit::Executable::JovKelmorCli, capability_rows_by_command(testkit::Executable::JovKelmorCli)}};
  testkit::TempDir scratch;
  std::ofstream(scratch.path() / "a.txt") << "a";
  std::filesystem::create_directories(scratch.path() / "dir");
  std::ofstream(scratch.path() / "dir" / "f.txt") << "f";
  const std::vector<Invocation> invocations = high_level_invocations();
  std::set<std::string> destructive_rows;
  for (const Invocation& invocation : invocations) {
    const std::string name = invocation_name(invocation);
    const Leaf leaf{invocation.executable, {invocation.args.front()}};
    const json* row = row_for(rows.at(invocation.executable), command_label(leaf));
    ASSERT_NE(row, nullptr) << name;
    const bool destructive = row->value("destructive", false);
    if (destructive) destructive_rows.insert(command_label(leaf));
    const bool guarded = invocation.high_risk;
    // A command with a high-risk invocation is destructive.
    if (guarded) { EXPECT_TRUE(destructive) << name << ": the row of a high-risk invocation"; }

    testkit::CliRunOptions options = clean_run_options();
    options.working_directory = scratch.path();
    std::vector<std::string> args = invocation.args;
    args.insert(args.end(), {"-o", "json"});
    const testkit::CliRun run = testkit::run_cli(invocation.executable, args, options);
    const bool refused = run.exit_code == 6 && run.stderr_data.find("requires --force") != std::string::npos;
    EXPECT_EQ(refused, guarded) << name << ": the guard (exit " << run.exit_code << ")\n" << run.stderr_data;
    if (refused) {
      // The refusal names the command as the running set spells it.
      EXPECT_NE(run.stderr_data.find("'" + command_label(leaf)), std::string::npos) << name << "\n" << run.stderr_data;
    }

    // Described with its targets, the command keeps its one risk.
    std::vector<std::string> describe_args = invocation.args;
    describe_args.insert(describe_args.end(), {"--describe", "-o", "json"});
    const json described = json_of(testkit::run_cli(leaf.executable, describe_args, options));
    ASSERT_TRUE(described.is_object()) << name << ": describe";
    EXPECT_EQ(described["data"].value("risk_level", ""), row->value("risk_level", "")) << name << ": describe";

    testkit::CliRunOptions planning = planning_options();
    planning.working_directory = scratch.path();
    args.push_back("--dry-run");
    const testkit::CliRun planned = testkit::run_cli(invocation.executable, args, planning);
    ASSERT_EQ(planned.exit_code, 0) << name << ": the plan\n" << planned.stderr_data;
    const json plan = json::parse(planned.stdout_data, nullptr, false)["data"];
    const json& summary = plan["summary"];
    bool plans_force = summary.value("requires_force", false);
    for (const json& step : plan.value("request_plan", json::array())) {
      if (step.is_object()) plans_force = plans_force || step.value("requires_force", false);
    }
    EXPECT_EQ(plans_force, guarded) << name << ": the plan's requires_force";
    if (plan.contains("impact")) {
      EXPECT_EQ(high_or_critical(plan["impact"].value("risk_level", "")), guarded) << name << ": impact";
    }
  }
  // The rows that say destructive are exactly those of the commands with a
  // high-risk invocation.
  EXPECT_EQ(destructive_rows,
            (std::set<std::string>{"zib mv", "zib sync", "zib rm", "jov-kelmor mv",
                                   "jov-kelmor sync", "jov-kelmor del", "jov-kelmor rm"}));
}

// An MCP client's destructive hint follows the row's risk: high and critical
// tools are marked destructive.
std::map<std::string, bool> mcp_destructive_hints(testkit::Executable executable) {
  testkit::CliRunOptions options = clean_run_options();
  options.stdin_data =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05",)"
      R"("capabilities":{},"clientInfo":{"name":"one-risk","version":"1"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"
      "\n";
  const testkit::CliRun run = testkit::run_cli(executable, {"serve", "--mcp"}, options);
  std::map<std::string, bool> hints;
  std::istringstream lines(run.stdout_data);
  for (std::string line; std::getline(lines, line);) {
    const json message = json::parse(line, nullptr, false);
    if (!message.is_object() || message.value("id", 0) != 2) continue;
    for (const json& tool : message["result"]["tools"]) {
      hints[tool.value("name", "")] = tool["annotations"].value("destructiveHint", false);
    }
  }
  return hints;
}

TEST(OneRisk, McpDestructiveHintsFollowTheRowsRisk) {
  for (testkit::Executable executable : {testkit::Executable::ZibCli, testkit::Executable::JovKelmorCli}) {
    const std::map<std::string, bool> hints = mcp_destructive_hints(executable);
    const std::map<std::string, json> rows = capability_rows_by_command(executable);
    std::size_t covered = 0;
    for (const auto& [command, row] : rows) {
      std::string tool = command;
      std::replace(tool.begin(), tool.end(), ' ', '_');
      std::replace(tool.begin(), tool.end(), '-', '_');
      // A group that runs only with a subcommand (config, skill) is offered
      // as one tool per subcommand, each with the group's risk.
      std::vector<std::string> offered;
      for (const auto& [name, hint] : hints) {
        if (name == tool || name.starts_with(tool + "_")) {
          offered.push_back(name);
        }
      }
      ASSERT_FALSE(offered.empty()) << tool;
      for (const std::string& name : offered) {
        EXPECT_EQ(hints.at(name), high_or_critical(row.value("risk_level", ""))) << name;
      }
      covered += offered.size();
    }
    EXPECT_EQ(covered, hints.size()) << testkit::executable_name(executable);
  }
}

}  // namespace
}  // namespace zib::uni::contract
