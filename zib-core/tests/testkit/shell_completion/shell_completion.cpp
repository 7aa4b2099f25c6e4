/*
 * Runs a completion script inside a real bash, zsh or fish child and collects the candidates it
 * prints. The script goes into a temporary file, and a driver text built for the chosen shell
 * sources it, sets up the typed command line and makes the shell print one candidate per line. The
 * quoting helpers keep paths and words intact on their way into the driver. The child's output is
 * then reduced to a sorted list without repeats.
 */
#include "testkit/shell_completion/shell_completion.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/process/process.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::testkit {
namespace {

// A single quote cannot be escaped inside single quotes, so the text is closed, an escaped quote
// added and the text reopened: it's becomes 'it'\''s'.
std::string single_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Fish does read backslash escapes inside single quotes, so both the quote and the backslash need
// one.
std::string fish_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// An empty word becomes '' and so stays an element of the array; the word being completed is often
// empty.
std::string array_of(const std::vector<std::string>& words) {
  std::string out = "(";
  for (const std::string& word : words) out += " " + single_quoted(word);
  return out + " )";
}

std::string bash_driver(const std::filesystem::path& file, const std::string& function_name,
                        const std::vector<std::string>& words) {
  // COMP_CWORD counts from zero: for the two words "zib" and "st" it is 1. `words` must hold at
  // least one word, or the subtraction wraps around. With no candidates printf still prints one
  // blank line, which sorted_lines drops.
  return "source " + single_quoted(file.string()) + " || exit 3\n" +
         "COMP_WORDS=" + array_of(words) + "\n" +
         "COMP_CWORD=" + std::to_string(words.size() - 1) + "\n" +
         "COMPREPLY=()\n" + function_name + "\n" + "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
}

// compadd only exists inside a completion widget; a stand-in prints what
// it would show: the words added that start with the word being completed.
std::string zsh_driver(const std::filesystem::path& file, const std::vector<std::string>& words) {
  return "compadd() {\n"
         "  [[ \"$1\" == -- ]] && shift\n"
         "  local w; for w in \"$@\"; do [[ \"$w\" == \"${words[CURRENT]}\"* ]] && print -r -- \"$w\"; done\n"
         "  return 0\n"
         "}\n"
         "words=" + array_of(words) + "\n" +
         "CURRENT=" + std::to_string(words.size()) + "\n" +
         "source " + single_quoted(file.string()) + "\n"
         "true\n";
}

std::string fish_driver(const std::filesystem::path& file, const std::vector<std::string>& words) {
  std::string line;
  // An empty last word leaves a trailing blank, as in "zib ", which tells fish that a new word
  // begins.
  for (std::size_t i = 0; i < words.size(); ++i) line += (i ? " " : "") + words[i];
  return "source " + fish_quoted(file.string()) + "; or exit 3\n" +
         "complete -C " + fish_quoted(line) + "\n";
}

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('\t'));  // fish adds a description after a tab
    if (!line.empty()) out.push_back(line);
  }
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

std::string_view shell_program(CompletionShell shell) {
  switch (shell) {
    case CompletionShell::Bash: return "bash";
    case CompletionShell::Zsh: return "zsh";
    case CompletionShell::Fish: return "fish";
  }
  return "bash";
}

// Looks in these fixed folders in order and does not consult PATH.
std::optional<std::filesystem::path> find_shell(CompletionShell shell) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    std::filesystem::path candidate = std::filesystem::path(dir) / shell_program(shell);
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

OfferedWords offered_words(CompletionShell shell, const std::string& script,
                           const std::string& function_name, const std::vector<std::string>& words) {
  OfferedWords offered;
  const std::optional<std::filesystem::path> program = find_shell(shell);
  if (!program) {
    offered.failure = std::string(shell_program(shell)) + " is not installed";
    return offered;
  }
  TempDir dir;
  const std::filesystem::path file = dir / "completion.script";
  // The unnamed stream closes at the end of this statement, so the script is on disk before the
  // shell reads it.
  std::ofstream(file, std::ios::binary) << script;
  platform::ProcessLaunch spec;
  // An empty HOME keeps the settings of whoever runs the tests out of the result.
  spec.env_changes = {{"HOME", dir.path().string()}};
  spec.timeout = std::chrono::milliseconds(60'000);
  switch (shell) {
    case CompletionShell::Bash:
      spec.argv = {program->string(), "--norc", "--noprofile", "-c",
                   bash_driver(file, function_name, words)};
      break;
    case CompletionShell::Zsh:
      spec.argv = {program->string(), "-f", "-c", zsh_driver(file, words)};
      break;
    case CompletionShell::Fish:
      spec.argv = {program->string(), "--no-config", "-c", fish_driver(file, words)};
      break;
  }
  auto result = platform::run_process(spec);
  if (!result) {
    offered.failure = "the shell could not be started";
    return offered;
  }
  // Exit 3 from bash or fish can mean that the driver could not source the script.
  if (result->exit_code != 0) {
    offered.failure = "exit " + std::to_string(result->exit_code) + ": " + result->stderr_data;
    return offered;
  }
  offered.ran = true;
  // A shell that exits 0 may still have written errors, so `failure` can be filled while `ran` is
  // true.
  if (!result->stderr_data.empty()) offered.failure = result->stderr_data;
  offered.words = sorted_lines(result->stdout_data);
  return offered;
}

}  // namespace zib::testkit
