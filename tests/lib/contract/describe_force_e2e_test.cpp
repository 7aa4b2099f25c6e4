// A command whose run asks for --force says so in its describe record: every
// high or critical leaf of the three sets lists the force parameter.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/destructive_risk.hpp"
#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

bool lists_force(const json& described) {
  const json parameters = described.value("parameters", json::array());
  return std::any_of(parameters.begin(), parameters.end(), [](const json& parameter) {
    const std::string name = parameter.value("name", "");
    return name == "force" || name == "--force";
  });
}

TEST(DescribeForce, EveryHighRiskLeafListsTheForceParameter) {
  std::mutex mutex;
  std::vector<std::string> missing;
  std::set<std::string> checked;
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    std::vector<std::string> args = leaf.words;
    args.insert(args.end(), {"--describe", "-o", "json"});
    const testkit::CliRun run = shared_run(leaf.executable, args);
    if (run.exit_code != 0) return;  // a leaf that wants a target first
    const json envelope = json::parse(run.stdout_data, nullptr, false);
    if (!envelope.is_object()) return;
    const json& described = envelope["data"];
    if (!agent::is_destructive_risk(described.value("risk_level", ""))) return;
    std::lock_guard lock(mutex);
    checked.insert(leaf_name(leaf));
    if (!lists_force(described)) missing.push_back(leaf_name(leaf));
  });
  std::sort(missing.begin(), missing.end());
  std::string listed;
  for (const std::string& name : missing) listed += "\n  " + name;
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << checked.size()
                               << " high-risk leaves list no force:" << listed;
  // The leaves the walk must reach.
  for (const char* name : {"jov-zib-cli control delete-qos-policy", "jov-zib-cli control delete-subscribe",
                           "jov-zib-cli dataset delete-binding", "jov-zib-cli rm", "zib-cli rm",
                           "jov-kelmor-cli rm"}) {
    EXPECT_TRUE(checked.contains(name)) << name;
  }
}

}  // namespace
}  // namespace zib::uni::contract
