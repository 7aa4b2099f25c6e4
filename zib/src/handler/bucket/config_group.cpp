#include "zib/src/handler/bucket/config_group.hpp"

#include <utility>
#include <vector>

#include "agent/envelope.hpp"
#include "zib/src/domain/core/document_keys.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/advanced/advanced_describe.hpp"
#include "zib/src/handler/guard/guard.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"
#include "zib/src/registry/describe_metadata.hpp"

namespace zib::jovzib::bucket_config {
namespace {

using agent::CliError;

Result<int> printed(handler::OutputStatus status) {
  if (!status) return platform::Unexpected(std::move(status).error());
  return 0;
}

Result<int> describe(const agent::GlobalArgs& args, const ConfigGroup& group,
                     const ConfigActionRow* action, const cli::LowLevelCommand& command) {
  if (!action || !command.args) return printed(handler::output_result(args, describe_config_group(group), handler::run_output_target(args.run)));
  auto operation = build_config_operation(group, *action, *command.args);
  if (operation) {
    return printed(handler::output_result(
        args, agent::Envelope::success(operation->command,
                                       agent::to_json(describe_action(*operation, args.run.example_prefixes.object_storage))),
        handler::run_output_target(args.run)));
  }
  const std::string path = advanced::described_action_path(group_label(group), command.action);
  if (auto metadata = registry::describe_command_metadata(path, args.run.example_prefixes.object_storage)) {
    return printed(handler::output_result(args, agent::Envelope::success(path, agent::to_json(*metadata)),
                                           handler::run_output_target(args.run)));
  }
  return platform::Unexpected(std::move(operation).error());
}

// The group's get answers with the configuration its set stores: the
// user's document, printed with the keys the service sent.
domain::BodyKeys answer_keys(const ConfigGroup& group, const ConfigActionRow& action) {
  std::vector<std::string_view> actions;
  for (const ConfigActionRow& row : group.actions) actions.push_back(row.name);
  return domain::answer_keys(action.name, actions);
}

Result<int> send(const agent::GlobalArgs& args, const BucketConfigOperation& operation, domain::BodyKeys keys) {
  auto runtime = handler::build_runtime(args);
  if (!runtime) return platform::Unexpected(std::move(runtime).error());
  auto client = runtime->client(args, "zib");
  if (!client) return platform::Unexpected(std::move(client).error());
  auto envelope = domain::execute_bucket_request(**client, operation.command,
                                                 method_name(operation.method), operation.bucket,
                                                 operation.query, operation.headers, operation.body, keys);
  if (!envelope) return platform::Unexpected(std::move(envelope).error());
  return printed(handler::output_result(args, *envelope, handler::run_output_target(args.run)));
}

// The one guard call of an action, before its request is built, so that a
// script without --force is told so first.
Result<void> guard_action(const agent::GlobalArgs& args, const std::string& label, const cli::ActionArgs& options) {
  auto console = handler_common::process_console(args.run);
  return handler::guard_low_level_action(
      args, {label}, options, [&] { return options.bucket_target().require(); }, console);
}

}  // namespace

Result<int> handle_group(const agent::GlobalArgs& args, const cli::LowLevelCommand& command) {
  const ConfigGroup* group = find_config_group(command.group);
  if (!group) {
    return platform::Unexpected(
        CliError::validation("unknown bucket-configuration group '" + command.group + "'"));
  }
  const ConfigActionRow* action =
      command.action.empty() ? nullptr : find_config_action(*group, command.action);
  if (!command.action.empty() && !action) {
    return platform::Unexpected(CliError::validation("unknown action '" + command.action + "' of `" +
                                                     group_label(*group) + "`"));
  }
  if (args.describe) return describe(args, *group, action, command);
  if (!action || !command.args) {
    return platform::Unexpected(CliError::validation(handler::requires_subcommand_message(group_label(*group))));
  }
  if (!args.dry_run) {
    if (auto guarded = guard_action(args, action_label(*group, *action), *command.args); !guarded) {
      return platform::Unexpected(std::move(guarded).error());
    }
  }
  auto operation = build_config_operation(*group, *action, *command.args);
  if (!operation) return platform::Unexpected(std::move(operation).error());
  if (args.dry_run) return printed(handler::output_result(args, dry_run(*operation), handler::run_output_target(args.run)));
  return send(args, *operation, answer_keys(*group, *action));
}

}  // namespace zib::jovzib::bucket_config
