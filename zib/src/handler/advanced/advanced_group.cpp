/*
 * Connects a parsed command to the advanced tables, the describe builders and the request builder.
 * Describing and preparing both build the operation through one helper, which refuses a command
 * without parsed arguments. They differ in what follows: describing can fall back to the registry
 * when the build fails, while preparing passes the error on and also insists on a body where the
 * API takes one.
 */
#include "zib/src/handler/advanced/advanced_group.hpp"

#include "zib/src/handler/advanced/advanced_describe.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"
#include "zib/src/registry/describe_metadata.hpp"

namespace zib::jovzib::advanced {
namespace {

using platform::Unexpected;

Result<AdvancedOperation> operation_of(const AdvancedGroup& group, const cli::LowLevelCommand& command,
                                       const std::optional<std::string>& region_fallback) {
  // This check has to come before the next line, which dereferences the arguments.
  if (!command.args) return Unexpected(missing_advanced_action(group));
  return advanced_operation(group, command.action, *command.args, region_fallback);
}

}  // namespace

const AdvancedGroup* advanced_group_of(const cli::LowLevelCommand& command) {
  if (command.family != cli::LowLevelFamily::Advanced) return nullptr;
  return find_advanced_group(command.group);
}

Result<agent::Envelope> describe_advanced_command(const AdvancedGroup& group,
                                                  const cli::LowLevelCommand& command,
                                                  std::string_view example_prefix, GroupTexts texts) {
  if (command.action.empty()) {
    return agent::Envelope::success(advanced_group_label(group), describe_group(group, texts));
  }
  // No region fallback is passed, so describing does not depend on a loaded profile. An action
  // that cannot be built without a region goes on to the registry lookup below.
  auto operation = operation_of(group, command, std::nullopt);
  if (operation) {
    return agent::Envelope::success(operation->command, agent::to_json(describe_action(*operation)));
  }
  const std::string path = described_action_path(advanced_group_label(group), command.action);
  if (auto described = registry::describe_command_metadata(path, example_prefix)) {
    return agent::Envelope::success(path, agent::to_json(*described));
  }
  // The error reported is the one from the build, not one about the registry lookup, because it
  // tells the user what the command lacks.
  return Unexpected(std::move(operation.error()));
}

agent::CliError missing_advanced_action(const AdvancedGroup& group) {
  return agent::CliError::validation(handler::requires_subcommand_message(advanced_group_label(group)));
}

Result<AdvancedOperation> prepare_advanced_operation(const AdvancedGroup& group,
                                                     const cli::LowLevelCommand& command,
                                                     const std::optional<std::string>& region_fallback) {
  auto operation = operation_of(group, command, region_fallback);
  if (!operation) return operation;
  // Tests whether a body is present, not what it holds, so an empty one passes. Describing skips
  // this check.
  if (operation->row.has_body && !operation->body) {
    return Unexpected(agent::CliError::validation(operation->command + " requires --config for JSON body"));
  }
  return operation;
}

}  // namespace zib::jovzib::advanced
