/*
 * Builds completion scripts from the command definitions themselves: the augment calls fill a
 * command tree, and the shared generator turns that tree into a script, so an option added to the
 * definitions needs no change here.
 */
#include "kelmor/src/handler/meta/completion.hpp"

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "handler_common/completion_script.hpp"
#include "kelmor/src/cli/auth_options.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/cli/command_def.hpp"

namespace zib::kelmor::handler {

handler_common::CompletionNode kelmor_completion_tree() {
  platform::cli::CommandDef set{"jov-kelmor"};
  agent::global_args_augment(set);
  cli::augment_kelmor_auth_args(set);
  cli::augment_kelmor_subcommands(set);
  return handler_common::completion_tree(set);
}

platform::Expected<std::string, agent::CliError> generate_kelmor_completion(std::string_view shell) {
  const handler_common::CompletionScriptShape shape{
      .set_word = "jov-kelmor", .function_name = "_kelmor_complete", .final_line_break = false};
  // The tree is built before the shell name is examined, even for a name that is then refused.
  return handler_common::generate_completion_script(shape, shell, kelmor_completion_tree());
}

// command_count is a fixed number, not taken from the tree, so adding a command means raising it
// here.
nlohmann::json kelmor_completion_record(std::string_view shell, std::string script) {
  return nlohmann::json{
      {"command_count", 21},
      {"message", "Shell completion for " + std::string(shell) + " generated"},
      {"script", std::move(script)},
      {"shell", shell},
      {"status", "generated"},
  };
}

}  // namespace zib::kelmor::handler
