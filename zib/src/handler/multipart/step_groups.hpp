#pragma once

// The `multipart` and `turbo` groups: step-by-step uploads and append
// sessions, one request per command. Each action is its entry (texts, API
// name, method and risk), a row of what the handler adds (the plan's body
// warning, the parameter list) and a builder of its one ObjectCall, shared
// with the object group's sending and printing.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"
#include "agent/dryrun.hpp"
#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/src/handler/object/object_group.hpp"
#include "zib/src/handler/object/object_request.hpp"

namespace zib::jovzib::steps {

using object::Result;

enum class StepGroup { Multipart, Turbo };

// What the handler needs of an action beside its entry.
struct StepActionRow {
  std::string_view name;
  bool body_warning;
};

std::span<const StepActionRow> step_action_rows(StepGroup group);
const StepActionRow* find_step_action(StepGroup group, std::string_view name);
// "multipart" or "turbo".
std::string_view step_group_name(StepGroup group);
// "jov-zib multipart" or "jov-zib turbo".
std::string step_group_label(StepGroup group);

agent::CommandDescription describe_step_action(StepGroup group, const StepActionRow& step);
nlohmann::json describe_step_group(StepGroup group);
std::vector<agent::CommandParameter> step_action_parameters(StepGroup group, std::string_view name);
Result<agent::DryRunResult> dry_run_step_action(StepGroup group, const StepActionRow& step,
                                                const cli::ActionArgs& args);

// The request of an action other than the two listings of multipart.
Result<object::ObjectCall> build_step_call(StepGroup group, std::string_view action, const cli::ActionArgs& args,
                                           std::istream& stdin_stream);

// The group flow before the runtime: describe, the missing action,
// dry-run, and a script's destructive guard. 0 when answered.
Result<std::optional<int>> answer_step_before_runtime(StepGroup group, const agent::GlobalArgs& args,
                                                      const cli::LowLevelCommand& command,
                                                      object::ObjectSession& session);

// Runs the action on the client and prints its result.
Result<void> run_step_action(StepGroup group, const agent::GlobalArgs& args, const infra::ZibClient& client,
                             const cli::LowLevelCommand& command, object::ObjectSession& session);

}  // namespace zib::jovzib::steps
