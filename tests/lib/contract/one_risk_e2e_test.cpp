// One risk per command: every leaf's describe record, its capabilities
// row, its dry-run impact and its guard say the same.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"
#include "zib/src/registry/registry_guards.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

std::string_view set_word(testkit::Executable executable) {
  switch (executable) {
    case testkit::Executable::ZibCli: return "zib";
    case testkit::Executable::JovZibCli: return "jov-zib";
    case testkit::Executable::JovKelmorCli: return "jov-kelmor";
  }
  return "";
}

std::string label_of(const Leaf& leaf) {
  std::string label(set_word(leaf.executable));
  for (const std::string& word : leaf.words) label += " " + word;
  return label;
}

json run_json(const Leaf& leaf, std::vector<std::string> args, testkit::CliRunOptions options) {
  testkit::CliRun run = testkit::run_cli(leaf.executable, std::move(args), std::move(options));
  if (run.exit_code != 0) return nullptr;
  return json::parse(run.stdout_data, nullptr, false);
}

// The capabilities rows of a set by command.
std::map<std::string, json> capability_rows(testkit::Executable executable) {
  testkit::CliRun run = testkit::run_cli(executable, {"capabilities", "--view", "full", "-o", "json"},
                                         clean_run_options());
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

// The advanced groups take one shared argument set: given every value, any
// action plans without a service.
const std::vector<std::string> kEveryAdvancedValue = {
    "--bucket", "bkt", "--name", "n1", "--id", "i1", "--style-name", "s1", "--job-id", "j1", "--alias", "a1",
    "--accelerator", "acc", "--accelerator-id", "ac1", "--bucket-name", "bkt", "--resource-trn", "trn",
    "--object", "o1", "--tag", "t1", "--az", "z1", "--domain", "d.example.com", "--tag-keys", "k1",
    "--object-set-name", "os1", "--config", "{}", "--region", "r1", "--account-id", "123"};

// A dry-run line for the leaves whose plan needs no more than a target.
std::optional<std::vector<std::string>> dry_run_line(const Leaf& leaf) {
  if (leaf.executable != testkit::Executable::JovZibCli || leaf.words.size() != 2) return std::nullopt;
  std::vector<std::string> args = leaf.words;
  if (is_advanced_group(leaf.words[0])) {
    args.insert(args.end(), kEveryAdvancedValue.begin(), kEveryAdvancedValue.end());
  } else {
    const bool keyed = leaf.words[0] == "object" || leaf.words[0] == "multipart" || leaf.words[0] == "turbo";
    args.push_back(keyed ? "zib://bkt/k" : "zib://bkt");
  }
  args.insert(args.end(), {"--dry-run", "-o", "json"});
  return args;
}

TEST(OneRisk, DescribeCapabilitiesDryRunAndGuardAgree) {
  const std::map<testkit::Executable, std::map<std::string, json>> rows = {
      {testkit::Executable::ZibCli, capability_rows(testkit::Executable::ZibCli)},
      {testkit::Executable::JovZibCli, capability_rows(testkit::Executable::JovZibCli)},
      {testkit::Executable::JovKelmorCli, capability_rows(testkit::Executable::JovKelmorCli)}};
  std::mutex mutex;
  std::size_t planned = 0;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    const std::string name = leaf_name(leaf);
    std::vector<std::string> args = leaf.words;
    args.insert(args.end(), {"--describe", "-o", "json"});
    const json described = run_json(leaf, args, clean_run_options());
    ASSERT_TRUE(described.is_object()) << name;
    const std::string risk = described["data"].value("risk_level", "");
    if (risk.empty()) return;  // a document without a risk (the drive config group)

    const json* row = row_for(rows.at(leaf.executable), label_of(leaf));
    ASSERT_NE(row, nullptr) << name << " has no capabilities row";
    EXPECT_EQ(row->value("risk_level", ""), risk) << name << ": capabilities and describe";
    if (leaf.executable == testkit::Executable::JovZibCli) {
      EXPECT_EQ(row->value("destructive", false), high_or_critical(risk)) << name << ": destructive flag";
      const bool stopped = !jovzib::registry::enforce_registry_guards(label_of(leaf), false, false);
      EXPECT_EQ(stopped, high_or_critical(risk)) << name << ": the guard";
    }
    if (auto line = dry_run_line(leaf)) {
      const json plan = run_json(leaf, *line, planning_options());
      if (!plan.is_object() || !plan["data"].contains("impact")) return;  // wants more than a target
      EXPECT_EQ(plan["data"]["impact"].value("risk_level", ""), risk) << name << ": dry-run impact";
      std::lock_guard lock(mutex);
      ++planned;
    }
  });
  // Most of the object-storage low-level actions plan from a target alone.
  EXPECT_GT(planned, 150u);
}

}  // namespace
}  // namespace zib::uni::contract
