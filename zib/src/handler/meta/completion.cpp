/*
 * Completion works from the same command definition that the argument augmenters fill: it is
 * reduced to a tree of names and options, then rendered as a script for the requested shell.
 */
#include "zib/src/handler/meta/completion.hpp"

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "platform/text/ascii_case.hpp"
#include "handler_common/completion_script.hpp"
#include "platform/cli/command_def.hpp"
#include "zib/src/cli/jov_zib_auth_args.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

// The definition is built afresh on each call, and the tree must be taken after all three
// augmenters have run, or their options would be missing from it.
handler_common::CompletionNode zib_completion_tree() {
  platform::cli::CommandDef set{std::string(kObjectStorageSetWord)};
  agent::global_args_augment(set);
  cli::jov_zib_auth_args_augment(set);
  cli::augment_zib_commands(set);
  return handler_common::completion_tree(set);
}

platform::Expected<CompletionOutput, agent::CliError> generate_completion_script(
    std::string_view shell) {
  static const handler_common::CompletionScriptShape shape{
      .set_word = std::string(kObjectStorageSetWord), .function_name = "_zib_complete", .final_line_break = true};
  // "Bash" becomes "bash", and this form is both matched and returned. A shell the generator
  // refuses comes back as its error.
  const std::string name = platform::ascii_lower(shell);
  const handler_common::CompletionNode tree = zib_completion_tree();
  auto script = handler_common::generate_completion_script(shape, name, tree);
  if (!script) return platform::Unexpected(std::move(script.error()));
  return CompletionOutput{name, std::move(*script),
                          handler_common::offered_child_names(tree).size()};
}

nlohmann::json to_json(const CompletionOutput& output) {
  return {{"shell", output.shell},
          {"script", output.script},
          {"command_count", output.command_count}};
}

}  // namespace zib::jovzib::handler
