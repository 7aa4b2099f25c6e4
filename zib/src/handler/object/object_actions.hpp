#pragma once

// The 32 actions of the `object` group as data: name, the kind of target
// the plan shows, body and pipe flags. Describe and dry-run read this table,
// the action's command-line row for its description (beside its help line)
// and its registry row for its API name, method and risk.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"
#include "agent/dryrun.hpp"
#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/handler/object/object_request.hpp"
#include "zib/src/registry/handler_requests.hpp"

namespace zib::jovzib::object {

// What the dry-run plan names as the request's target.
enum class PlanTarget {
  Object,          // "zib://bucket/key" from the URI, --bucket and --key
  ObjectFlagsOnly, // the same from --bucket and --key alone
  Bucket,          // "zib://bucket" from the bucket selector
  List,            // the `object list` target
  BucketAndKey,    // "zib://bucket/" + --key as typed
  Source,          // the `source` text as typed
  Destination,     // the `destination` text as typed
};

struct ObjectActionRow {
  std::string_view name;
  PlanTarget target;
  bool body;
  bool pipe;
};

// One entry of an action's parameter list.
struct ParameterRow {
  std::string_view action;
  std::string_view name;
  agent::ParameterLocation location;
  bool required;
  std::string_view description;
};

// The entries of `action`, in table order.
std::vector<agent::CommandParameter> parameters_of(std::span<const ParameterRow> rows, std::string_view action);

// The one risk of a low-level action: its registry row's (low for a label
// the registry has no row for).
agent::RiskLevel low_level_risk(std::string_view label);

// The description of a low-level action, as every low-level group prints
// it, with the action's low_level_risk.
agent::CommandDescription low_level_description(std::string label, std::string_view api, std::string_view description,
                                                bool pipe,
                                                std::vector<agent::CommandParameter> parameters,
                                                std::map<std::string, std::string> routing);

// The plan of one request: "{method} {target}", no bytes, "< 1s", the
// action's low_level_risk.
agent::DryRunResult one_request_plan(std::string label, std::string_view method, const std::string& target,
                                     bool affects_one, std::optional<std::string> warning);

// The action named `name` exactly, or nullptr.
const ObjectActionRow* find_object_action(std::string_view name);

// "jov-zib object " + name.
std::string object_action_label(std::string_view name);

// The description of the action's describe record, kept in its command-line
// row beside its help line.
std::string_view object_action_description(const ObjectActionRow& spec);

// The action's registry row: its API name, method and risk.
registry::HandlerRequest object_action_request(const ObjectActionRow& spec);

agent::CommandDescription describe_object_action(const ObjectActionRow& spec);
nlohmann::json describe_object_group();
// The parameter list of an action's description (never empty).
std::vector<agent::CommandParameter> object_action_parameters(std::string_view name);

// "zib://bucket/key" of an object target; parse errors pass through.
Result<std::string> object_target_preview(const std::optional<std::string>& uri,
                                          const std::optional<std::string>& bucket,
                                          const std::optional<std::string>& key);

// The plan of one action, built from its options without touching files,
// configuration or the network.
Result<agent::DryRunResult> dry_run_object_action(const ObjectActionRow& spec, const cli::ActionArgs& args);

}  // namespace zib::jovzib::object
