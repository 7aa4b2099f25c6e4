#include "agent/destructive_risk.hpp"

namespace zib::agent {

std::vector<std::string> force_rule_violations(const std::vector<ForceRuleRow>& rows) {
  std::vector<std::string> broken;
  for (const ForceRuleRow& row : rows) {
    const bool destructive = is_destructive_risk(row.risk_level);
    if (row.destructive != destructive || (destructive && !row.supports_force)) broken.push_back(row.command);
  }
  return broken;
}

}  // namespace zib::agent
