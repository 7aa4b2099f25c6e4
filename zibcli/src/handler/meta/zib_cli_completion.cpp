#include "zibcli/src/handler/meta/zib_cli_completion.hpp"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "handler_common/completion_script.hpp"
#include "platform/cli/command_def.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"
#include "zibcli/src/handler/meta/zib_cli_print.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kCompletionPath = "zib completion";

}  // namespace

const std::vector<std::string>& zib_cli_completion_words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
      std::string_view command = entry.command;
      if (!command.starts_with("zib ")) continue;
      command.remove_prefix(4);
      out.emplace_back(command.substr(0, command.find_first_of(" \t")));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }();
  return words;
}

handler_common::CompletionNode zib_cli_completion_tree() {
  platform::cli::CommandDef set{"zib"};
  agent::global_args_augment(set, cli::kZibCliGlobalVariables);
  cli::augment_zib_cli_subcommands(set);
  return handler_common::completion_tree(set);
}

platform::Expected<std::string, CliError> zib_cli_completion_script(std::string_view shell) {
  // The shared generator also knows "pwsh"; this set answers to "powershell" only.
  if (shell == "pwsh") {
    return Unexpected(CliError::validation(
        "unsupported completion shell 'pwsh': expected bash, zsh, fish, or powershell"));
  }
  // Its own function name: the object-storage set's script defines
  // `_zib_complete` and its helpers, and both scripts may be loaded at once.
  const handler_common::CompletionScriptShape shape{
      .set_word = "zib", .function_name = "_zib_cli_complete", .final_line_break = false};
  return handler_common::generate_completion_script(shape, shell, zib_cli_completion_tree());
}

platform::Expected<int, CliError> run_zib_cli_completion(
    const agent::GlobalArgs& args, const jovzib::cli::CompletionArgs& completion,
    const jovzib::handler::OutputTarget& target) {
  if (args.describe) {
    std::optional<agent::CommandDescription> schema =
        zib_cli_command_schema(std::string(kCompletionPath));
    if (!schema) return Unexpected(CliError::validation("no metadata registered for zib completion"));
    auto printed = jovzib::handler::output_result(
        args, agent::Envelope::success(std::string(kCompletionPath), agent::to_json(*schema)),
        target);
    if (!printed) return Unexpected(std::move(printed.error()));
    return 0;
  }
  auto script = zib_cli_completion_script(completion.shell);
  if (!script) return Unexpected(std::move(script.error()));
  nlohmann::json record = {{"command_count", zib_cli_completion_words().size()},
                           {"script", std::move(*script)},
                           {"shell", completion.shell},
                           {"status", "generated"}};
  return print_zib_cli_record(args, std::string(kCompletionPath), std::move(record), target);
}

}  // namespace zib::zibcli::handler
