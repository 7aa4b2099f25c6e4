/*
 * Routes one parsed command to the code that runs it. The output target is taken from the run
 * first, because the root description, the meta commands and the advanced group all receive it. A
 * missing command is answered here, with the root description under --describe and a validation
 * error otherwise. Low-level commands are then split by family; of the rest, the meta commands get
 * the first chance, and whatever they leave goes to the high-level entry.
 */
#include "zib/src/handler/dispatch/zib_dispatch.hpp"

#include <string>
#include <utility>
#include <variant>

#include "agent/envelope.hpp"
#include "zib/src/handler/advanced/advanced_handler.hpp"
#include "zib/src/handler/bucket/bucket_entry.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"
#include "zib/src/handler/high_level/high_level_entry.hpp"
#include "zib/src/handler/meta/meta_commands.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/multipart/multipart_entry.hpp"
#include "zib/src/handler/object/object_entry.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using jovzib::cli::LowLevelCommand;
using jovzib::cli::LowLevelFamily;
using platform::Unexpected;
using Outcome = platform::Expected<int, CliError>;


// The family alone picks the handler, which still has to tell the group's actions apart from
// `command`. The target goes just to the advanced group; the other handlers get the arguments and
// the command.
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
  // Reached when the family matches no case; the command path in the error shows which command was
  // left over.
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
          CliError::validation(jovzib::handler::requires_subcommand_message(jovzib::handler::kObjectStorageSetWord)));
    }
    auto envelope = agent::Envelope::success(std::string(jovzib::handler::kObjectStorageSetWord), jovzib::registry::describe_root_command());
    auto printed = jovzib::handler::output_result(args, envelope, target);
    // A description that cannot be printed turns the outcome into the printing error, so 0 means
    // it was written.
    if (!printed) return Unexpected(std::move(printed.error()));
    return 0;
  }
  if (const auto* low_level = std::get_if<LowLevelCommand>(&*command)) {
    return run_low_level(args, *low_level, target);
  }
  // An empty result means the command is no meta command and goes on below. A result holding an
  // error still counts as handled and is returned, so the command does not run twice.
  if (auto meta = jovzib::handler::run_zib_meta_command(args, *command, target)) {
    return std::move(*meta);
  }
  return jovzib::handler::handle_zib_high_level_command(args, *command);
}

}  // namespace zib::jovzib::handler
