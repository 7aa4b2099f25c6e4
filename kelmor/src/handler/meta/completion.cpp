#include "kelmor/src/handler/meta/completion.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "handler_common/completion_script.hpp"
#include "kelmor/src/handler/meta/catalog.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr std::string_view kSetPrefix = "jov-kelmor ";

}  // namespace

std::vector<std::string> kelmor_completion_words() {
  std::vector<std::string> words;
  for (const KelmorCatalogEntry& entry : kelmor_command_catalog()) {
    if (!entry.command.starts_with(kSetPrefix)) continue;
    std::string_view rest = entry.command.substr(kSetPrefix.size());
    std::string_view word = rest.substr(0, rest.find(' '));
    if (!word.empty()) words.emplace_back(word);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

platform::Expected<std::string, agent::CliError> generate_kelmor_completion(std::string_view shell) {
  static const handler_common::CompletionScriptShape shape{
      "jov-kelmor", "_kelmor_complete", {}, /*final_line_break=*/false};
  return handler_common::generate_completion_script(shape, shell, kelmor_completion_words());
}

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
