#pragma once

// The one builder of the advanced groups: an action's row and its generic
// arguments give the concrete request (filled path, query, headers, body),
// the parameter list that describes it and its safety facts.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/cli/low_level/advanced_model.hpp"
#include "zib/src/cli/low_level/advanced_tables.hpp"

namespace zib::jovzib::advanced {

template <typename T>
using Result = platform::Expected<T, agent::CliError>;

using GenericArgs = cli::ActionArgs;

// The request built for one command.
struct AdvancedOperation {
  AdvancedAction row;
  std::string command;  // "jov-zib accelerator create"
  std::string path;  // template filled, each value encoded as one path segment
  std::optional<std::string> bucket;  // present for data-plane actions
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;
  std::optional<std::string> body;
  std::vector<agent::CommandParameter> parameters;
  // The command's one risk (its entry's), and whether it is high or
  // critical: a destructive operation needs --force or a confirmation.
  agent::RiskLevel risk = agent::RiskLevel::Low;
  bool destructive = false;
  bool force = false;
  std::string target;  // the resource named to the destructive-command guard
};

// The operation of one parsed action: the action's row built with its
// arguments. Describing passes no region fallback; running passes the
// profile's region.
Result<AdvancedOperation> advanced_operation(const AdvancedGroup& group, std::string_view action,
                                             const GenericArgs& args,
                                             const std::optional<std::string>& region_fallback);

// The value of `source`; "missing required {name}" when there is none.
Result<std::string> source_value(Source source, const GenericArgs& args,
                                 const std::optional<std::string>& region_fallback);

// The described parameters of an action's row.
std::vector<agent::CommandParameter> parameters(const AdvancedAction& row);

}  // namespace zib::jovzib::advanced
