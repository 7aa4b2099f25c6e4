#pragma once

// The registry facts and checked options of one high-level object-storage
// command, from which its dry-run plan and its run are made.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"

namespace zib::jovzib::handler {

struct HighLevelCommandTraits {
  std::string target;
  std::vector<std::string_view> consistency_guards;
  std::vector<std::string_view> low_level_apis;
  std::vector<std::string> option_names;  // the parser's names of the command's options
  std::optional<std::string> source;
  std::optional<std::string> destination;
  std::optional<std::string> checkpoint_dir;
  std::optional<std::string> report_path;
  std::optional<std::string> confirm_command;
  std::string_view label;  // "jov-zib cp" ... "jov-zib restore"
  std::string_view execution_mode;  // "single", "recursive", "manifest", "listing", "parents"
  bool unknown_until_discovery = false;
  bool list_echo = false;
  bool no_list_echo = false;
  bool progress = false;
  bool no_progress = false;
  bool checkpoint = false;
  bool requires_force = false;  // the invocation is high or critical risk: it needs --force
  bool force = false;           // --force was given
  agent::RiskLevel risk_level = agent::RiskLevel::Low;
};

}  // namespace zib::jovzib::handler
