/*
 * Turns a command tree into the source text of a shell completion script. For bash, zsh and fish
 * the tree is first flattened into rows keyed by command path; the rows become a lookup function
 * in the shell's own language, and a walk over the typed words calls it once per command word to
 * find the command reached. The PowerShell script has no walk and uses only the top-level names.
 * Names from the tree pass through the quoting rule of the target shell before they enter the
 * script.
 */
#include "handler_common/completion_script.hpp"

#include <vector>

#include "platform/text/join.hpp"

namespace zib::handler_common {
namespace {

constexpr std::string_view kUmbrella = "jov-storage-uni-cli";

// A single-quoted word for bash and zsh.
std::string sh_quoted(std::string_view text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes here, so a quote closes the word, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A single-quoted word for fish, where a backslash escapes inside quotes.
std::string fish_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// One command of the tree as the scripts look it up: by the path of the
// words that select it ("" for the set, "/bucket/head" below it).
struct NodeRow {
  std::string key;
  std::vector<std::string> alias_keys;
  // This and the three lists below are words joined by single spaces. The scripts split them at
  // spaces again, so a word that held a space would come apart.
  std::string children;
  std::string options;
  std::string shared;
  std::string values;
};

// Adds the node's row before those of its children, depth first. The scripts' lookup takes the
// first pattern that matches, so with duplicate keys the earlier row wins.
void collect_rows(const CompletionNode& node, const std::string& key,
                  std::vector<std::string> alias_keys, std::vector<NodeRow>& rows) {
  rows.push_back(NodeRow{key, std::move(alias_keys), platform::join(offered_child_names(node), " "),
                         platform::join(node.options, " "), platform::join(node.shared_options, " "),
                         platform::join(node.value_options, " ")});
  for (const CompletionNode& child : node.children) {
    std::vector<std::string> child_aliases;
    // An alias is spelled out only for the last step of the path. A match hands back the command's
    // own key, and the walk goes on from there, so the commands below an alias need no second set
    // of keys.
    for (const std::string& alias : child.aliases) child_aliases.push_back(key + "/" + alias);
    collect_rows(child, key + "/" + child.name, std::move(child_aliases), rows);
  }
}

std::vector<NodeRow> node_rows(const CompletionNode& tree) {
  std::vector<NodeRow> rows;
  collect_rows(tree, "", {}, rows);
  return rows;
}

// Shared by bash and zsh: `{f}_node KEY` sets node, children, opts, shared
// and values (not `options`, which zsh keeps for its own settings) for the
// command at KEY (an alias key gives the command's own key), or fails for an
// unknown key; `{f}_walk WORDS...` follows the typed words from the set
// down, skipping option values, and leaves in `inherited` the shared options
// of the commands above and in `skip` whether the next word is an option's
// value.
std::string sh_functions(const std::string& f, const CompletionNode& tree) {
  std::string out = f + "_node() {\n  case \"$1\" in\n";
  for (const NodeRow& row : node_rows(tree)) {
    std::vector<std::string> patterns{sh_quoted(row.key)};
    for (const std::string& alias : row.alias_keys) patterns.push_back(sh_quoted(alias));
    out += "    " + platform::join(patterns, "|") + ") node=" + sh_quoted(row.key) +
           "; children=" + sh_quoted(row.children) + "; opts=" + sh_quoted(row.options) +
           "; shared=" + sh_quoted(row.shared) + "; values=" + sh_quoted(row.values) + " ;;\n";
  }
  // An unknown key leaves the variables as they were, so the walk stays at the command it had
  // reached and treats the word as a plain argument.
  out += "    *) return 1 ;;\n  esac\n}\n";
  // The shared and value options are saved before the lookup, which overwrites them on success.
  // Option names are matched with spaces around them, so that one name cannot match inside a
  // longer one. Where the shell splits at "=", `--opt=x` arrives as three words: `--opt` sets
  // skip, "=" uses it up and sets it again, and `x` uses it up. A word that still holds its "="
  // carries its own value and skips nothing.
  out += f + "_walk() {\n"
        "  local word above_shared above_values\n"
        "  " + f + "_node ''\n"
        "  for word in \"$@\"; do\n"
        "    if (( skip )); then\n"
        "      skip=0\n"
        "      [[ \"$word\" == \"=\" ]] && skip=1\n"
        "      continue\n"
        "    fi\n"
        "    case \"$word\" in\n"
        "      --*=*) ;;\n"
        "      -*) [[ \" $values $inherited_values \" == *\" $word \"* ]] && skip=1 ;;\n"
        "      *)\n"
        "        above_shared=\"$shared\"\n"
        "        above_values=\"$values\"\n"
        "        if " + f + "_node \"$node/$word\"; then\n"
        "          inherited=\"$inherited $above_shared\"\n"
        "          inherited_values=\"$inherited_values $above_values\"\n"
        "        fi\n"
        "        ;;\n"
        "    esac\n"
        "  done\n"
        "}\n";
  return out;
}

// The lookup and the walk assign these variables in their caller's scope. Declaring them local in
// the completion function keeps them out of the user's shell and starts each completion from empty
// values.
constexpr std::string_view kWalkLocals =
    "  local node='' children='' opts='' shared='' values='' skip=0 inherited='' "
    "inherited_values=''\n";

std::string bash_script(const CompletionScriptShape& shape, const CompletionNode& tree) {
  const std::string& set = shape.set_word;
  const std::string& f = shape.function_name;
  std::string out = sh_functions(f, tree);
  // `first` is the index of the first word after the set: 1 for the set's own programs, 2 under
  // the umbrella, where word 1 must be the set word. The walk gets the words from there up to, but
  // not including, the one being completed: with `first` 2 and the cursor on word 4 it gets words
  // 2 and 3. After an option that takes a value, nothing is offered.
  out += f + "() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" first=1\n" +
         std::string(kWalkLocals) +
         "  if [[ \"${COMP_WORDS[0]##*/}\" == \"" + std::string(kUmbrella) + "\" ]]; then\n"
         "    if [[ \"$COMP_CWORD\" -eq 1 ]]; then\n"
         "      COMPREPLY=( $(compgen -W \"" + set + "\" -- \"$cur\") )\n"
         "      return\n"
         "    fi\n"
         "    [[ \"${COMP_WORDS[1]}\" == \"" + set + "\" ]] || return\n"
         "    first=2\n"
         "  fi\n"
         "  COMPREPLY=()\n"
         "  (( COMP_CWORD >= first )) || return\n"
         "  " + f + "_walk \"${COMP_WORDS[@]:first:COMP_CWORD-first}\"\n"
         "  (( skip )) && return\n"
         "  if [[ \"$cur\" == -* || -z \"$children\" ]]; then\n"
         "    COMPREPLY=( $(compgen -W \"$opts $shared $inherited\" -- \"$cur\") )\n"
         "  else\n"
         "    COMPREPLY=( $(compgen -W \"$children\" -- \"$cur\") )\n"
         "  fi\n"
         "}\n";
  for (const std::string& program : {set, set + "-cli", std::string(kUmbrella)}) {
    out += "complete -F " + f + " " + program + "\n";
  }
  // The loop above has just ended the script with a line break, so this removes exactly that one
  // character.
  if (!shape.final_line_break) out.pop_back();
  return out;
}

// A #compdef file: zsh runs its body on every completion of the programs.
std::string zsh_script(const CompletionScriptShape& shape, const CompletionNode& tree) {
  const std::string& set = shape.set_word;
  const std::string& f = shape.function_name;
  std::string out = "#compdef " + set + " " + set + "-cli " + std::string(kUmbrella) + "\n";
  out += sh_functions(f, tree);
  // The same steps as in bash, but `words` counts from 1 with the program at 1, so `first` is 2 or
  // 3. zsh does not split an unquoted variable, hence `${=opts}` to turn each list into separate
  // words. The file's body only defines functions, so its last line has to call this one for the
  // completion that loaded it.
  out += f + "_zsh() {\n"
         "  local cur=\"${words[CURRENT]}\" first=2\n" +
         std::string(kWalkLocals) +
         "  if [[ \"${words[1]##*/}\" == \"" + std::string(kUmbrella) + "\" ]]; then\n"
         "    if (( CURRENT == 2 )); then\n"
         "      compadd -- " + set + "\n"
         "      return\n"
         "    fi\n"
         "    [[ \"${words[2]}\" == \"" + set + "\" ]] || return 1\n"
         "    first=3\n"
         "  fi\n"
         "  (( CURRENT >= first )) || return 1\n"
         "  " + f + "_walk \"${(@)words[first,CURRENT-1]}\"\n"
         "  (( skip )) && return 1\n"
         "  if [[ \"$cur\" == -* || -z \"$children\" ]]; then\n"
         "    compadd -- ${=opts} ${=shared} ${=inherited}\n"
         "  else\n"
         "    compadd -- ${=children}\n"
         "  fi\n"
         "}\n" +
         f + "_zsh \"$@\"";
  if (shape.final_line_break) out += "\n";
  return out;
}

// fish: `{f}_node KEY` prints five lines (key, children, options, shared,
// values) or fails; `{f}_fish` prints the candidates for the command line.
std::string fish_script(const CompletionScriptShape& shape, const CompletionNode& tree) {
  const std::string& set = shape.set_word;
  const std::string& f = shape.function_name;
  // The leading "x", put on the patterns too, keeps the value from being empty, as the set's own
  // key is, or from starting with a dash.
  std::string out = "function " + f + "_node\n    switch \"x$argv[1]\"\n";
  for (const NodeRow& row : node_rows(tree)) {
    std::vector<std::string> patterns{fish_quoted("x" + row.key)};
    for (const std::string& alias : row.alias_keys) patterns.push_back(fish_quoted("x" + alias));
    // printf repeats its format for each argument, so an empty list still gives a line. The walk
    // relies on this: it takes exactly five lines as a command found.
    out += "        case " + platform::join(patterns, " ") + "\n            printf '%s\\n' " + fish_quoted(row.key) +
           " " + fish_quoted(row.children) + " " + fish_quoted(row.options) + " " + fish_quoted(row.shared) + " " +
           fish_quoted(row.values) + "\n";
  }
  out += "        case '*'\n            return 1\n    end\nend\n";
  // `data` holds the five lines of the command reached: 1 key, 2 children, 3 options, 4 shared, 5
  // values. The shared options must go into `inherited` before `data` is replaced, or those of the
  // command above would be lost. The candidates are printed without regard to the typed prefix,
  // since fish does that matching itself.
  out += "function " + f + "_fish\n"
         "    set -l tokens (commandline -opc)\n"
         "    set -l cur (commandline -ct)\n"
         "    set -l first 2\n"
         "    if test (string replace -r '.*/' '' -- \"$tokens[1]\") = " + std::string(kUmbrella) + "\n"
         "        if test (count $tokens) -eq 1\n"
         "            echo " + set + "\n"
         "            return\n"
         "        end\n"
         "        test \"$tokens[2]\" = " + set + "; or return\n"
         "        set first 3\n"
         "    end\n"
         "    set -l data (" + f + "_node '')\n"
         "    set -l seen_values $data[5]\n"
         "    set -l inherited\n"
         "    set -l skip 0\n"
         "    for i in (seq $first (count $tokens))\n"
         "        set -l word $tokens[$i]\n"
         "        if test $skip -eq 1\n"
         "            set skip 0\n"
         "            test \"$word\" = '='; and set skip 1\n"
         "            continue\n"
         "        end\n"
         "        switch \"x$word\"\n"
         "            case 'x--*=*'\n"
         "            case 'x-*'\n"
         "                contains -- $word (string split -n ' ' -- \"$seen_values\"); and set skip 1\n"
         "            case '*'\n"
         "                set -l next (" + f + "_node \"$data[1]/$word\")\n"
         "                if test (count $next) -eq 5\n"
         "                    set inherited $inherited (string split -n ' ' -- \"$data[4]\")\n"
         "                    set data $next\n"
         "                    set seen_values \"$seen_values $data[5]\"\n"
         "                end\n"
         "        end\n"
         "    end\n"
         "    test $skip -eq 1; and return\n"
         "    if string match -q -- '-*' \"$cur\"; or test -z \"$data[2]\"\n"
         "        string split -n ' ' -- \"$data[3] $data[4]\" $inherited\n"
         "    else\n"
         "        string split -n ' ' -- \"$data[2]\"\n"
         "    end\n"
         "end\n";
  std::vector<std::string> lines;
  for (const std::string& program : {set, set + "-cli", std::string(kUmbrella)}) {
    lines.push_back("complete -c " + program + " -f -a '(" + f + "_fish)'");
  }
  // No line break follows the last line, whatever `final_line_break` says.
  return out + platform::join(lines, "\n");
}

std::string powershell_script(const CompletionScriptShape& shape, const CompletionNode& tree) {
  std::vector<std::string> quoted;
  for (const std::string& word : offered_child_names(tree)) {
    std::string text = "'";
    // PowerShell writes a quote inside single quotes as two quotes.
    for (char c : word) text += c == '\'' ? std::string("''") : std::string(1, c);
    quoted.push_back(text + "'");
  }
  const std::string& set = shape.set_word;
  // The script block ignores the words before the cursor and filters one fixed list with -like,
  // which compares without regard to case.
  return "Register-ArgumentCompleter -Native -CommandName " + set + "," + set + "-cli," + std::string(kUmbrella) +
         " -ScriptBlock {\n"
         "  param($wordToComplete, $commandAst, $cursorPosition)\n"
         "  @('" +
         set + "'," + platform::join(quoted, ",") +
         ") | Where-Object { $_ -like \"$wordToComplete*\" } | ForEach-Object { "
         "[System.Management.Automation.CompletionResult]::new($_, $_, 'ParameterValue', $_) }\n"
         "}\n";
}

}  // namespace

platform::Expected<std::string, agent::CliError> generate_completion_script(
    const CompletionScriptShape& shape, std::string_view shell, const CompletionNode& tree) {
  if (shell == "bash") return bash_script(shape, tree);
  if (shell == "zsh") return zsh_script(shape, tree);
  if (shell == "fish") return fish_script(shape, tree);
  if (shell == "pwsh" || shell == "powershell") return powershell_script(shape, tree);
  // The error is returned as a value and repeats the shell name as it was given; the tree is not
  // read in this case.
  return platform::Unexpected(agent::CliError::validation(
      "unsupported completion shell '" + std::string(shell) +
      "': expected bash, zsh, fish, or powershell"));
}

}  // namespace zib::handler_common
