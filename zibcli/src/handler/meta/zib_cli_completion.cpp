#include "zibcli/src/handler/meta/zib_cli_completion.hpp"

#include <utility>

#include <nlohmann/json.hpp>

#include "handler_common/completion_script.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kCompletionPath = "zib completion";

}  // namespace

const std::vector<std::string>& zib_cli_completion_words() {
  static const std::vector<std::string> words = {
      "api", "capabilities", "cat", "completion", "config", "cp",   "doctor",
      "du",  "find",         "ls",  "mkdir",      "mv",     "presign", "put",
      "rm",  "serve",        "skill", "stat",     "sync"};
  return words;
}

platform::Expected<std::string, CliError> zib_cli_completion_script(std::string_view shell) {
  // The shared generator also knows "pwsh"; this set answers to "powershell" only.
  if (shell == "pwsh") {
    return Unexpected(CliError::validation(
        "unsupported completion shell 'pwsh': expected bash, zsh, fish, or powershell"));
  }
  const handler_common::CompletionScriptShape shape{
      .set_word = "zib", .function_name = "_zib_complete", .flag_words = {},
      .final_line_break = false};
  return handler_common::generate_completion_script(shape, shell, zib_cli_completion_words());
}

platform::Expected<int, CliError> run_zib_cli_completion(
    const agent::GlobalArgs& args, const jovzib::cli::CompletionArgs& completion,
    const jovzib::handler::OutputTarget& target) {
  if (args.describe) {
    // The command catalog that holds this command's schema is not part of
    // this build yet.
    return Unexpected(CliError::validation("no metadata registered for zib completion"));
  }
  auto script = zib_cli_completion_script(completion.shell);
  if (!script) return Unexpected(std::move(script.error()));
  nlohmann::json record = {{"command_count", zib_cli_completion_words().size()},
                           {"script", std::move(*script)},
                           {"shell", completion.shell},
                           {"status", "generated"}};
  auto printed = jovzib::handler::output_result_with_columns(
      args, agent::Envelope::success(std::string(kCompletionPath), std::move(record)),
      std::nullopt, target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

}  // namespace zib::zibcli::handler
