// One rule for destructive commands: a command whose risk is high or
// critical is destructive, takes --force, and its high-risk invocations run
// only with it. Every row of the three sets, the parser of every such
// command, the doctor and the guard of every high-risk low-level action say
// so.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/destructive_risk.hpp"
#include "leaf_walk.hpp"
#include "lib/umbrella_cli.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;
using testkit::Executable;

// Runs the check on hand-made rows, without any program. Each row gives a command, its risk,
// whether it is destructive and whether it takes --force. The rule is one-sided about the option:
// a medium command may take --force, but must not be marked destructive. The expected names come
// back in the order of the rows.
TEST(ForceRule, TheCheckFindsEveryRowThatBreaksTheRule) {
  const std::vector<agent::ForceRuleRow> rows = {
      {"ok high", "high", true, true},
      {"ok low", "low", false, false},
      {"ok medium with force", "medium", false, true},
      {"high without force", "high", true, false},
      {"critical not destructive", "critical", false, true},
      {"medium destructive", "medium", true, true},
      {"ok critical", "critical", true, true},
  };
  EXPECT_EQ(agent::force_rule_violations(rows),
            (std::vector<std::string>{"high without force", "critical not destructive", "medium destructive"}));
  EXPECT_TRUE(agent::force_rule_violations({}).empty());
}

// Parsing does not throw: output that is not JSON gives a discarded value, for which is_object()
// is false. Callers test that before they read members.
json clean_json(Executable executable, const std::vector<std::string>& args) {
  return json::parse(shared_run(executable, args).stdout_data, nullptr, false);
}

// Output that is not a JSON object gives an empty list, so a caller that loops over the rows must
// check for emptiness itself or it would pass without checking anything.
std::vector<json> capability_row_list(Executable executable) {
  const json envelope = clean_json(executable, {"capabilities", "--view", "full", "-o", "json"});
  std::vector<json> rows;
  if (envelope.is_object()) {
    for (const json& row : envelope["data"]["capabilities"]) rows.push_back(row);
  }
  return rows;
}

// Looks at the parser's own argument definitions, not at the capability row, so that the test can
// hold one against the other.
bool takes_force(const platform::cli::CommandDef& command) {
  return std::any_of(command.args().begin(), command.args().end(),
                     [](const platform::cli::ArgDef& arg) { return arg.answers_to_long("force"); });
}

// Compares three accounts of the same commands: the capability rows each executable prints, the
// parser built in this process, and the doctor's audit. A change to a command's risk or options
// has to reach all of them.
TEST(ForceRule, EveryDestructiveRowTakesForceAndTheDoctorAgrees) {
  const platform::cli::CommandDef root = build_umbrella_command();
  for (Executable executable : {Executable::ZibCli, Executable::JovZibCli, Executable::JovKelmorCli}) {
    const std::vector<json> rows = capability_row_list(executable);
    ASSERT_FALSE(rows.empty()) << set_word(executable);
    std::size_t destructive = 0;
    for (const json& row : rows) {
      const std::string command = row.value("command", "");
      const bool high = agent::is_destructive_risk(row.value("risk_level", ""));
      // Checks both directions. A row without the member counts as not destructive, so a low-risk
      // row may leave it out and a high-risk row may not.
      EXPECT_EQ(row.value("destructive", false), high) << command;
      if (!high) continue;
      ++destructive;
      EXPECT_TRUE(row.value("supports_force", false)) << command << ": a destructive row takes --force";
      const platform::cli::CommandDef* parsed = parser_command(root, command);
      // Stops the test here, because the next line dereferences the pointer.
      ASSERT_NE(parsed, nullptr) << command;
      EXPECT_TRUE(takes_force(*parsed)) << command << ": its parser accepts --force";
    }
    // Without this, a set whose rows had all lost their high risk would pass with nothing checked.
    EXPECT_GT(destructive, 0u) << set_word(executable);
  }

  // The doctor's design audit finds nothing to report.
  for (Executable executable : {Executable::JovZibCli, Executable::JovKelmorCli}) {
    const json report = clean_json(executable, {"doctor", "--check", "principles", "-o", "json"});
    ASSERT_TRUE(report.is_object()) << set_word(executable);
    const json& check = report["data"]["checks"][0];
    EXPECT_EQ(check.value("name", ""), "principles");
    EXPECT_EQ(check["details"]["destructive_force_violations"], json::array()) << set_word(executable);
    EXPECT_EQ(check.value("status", ""), "passed") << check.value("message", "");
  }
  // For the compatibility set the same violations list is read from the registry check instead of
  // the principles check.
  const json report = clean_json(Executable::ZibCli, {"doctor", "--check", "registry", "-o", "json"});
  ASSERT_TRUE(report.is_object());
  const json& check = report["data"]["checks"][0];
  EXPECT_EQ(check["details"]["destructive_force_violations"], json::array());
  EXPECT_EQ(check.value("status", ""), "passed") << check.value("message", "");

  // The object-storage doctor's list of force-gated commands holds only
  // destructive rows.
  std::set<std::string> destructive_rows;
  for (const json& row : capability_row_list(Executable::JovZibCli)) {
    if (row.value("destructive", false)) destructive_rows.insert(row.value("command", ""));
  }
  const json registry = clean_json(Executable::JovZibCli, {"doctor", "--check", "registry", "-o", "json"});
  ASSERT_TRUE(registry.is_object());
  // Checks one direction only: each listed command must be a destructive row, but a destructive
  // row missing from the list is no failure.
  for (const json& command : registry["data"]["checks"][0]["details"]["force_required_sample"]) {
    EXPECT_TRUE(destructive_rows.contains(command.get<std::string>())) << command;
  }
}

std::vector<std::string> low_level_line(const Leaf& leaf) {
  std::vector<std::string> args = leaf.words;
  if (is_advanced_group(leaf.words[0])) {
    args.insert(args.end(), every_advanced_value().begin(), every_advanced_value().end());
  } else {
    const bool keyed = leaf.words[0] == "object" || leaf.words[0] == "multipart" || leaf.words[0] == "turbo";
    args.push_back(keyed ? "zib://bkt/k" : "zib://bkt");
  }
  if (leaf.words == std::vector<std::string>{"object", "set-retention"}) {
    args.insert(args.end(), {"--mode", "COMPLIANCE", "--retain-until-date", "2030-01-01T00:00:00Z"});
  }
  return args;
}

// Points both families of environment variables at the fake service, so that a request the command
// sends is counted there. Each test can then tell from request_count() whether the guard let
// anything through.
testkit::CliRunOptions service_options(const testkit::FakeObjectService& service) {
  testkit::CliRunOptions options = clean_run_options();
  for (const char* prefix : {"ZIB_", "QAVR_ZIB_"}) {
    const std::string p(prefix);
    options.env.emplace_back(p + "ACCESS_KEY", "AKFORCE");
    options.env.emplace_back(p + "SECRET_KEY", "force-secret");
    options.env.emplace_back(p + "REGION", service.region());
    options.env.emplace_back(p + "ENDPOINT", service.endpoint());
  }
  options.timeout = std::chrono::seconds(60);
  return options;
}

// Every low-level action of high or critical risk, run outside a terminal
// without --force, is refused before it sends anything; with --force it is
// accepted by the parser.
TEST(ForceRule, HighRiskLowLevelActionsRefuseWithoutForceAndSendNothing) {
  // Rows are indexed by command path, because the leaves carry only words and the risk and layer
  // stand in the rows.
  std::map<std::string, json> rows;
  for (const json& row : capability_row_list(Executable::JovZibCli)) rows[row.value("command", "")] = row;
  std::vector<Leaf> high_risk;
  for (const Leaf& leaf : all_leaves()) {
    if (leaf.executable != Executable::JovZibCli || leaf.words.size() != 2) continue;
    // The rows spell the set `jov-zib`, while leaf_name gives `jov-zib-cli`, so the lookup key is
    // put together here.
    const std::string path = "jov-zib " + leaf.words[0] + " " + leaf.words[1];
    const auto row = rows.find(path);
    if (row == rows.end() || row->second.value("layer", "") != "low_level") continue;
    if (row->second.value("destructive", false)) high_risk.push_back(leaf);
  }
  std::mutex mutex;
  std::set<std::string> refused;
  for_each_leaf(high_risk, [&](const Leaf& leaf) {
    const std::string name = leaf_name(leaf);
    // Each leaf has its own service, so a request counted here can only come from this leaf's
    // runs.
    testkit::FakeObjectService service;
    std::vector<std::string> args = low_level_line(leaf);
    args.insert(args.end(), {"-o", "json"});
    const testkit::CliRun run = testkit::run_cli(leaf.executable, args, service_options(service));
    EXPECT_NE(run.exit_code, 0) << name << "\n" << run.stderr_data;
    EXPECT_EQ(service.request_count(), 0u) << name << " reached the service without --force";
    // Counts only refusals by the guard: exit code 6 and a message that names --force. An action
    // that fails earlier, for instance over an argument it lacks, still has to exit nonzero and
    // send nothing, but is not added to the set.
    if (run.exit_code == 6 && run.stderr_data.find("--force") != std::string::npos) {
      std::lock_guard lock(mutex);
      refused.insert(name);
    }
    args.push_back("--force");
    const testkit::CliRun forced = testkit::run_cli(leaf.executable, args, service_options(service));
    // Only the parser's acceptance of the option is checked; the forced run may still fail for
    // other reasons.
    EXPECT_EQ(forced.stderr_data.find("unexpected argument"), std::string::npos) << name << "\n"
                                                                               << forced.stderr_data;
  });
  EXPECT_TRUE(refused.contains("jov-zib-cli acl set")) << high_risk.size();
  EXPECT_TRUE(refused.contains("jov-zib-cli object set-retention"));
  // Nearly every such action gets as far as the guard with a target alone.
  EXPECT_GE(refused.size() * 10, high_risk.size() * 8) << refused.size() << " of " << high_risk.size();
}

// The high-level invocations whose risk the Parts fix per invocation: the
// guard, the plan and the impact follow the invocation, not the command.
struct HighLevelCase {
  Executable executable;
  std::vector<std::string> args;
  // Cases that leave this out are expected to run without --force.
  bool high_risk = false;
};

TEST(ForceRule, HighLevelInvocationsAreGuardedByTheirOwnRisk) {
  using E = Executable;
  // The restore and sync cases come in pairs that differ in scope or in one flag, so the same
  // command must be refused in one form and run in the other: `sync` runs, `sync --delete` does
  // not.
  const std::vector<HighLevelCase> cases = {
      {E::JovZibCli, {"restore", "zib://bkt/k"}},
      {E::JovZibCli, {"restore", "zib://bkt/p/", "--recursive"}, true},
      {E::JovZibCli, {"sync", "zib://bkt/a/", "zib://bkt/b/"}},
      {E::JovZibCli, {"sync", "zib://bkt/a/", "zib://bkt/b/", "--delete"}, true},
      {E::JovZibCli, {"cp", "zib://bkt/a", "zib://bkt/b"}},
      {E::JovZibCli, {"put", "zib://bkt/a"}},
      {E::ZibCli, {"sync", "zib://bkt/a/", "zib://bkt/b/"}},
      {E::ZibCli, {"sync", "zib://bkt/a/", "zib://bkt/b/", "--delete"}, true},
      {E::ZibCli, {"cp", "zib://bkt/a", "zib://bkt/b"}},
      {E::ZibCli, {"put", "zib://bkt/a"}},
  };
  for (const HighLevelCase& c : cases) {
    std::string name(testkit::executable_name(c.executable));
    for (const std::string& arg : c.args) name += " " + arg;
    testkit::FakeObjectService service;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "json"});
    const testkit::CliRun run = testkit::run_cli(c.executable, args, service_options(service));
    const bool refused = run.exit_code == 6 && run.stderr_data.find("requires --force") != std::string::npos;
    // Compared for equality, so a guard that refuses a harmless invocation fails the test just as
    // one that lets a high-risk invocation pass.
    EXPECT_EQ(refused, c.high_risk) << name << " (exit " << run.exit_code << ")\n" << run.stderr_data;
    if (c.high_risk) { EXPECT_EQ(service.request_count(), 0u) << name; }
    // The exit code is not checked here; a request that arrives is enough to show that the guard
    // did not stop the command.
    if (!c.high_risk) { EXPECT_GT(service.request_count(), 0u) << name << ": runs without --force"; }

    // Planning must succeed without --force even for the refused cases, since the plan is where a
    // reader learns that force is needed.
    args.push_back("--dry-run");
    const testkit::CliRun planned = testkit::run_cli(c.executable, args, service_options(service));
    ASSERT_EQ(planned.exit_code, 0) << name << "\n" << planned.stderr_data;
    const json plan = json::parse(planned.stdout_data, nullptr, false)["data"];
    // One step that requires force marks the whole plan, and steps that are not objects are passed
    // over.
    bool plans_force = false;
    for (const json& step : plan.value("request_plan", json::array())) {
      if (step.is_object()) plans_force = plans_force || step.value("requires_force", false);
    }
    EXPECT_EQ(plans_force, c.high_risk) << name << ": the plan's requires_force";
    // A plan need not carry an impact, but one that does must rate the same risk as the guard.
    if (plan.contains("impact")) {
      EXPECT_EQ(agent::is_destructive_risk(plan["impact"].value("risk_level", "")), c.high_risk)
          << name << ": the impact's risk";
    }
  }
}

}  // namespace
}  // namespace zib::uni::contract
