#pragma once

// The one rule that turns a command's risk into its destructive flag: a
// command is destructive exactly when its risk is high or critical. The
// capabilities rows, the MCP tool hints and the guards of every set read
// their destructive flag through here, so it cannot disagree with the risk.

#include <string_view>

#include "agent/describe.hpp"

namespace zib::agent {

inline bool is_destructive_risk(RiskLevel level) {
  return level == RiskLevel::High || level == RiskLevel::Critical;
}

// The same rule for a risk written as text ("low" … "critical").
inline bool is_destructive_risk(std::string_view level) { return level == "high" || level == "critical"; }

}  // namespace zib::agent
