#pragma once

// The 32 actions of the `object` group as the handler needs them beside
// their entries: the kind of target the plan shows, body and pipe flags, and
// the request parts each fills. An action's texts, API name, method and risk
// are its entry's, its parser row; describe and dry-run read them there.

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
#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/handler/object/object_request.hpp"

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

// What the handler needs of an action beside its entry.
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

// The description of a low-level action, as every low-level group prints
// it: its entry's API name, describe text and risk.
agent::CommandDescription low_level_description(std::string label, const cli::ActionRow& entry, bool pipe,
                                                std::vector<agent::CommandParameter> parameters,
                                                std::map<std::string, std::string> routing);

// The plan of the entry's one request: "{method} {target}", no bytes,
// "< 1s", the entry's risk.
agent::DryRunResult one_request_plan(std::string label, const cli::ActionRequest& request, const std::string& target,
                                     bool affects_one, std::optional<std::string> warning);

// The action named `name` exactly, or nullptr.
const ObjectActionRow* find_object_action(std::string_view name);

// "jov-zib object " + name.
std::string object_action_label(std::string_view name);

agent::CommandDescription describe_object_action(const ObjectActionRow& action);
nlohmann::json describe_object_group();
// The parameter list of an action's description (never empty).
std::vector<agent::CommandParameter> object_action_parameters(std::string_view name);

// "zib://bucket/key" of an object target; parse errors pass through.
Result<std::string> object_target_preview(const std::optional<std::string>& uri,
                                          const std::optional<std::string>& bucket,
                                          const std::optional<std::string>& key);

// The plan of one action, built from its options without touching files,
// configuration or the network.
Result<agent::DryRunResult> dry_run_object_action(const ObjectActionRow& action, const cli::ActionArgs& args);

}  // namespace zib::jovzib::object
