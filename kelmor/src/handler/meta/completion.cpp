#include "kelmor/src/handler/meta/completion.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/meta/catalog.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr std::string_view kSetPrefix = "jov-kelmor ";

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

std::string bash_script(const std::string& word_list) {
  return "_kelmor_complete() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
         "  if [[ \"${COMP_WORDS[0]}\" == \"jov-storage-uni-cli\" ]]; then\n"
         "    if [[ \"$COMP_CWORD\" -eq 1 ]]; then\n"
         "      COMPREPLY=( $(compgen -W \"jov-kelmor\" -- \"$cur\") )\n"
         "      return\n"
         "    fi\n"
         "    [[ \"${COMP_WORDS[1]}\" == \"jov-kelmor\" ]] || return\n"
         "  fi\n"
         "  COMPREPLY=( $(compgen -W \"" +
         word_list +
         "\" -- \"$cur\") )\n"
         "}\n"
         "complete -F _kelmor_complete jov-kelmor\n"
         "complete -F _kelmor_complete jov-kelmor-cli\n"
         "complete -F _kelmor_complete jov-storage-uni-cli";
}

std::string zsh_script(const std::string& word_list) {
  return "#compdef jov-kelmor jov-kelmor-cli jov-storage-uni-cli\n"
         "_arguments '1:command:(jov-kelmor " +
         word_list + ")'";
}

std::string fish_script(const std::vector<std::string>& words) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    lines.push_back("complete -c jov-kelmor -f -a " + word);
    lines.push_back("complete -c jov-kelmor-cli -f -a " + word);
    lines.push_back(
        "complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from jov-kelmor' -f -a " + word);
  }
  lines.push_back("complete -c jov-storage-uni-cli -f -a jov-kelmor");
  return joined(lines, "\n");
}

std::string powershell_script(const std::vector<std::string>& words) {
  std::vector<std::string> quoted;
  for (const std::string& word : words) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("''") : std::string(1, c);
    quoted.push_back(text + "'");
  }
  return "Register-ArgumentCompleter -Native -CommandName "
         "jov-kelmor,jov-kelmor-cli,jov-storage-uni-cli -ScriptBlock {\n"
         "  param($wordToComplete, $commandAst, $cursorPosition)\n"
         "  @('jov-kelmor'," +
         joined(quoted, ",") +
         ") | Where-Object { $_ -like \"$wordToComplete*\" } | ForEach-Object { "
         "[System.Management.Automation.CompletionResult]::new($_, $_, 'ParameterValue', $_) }\n"
         "}\n";
}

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
  std::vector<std::string> words = kelmor_completion_words();
  if (shell == "bash") return bash_script(joined(words, " "));
  if (shell == "zsh") return zsh_script(joined(words, " "));
  if (shell == "fish") return fish_script(words);
  if (shell == "pwsh" || shell == "powershell") return powershell_script(words);
  return platform::Unexpected(agent::CliError::validation(
      "unsupported completion shell '" + std::string(shell) +
      "': expected bash, zsh, fish, or powershell"));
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
