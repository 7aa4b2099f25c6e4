// Describe names the flags a command needs: for every bucket-configuration
// and advanced action, a command line made of the required parameters of
// its describe record alone plans without a service, under a profile with a
// region and under one without. And every leaf's describe record is its
// own, not its group's.

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

const std::set<std::string> kCoreGroups = {"bucket", "object", "multipart", "turbo"};

std::string sample_value(const std::string& name) {
  if (name == "config") return "{}";
  if (name == "bucket" || name == "bucket-name") return "bkt";
  if (name == "domain") return "d.example.com";
  return "v1";
}

// A query key the request always carries ("subscribeconfiguration"): the
// command sets it, nobody types it.
bool is_fixed_query(const json& parameter) {
  return parameter.value("location", "") == "query" && parameter.value("description", "").starts_with("Fixed ");
}

// The action's words, then each required parameter with a sample value.
// A bucket target given either as zib://bucket or as --bucket is required
// as a pair, which no single parameter can say: the line gives the URI.
std::vector<std::string> required_only_line(const Leaf& leaf, const json& parameters) {
  std::vector<std::string> args = leaf.words;
  bool target_given = false;
  bool takes_target = false;
  for (const json& parameter : parameters) {
    const bool path = parameter.value("location", "") == "path";
    takes_target |= path;
    if (!parameter.value("required", false) || is_fixed_query(parameter)) continue;
    std::string name = parameter.value("name", "");
    // The body parameter is described as "config(body)"; its option is --config.
    if (const std::size_t mark = name.find('('); mark != std::string::npos) name.resize(mark);
    if (path) {
      args.push_back("zib://bkt");
      target_given = true;
    } else {
      args.insert(args.end(), {"--" + name, sample_value(name)});
    }
  }
  if (takes_target && !target_given) args.push_back("zib://bkt");
  if (is_advanced_group(leaf.words[0])) args.insert(args.end(), {"--account-id", "123"});
  args.insert(args.end(), {"--dry-run", "-o", "json"});
  return args;
}

// planning_options under a profile without a region: what falls back to it
// must be named too.
testkit::CliRunOptions planning_without_region() {
  testkit::CliRunOptions options = planning_options();
  options.env.emplace_back("ZIB_REGION", std::nullopt);
  return options;
}

TEST(RequiredFlags, TheRequiredParametersOfDescribeAreEnoughToPlan) {
  std::vector<Leaf> actions;
  for (Leaf& leaf : all_leaves()) {
    if (leaf.executable == testkit::Executable::JovZibCli && leaf.words.size() == 2 &&
        !kCoreGroups.contains(leaf.words[0])) {
      actions.push_back(std::move(leaf));
    }
  }
  std::atomic<std::size_t> with_required_flags{0};
  for_each_leaf(actions, [&](const Leaf& leaf) {
    const std::string name = leaf_name(leaf);
    std::vector<std::string> describe = leaf.words;
    describe.insert(describe.end(), {"--describe", "-o", "json"});
    testkit::CliRun described = shared_run(leaf.executable, describe);
    const json record = json::parse(described.stdout_data, nullptr, false);
    ASSERT_TRUE(record.is_object()) << name;
    const json& data = record["data"];
    if (data.value("layer", "") != "low_level") return;  // a high-level or utility command
    const json parameters = data.value("parameters", json::array());
    bool flag_required = false;
    for (const json& parameter : parameters) {
      flag_required |= parameter.value("required", false) && parameter.value("location", "") != "path" &&
                       !is_fixed_query(parameter);
    }
    if (flag_required) ++with_required_flags;

    for (const bool profile_region : {true, false}) {
      const std::string where = name + (profile_region ? "" : " (profile without a region)");
      testkit::CliRun planned = profile_region
                                    ? shared_run(leaf.executable, required_only_line(leaf, parameters),
                                                 RunSetting::Planning)
                                    : testkit::run_cli(leaf.executable, required_only_line(leaf, parameters),
                                                       planning_without_region());
      if (planned.exit_code == 0) {
        const json plan = json::parse(planned.stdout_data, nullptr, false);
        EXPECT_TRUE(plan.is_object() && plan["data"].value("dry_run", false)) << where << "\n" << planned.stdout_data;
        continue;
      }
      // The sample body "{}" may lack a field the service wants; a missing
      // option is what describe failed to name.
      const json refused = json::parse(planned.stderr_data, nullptr, false);
      std::string message = refused.is_object() ? refused["error"].value("message", "") : planned.stderr_data;
      if (const std::size_t body = message.find(" in --config"); body != std::string::npos) message.erase(body);
      EXPECT_EQ(message.find("--"), std::string::npos) << where << ": " << message;
    }
  });
  EXPECT_GE(with_required_flags.load(), 150u);
}

// A global option typed after the action words still reaches the output
// step where the action has no option of that name: on every low-level
// action that plans, --query data.dry_run after the action filters the
// printed result. An advanced action's own --query takes request query
// pairs only, so there the filter is refused as a pair, and the global
// --query goes before the action words.
TEST(RequiredFlags, AGlobalQueryFiltersTheOutputWhereNoActionOptionTakesTheName) {
  std::vector<Leaf> actions;
  for (Leaf& leaf : all_leaves()) {
    if (leaf.executable == testkit::Executable::JovZibCli && leaf.words.size() == 2 &&
        !kCoreGroups.contains(leaf.words[0])) {
      actions.push_back(std::move(leaf));
    }
  }
  std::atomic<std::size_t> advanced{0};
  for_each_leaf(actions, [&](const Leaf& leaf) {
    std::vector<std::string> describe = leaf.words;
    describe.insert(describe.end(), {"--describe", "-o", "json"});
    const json record = json::parse(shared_run(leaf.executable, describe).stdout_data, nullptr, false);
    if (!record.is_object() || record["data"].value("layer", "") != "low_level") return;
    const std::vector<std::string> line =
        required_only_line(leaf, record["data"].value("parameters", json::array()));
    if (shared_run(leaf.executable, line, RunSetting::Planning).exit_code != 0) return;
    std::vector<std::string> after = line;
    after.insert(after.end(), {"--query", "data.dry_run"});
    const testkit::CliRun filtered = testkit::run_cli(leaf.executable, after, planning_options());
    if (!is_advanced_group(leaf.words[0])) {
      EXPECT_EQ(filtered.exit_code, 0) << leaf_name(leaf) << ": " << filtered.stderr_data;
      EXPECT_EQ(filtered.stdout_data, "true\n") << leaf_name(leaf);
      return;
    }
    EXPECT_EQ(filtered.exit_code, 6) << leaf_name(leaf) << ": " << filtered.stdout_data;
    EXPECT_NE(filtered.stderr_data.find("--query expects k=v, got 'data.dry_run'"), std::string::npos)
        << leaf_name(leaf) << ": " << filtered.stderr_data;
    std::vector<std::string> before = {"--query", "data.dry_run"};
    before.insert(before.end(), line.begin(), line.end());
    const testkit::CliRun global = testkit::run_cli(leaf.executable, before, planning_options());
    EXPECT_EQ(global.exit_code, 0) << leaf_name(leaf) << ": " << global.stderr_data;
    EXPECT_EQ(global.stdout_data, "true\n") << leaf_name(leaf);
    ++advanced;
  });
  EXPECT_GE(advanced.load(), 140u);
}

// The words after the set word of a describe record's command.
std::vector<std::string> command_words_after_set(const std::string& command) {
  std::vector<std::string> words;
  std::size_t start = command.find(' ');
  while (start != std::string::npos) {
    const std::size_t end = command.find(' ', start + 1);
    words.push_back(command.substr(start + 1, end == std::string::npos ? end : end - start - 1));
    start = end;
  }
  return words;
}

TEST(RequiredFlags, EveryLeafDescribesItselfNotItsGroup) {
  std::atomic<std::size_t> described{0};
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    std::vector<std::string> args = leaf.words;
    args.insert(args.end(), {"--describe", "-o", "json"});
    testkit::CliRun run = shared_run(leaf.executable, args);
    const json record = json::parse(run.stdout_data, nullptr, false);
    if (run.exit_code != 0 || !record.is_object() || !record["data"].is_object()) return;
    const std::string command = record["data"].value("command", "");
    if (command.empty()) return;
    // The drive set's config and auth actions describe their command as a
    // whole once their line parses.
    if (leaf.executable == testkit::Executable::JovKelmorCli && (leaf.words[0] == "config" || leaf.words[0] == "auth") &&
        command_words_after_set(command) == std::vector<std::string>{leaf.words[0]}) {
      return;
    }
    ++described;
    EXPECT_EQ(command_words_after_set(command), leaf.words)
        << leaf_name(leaf) << " --describe answers with the record of '" << command << "'";
  });
  EXPECT_GE(described.load(), 300u);
}

}  // namespace
}  // namespace zib::uni::contract
