#include "zib/src/handler/dispatch/zib_dispatch.hpp"

#include <string>
#include <utility>
#include <variant>

#include "agent/destructive_risk.hpp"
#include "agent/envelope.hpp"
#include "zib/src/handler/advanced/advanced_handler.hpp"
#include "zib/src/handler/bucket/bucket_entry.hpp"
#include "handler_common/destructive_guard.hpp"
#include "zib/src/handler/guard/guard.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"
#include "zib/src/handler/high_level/high_level_entry.hpp"
#include "zib/src/handler/meta/meta_commands.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/multipart/multipart_entry.hpp"
#include "zib/src/handler/object/object_entry.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/registry_guards.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using jovzib::cli::LowLevelCommand;
using jovzib::cli::LowLevelFamily;
using platform::Unexpected;
using Outcome = platform::Expected<int, CliError>;

constexpr std::string_view kSetWord = "jov-zib";

// A text option of the action when it has one and it was given.
std::optional<std::string> given_text(const jovzib::cli::ActionArgs& options, std::string_view id) {
  for (const auto& field : options.fields) {
    if (field.id != id || field.kind != jovzib::cli::FieldKind::Text || !field.value) continue;
    if (const auto* text = std::get_if<std::string>(&*field.value)) return *text;
  }
  return std::nullopt;
}

bool given_flag(const jovzib::cli::ActionArgs& options, std::string_view id) {
  return options.has_field(id) && options.flag(id);
}

// What the confirmation names: the object or bucket the action works on,
// else the command itself.
std::string gate_target(const LowLevelCommand& command, const std::string& label) {
  const jovzib::cli::ActionArgs& options = *command.args;
  if (auto uri = given_text(options, "uri")) return *uri;
  std::optional<std::string> bucket = given_text(options, jovzib::cli::kBucketPosId);
  if (!bucket) bucket = given_text(options, jovzib::cli::kBucketFlagId);
  if (!bucket) bucket = given_text(options, "bucket");
  if (!bucket) return label;
  if (auto key = given_text(options, "key")) return "zib://" + *bucket + "/" + *key;
  return *bucket;
}

// A low-level action whose entry's risk is high or critical runs only with
// --force (a confirmation at a terminal stands in for it). The action's own
// group guards, with its own texts, what deletes data and what is critical
// (registry::group_holds_guard); this gate guards the rest. The
// arguments handed on carry the confirmation given here, so the group does
// not ask a second time.
platform::Expected<agent::GlobalArgs, CliError> gate_destructive_action(const agent::GlobalArgs& args,
                                                                        const LowLevelCommand& command) {
  if (args.describe || args.dry_run || !command.args) return args;
  const std::string label = jovzib::cli::low_level_command_path(command);
  const auto guard = jovzib::registry::registry_guard_for_command(label);
  if (!guard || !agent::invocation_requires_force(guard->risk)) return args;
  if (given_flag(*command.args, "force") || given_flag(*command.args, "destroy")) return args;
  if (jovzib::registry::group_holds_guard(*guard)) return args;
  const std::string target = gate_target(command, label);
  const std::string shown = jovzib::handler::shown_confirm_target(label, target);
  auto console = handler_common::process_console(args.run);
  if (auto gate = handler_common::guard_destructive_invocation(args, {label, target, shown, guard->risk}, console);
      !gate) {
    return Unexpected(std::move(gate).error());
  }
  agent::GlobalArgs confirmed = args;
  confirmed.yes = true;
  return confirmed;
}

Outcome run_low_level(const agent::GlobalArgs& args, const LowLevelCommand& command,
                      const jovzib::handler::OutputTarget& target) {
  switch (command.family) {
    case LowLevelFamily::Object:
      return jovzib::handler::handle_object_command(args, command);
    case LowLevelFamily::Bucket:
      return jovzib::handler::handle_bucket_command(args, command);
    case LowLevelFamily::Multipart:
      return jovzib::handler::handle_multipart_command(args, command);
    case LowLevelFamily::Turbo:
      return jovzib::handler::handle_turbo_command(args, command);
    case LowLevelFamily::BucketConfig:
      return jovzib::handler::handle_bucket_config_command(args, command);
    case LowLevelFamily::Advanced:
      return jovzib::advanced::handle_advanced_group_command(args, command, target);
  }
  return Unexpected(CliError::unknown(jovzib::cli::low_level_command_path(command) +
                                      " has no handler"));
}

}  // namespace

Outcome handle_jov_zib_command(const agent::GlobalArgs& args,
                               const std::optional<jovzib::cli::ZibCommand>& command) {
  const OutputTarget target = run_output_target(args.run);
  if (!command) {
    if (!args.describe) {
      return Unexpected(
          CliError::validation(jovzib::handler::requires_subcommand_message(kSetWord)));
    }
    auto envelope = agent::Envelope::success(std::string(kSetWord), jovzib::registry::describe_root_command());
    auto printed = jovzib::handler::output_result(args, envelope, target);
    if (!printed) return Unexpected(std::move(printed.error()));
    return 0;
  }
  if (const auto* low_level = std::get_if<LowLevelCommand>(&*command)) {
    auto gated = gate_destructive_action(args, *low_level);
    if (!gated) return Unexpected(std::move(gated).error());
    return run_low_level(*gated, *low_level, target);
  }
  if (auto meta = jovzib::handler::run_zib_meta_command(args, *command, target)) {
    return std::move(*meta);
  }
  return jovzib::handler::handle_zib_high_level_command(args, *command);
}

}  // namespace zib::jovzib::handler
