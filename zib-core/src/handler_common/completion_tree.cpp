/*
 * Turns a command definition into a tree of plain words for shell completion, one node per
 * command. completion_tree fills a node from its definition, lets add_options sort the option
 * words into three lists, and recurses into the subcommands, so the nesting of the tree follows
 * that of the definitions. Hidden commands stay in the tree with offered set to false, and
 * offered_child_names leaves them out when names are listed.
 */
#include "handler_common/completion_tree.hpp"

#include <algorithm>

namespace zib::handler_common {
namespace {

using platform::cli::ArgDef;
using platform::cli::CommandDef;

// Sorting comes first because std::unique drops only neighbouring duplicates.
void sort_unique_words(std::vector<std::string>& words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
}

// Every word that names the option on a command line.
std::vector<std::string> spellings(const ArgDef& arg) {
  std::vector<std::string> out;
  if (!arg.long_name().empty()) out.push_back("--" + arg.long_name());
  for (const std::string& alias : arg.visible_long_aliases()) out.push_back("--" + alias);
  for (const std::string& alias : arg.hidden_long_aliases()) out.push_back("--" + alias);
  if (arg.short_name()) out.push_back(std::string("-") + *arg.short_name());
  for (char letter : arg.hidden_short_aliases()) out.push_back(std::string("-") + letter);
  return out;
}

// As the parser reads it: the next word that does not look like an option
// is the value, unless the value is only given with '='.
bool takes_next_word(const ArgDef& arg) {
  return arg.takes_value() && !arg.is_require_equals();
}

void add_options(const CommandDef& command, CompletionNode& node) {
  for (const ArgDef& arg : command.args()) {
    if (arg.is_positional()) continue;
    // Done before the hidden check below: a hidden option, or one with only a short name, is not
    // offered, yet a walk must still skip its value.
    if (takes_next_word(arg)) {
      for (std::string& word : spellings(arg)) node.value_options.push_back(std::move(word));
    }
    if (arg.is_hidden() || arg.long_name().empty()) continue;
    (arg.is_global() ? node.shared_options : node.options).push_back("--" + arg.long_name());
  }
  // A definition that also lists --help or --version itself leaves no double, since the lists are
  // deduplicated below.
  if (command.has_help_flag()) node.options.push_back("--help");
  if (command.version()) node.options.push_back("--version");
  sort_unique_words(node.options);
  sort_unique_words(node.shared_options);
  sort_unique_words(node.value_options);
}

}  // namespace

CompletionNode completion_tree(const CommandDef& command) {
  CompletionNode node;
  node.name = command.name();
  node.aliases = command.visible_aliases();
  node.aliases.insert(node.aliases.end(), command.hidden_aliases().begin(),
                      command.hidden_aliases().end());
  node.offered = !command.is_hidden();
  add_options(command, node);
  for (const CommandDef& child : command.subcommands()) {
    node.children.push_back(completion_tree(child));
  }
  return node;
}

std::vector<std::string> offered_child_names(const CompletionNode& node) {
  std::vector<std::string> names;
  for (const CompletionNode& child : node.children) {
    if (child.offered) names.push_back(child.name);
  }
  sort_unique_words(names);
  return names;
}

}  // namespace zib::handler_common
