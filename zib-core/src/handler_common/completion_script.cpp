#include "handler_common/completion_script.hpp"

namespace zib::handler_common {
namespace {

constexpr std::string_view kUmbrella = "jov-storage-uni-cli";

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

std::string programs(const CompletionScriptShape& shape, std::string_view separator) {
  return shape.set_word + std::string(separator) + shape.set_word + "-cli" +
         std::string(separator) + std::string(kUmbrella);
}

std::string compgen(const std::string& words) {
  return "COMPREPLY=( $(compgen -W \"" + words + "\" -- \"$cur\") )\n";
}

std::string bash_script(const CompletionScriptShape& shape, const std::vector<std::string>& words) {
  const std::string& set = shape.set_word;
  std::string out = shape.function_name + "() {\n" +
                    "  local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
                    "  if [[ \"${COMP_WORDS[0]}\" == \"jov-storage-uni-cli\" ]]; then\n"
                    "    if [[ \"$COMP_CWORD\" -eq 1 ]]; then\n"
                    "      " + compgen(set) +
                    "      return\n"
                    "    fi\n"
                    "    [[ \"${COMP_WORDS[1]}\" == \"" + set + "\" ]] || return\n"
                    "  fi\n";
  if (shape.flag_words.empty()) {
    out += "  " + compgen(joined(words, " "));
  } else {
    out += "  if [[ \"$cur\" == -* ]]; then\n"
           "    " + compgen(joined(shape.flag_words, " ")) +
           "  else\n"
           "    " + compgen(joined(words, " ")) +
           "  fi\n";
  }
  out += "}\n";
  for (std::string_view program : {set, set + "-cli", std::string(kUmbrella)}) {
    out += "complete -F " + shape.function_name + " " + std::string(program) + "\n";
  }
  if (!shape.final_line_break) out.pop_back();
  return out;
}

std::string zsh_script(const CompletionScriptShape& shape, const std::vector<std::string>& words) {
  std::string out = "#compdef " + programs(shape, " ") + "\n_arguments '1:command:(" +
                    shape.set_word + " " + joined(words, " ") + ")'";
  if (!shape.flag_words.empty()) out += " '*::flag:(" + joined(shape.flag_words, " ") + ")'";
  if (shape.final_line_break) out += "\n";
  return out;
}

std::string fish_script(const CompletionScriptShape& shape, const std::vector<std::string>& words) {
  const std::string& set = shape.set_word;
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    lines.push_back("complete -c " + set + " -f -a " + word);
    lines.push_back("complete -c " + set + "-cli -f -a " + word);
    lines.push_back("complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from " + set +
                    "' -f -a " + word);
  }
  lines.push_back("complete -c jov-storage-uni-cli -f -a " + set);
  for (const std::string& flag : shape.flag_words) {
    const std::string name = flag.substr(flag.find_first_not_of('-') == std::string::npos
                                             ? flag.size()
                                             : flag.find_first_not_of('-'));
    lines.push_back("complete -c " + set + " -l " + name);
    lines.push_back("complete -c " + set + "-cli -l " + name);
  }
  return joined(lines, "\n");
}

std::string powershell_script(const CompletionScriptShape& shape,
                              const std::vector<std::string>& words) {
  std::vector<std::string> quoted;
  for (const std::string& word : words) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("''") : std::string(1, c);
    quoted.push_back(text + "'");
  }
  return "Register-ArgumentCompleter -Native -CommandName " + programs(shape, ",") +
         " -ScriptBlock {\n"
         "  param($wordToComplete, $commandAst, $cursorPosition)\n"
         "  @('" + shape.set_word + "'," + joined(quoted, ",") +
         ") | Where-Object { $_ -like \"$wordToComplete*\" } | ForEach-Object { "
         "[System.Management.Automation.CompletionResult]::new($_, $_, 'ParameterValue', $_) }\n"
         "}\n";
}

}  // namespace

platform::Expected<std::string, agent::CliError> generate_completion_script(
    const CompletionScriptShape& shape, std::string_view shell,
    const std::vector<std::string>& command_words) {
  if (shell == "bash") return bash_script(shape, command_words);
  if (shell == "zsh") return zsh_script(shape, command_words);
  if (shell == "fish") return fish_script(shape, command_words);
  if (shell == "pwsh" || shell == "powershell") return powershell_script(shape, command_words);
  return platform::Unexpected(agent::CliError::validation(
      "unsupported completion shell '" + std::string(shell) +
      "': expected bash, zsh, fish, or powershell"));
}

}  // namespace zib::handler_common
