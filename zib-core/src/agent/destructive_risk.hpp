#pragma once

// The one rule for destructive commands, shared by the three sets:
//
//   An invocation is destructive exactly when its risk is high or critical,
//   and a destructive invocation runs only with --force (at a terminal the
//   global --yes or a typed "yes" stands in for it). A command's risk is the
//   highest risk any invocation of it can have, so a command is destructive,
//   and accepts --force, exactly when that risk is high or critical.
//
// Every view reads its flag through here: a capabilities row's
// `destructive`, a dry-run plan's `requires_force`, the MCP destructive
// hint, the doctor's lists of force-gated commands and the guards. The
// doctor checks the catalog rows against it (force_rule_violations).

#include <string>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"

namespace zib::agent {

inline bool is_destructive_risk(RiskLevel level) {
  return level == RiskLevel::High || level == RiskLevel::Critical;
}

// The same rule for a risk written as text ("low" … "critical").
inline bool is_destructive_risk(std::string_view level) { return level == "high" || level == "critical"; }

// An invocation of that risk must be confirmed with --force.
inline bool invocation_requires_force(RiskLevel invocation_risk) { return is_destructive_risk(invocation_risk); }

// What a catalog row says about one command.
struct ForceRuleRow {
  std::string command;
  std::string risk_level;  // "low" … "critical"
  bool destructive = false;
  bool supports_force = false;
};

// The commands of the rows that break the rule, in row order: a row whose
// destructive flag disagrees with its risk, or a destructive row that does
// not take --force.
std::vector<std::string> force_rule_violations(const std::vector<ForceRuleRow>& rows);

}  // namespace zib::agent
