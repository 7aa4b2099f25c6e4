#include "lib/parse_error_label.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zib::uni {
namespace {

using platform::cli::ArgDef;
using platform::cli::CommandDef;
using platform::cli::ValueArity;

bool answers_to_long(const ArgDef& arg, std::string_view name) {
  if (arg.long_name() == name) return true;
  const auto& visible = arg.visible_long_aliases();
  const auto& hidden = arg.hidden_long_aliases();
  return std::find(visible.begin(), visible.end(), name) != visible.end() ||
         std::find(hidden.begin(), hidden.end(), name) != hidden.end();
}

bool answers_to_short(const ArgDef& arg, char letter) {
  if (arg.short_name() == letter) return true;
  const auto& hidden = arg.hidden_short_aliases();
  return std::find(hidden.begin(), hidden.end(), letter) != hidden.end();
}

// The option that `element` names, among the arguments of the command
// reached and the global arguments of the commands above it; nullptr for an
// unknown option and for one whose value is attached ("--output=json",
// "-ojson"), since it takes no further element.
const ArgDef* option_waiting_for_value(const std::vector<const CommandDef*>& chain,
                                       std::string_view element) {
  const bool is_long = element.starts_with("--");
  if (is_long && element.find('=') != std::string_view::npos) return nullptr;
  if (!is_long && element.size() != 2) return nullptr;
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    const bool own = level == chain.rbegin();
    for (const ArgDef& arg : (*level)->args()) {
      if (arg.is_positional() || (!own && !arg.is_global())) continue;
      const bool named = is_long ? answers_to_long(arg, element.substr(2)) : answers_to_short(arg, element[1]);
      if (!named) continue;
      return arg.takes_value() && !arg.is_require_equals() ? &arg : nullptr;
    }
  }
  return nullptr;
}

bool looks_like_option(std::string_view element) { return element.size() > 1 && element.front() == '-'; }

// The index after the values that `option` takes from `list` at `next`.
std::size_t skip_option_values(const ArgList& list, std::size_t next, const ArgDef& option) {
  const auto takes = [&](std::size_t index) {
    return index < list.size() && (!looks_like_option(list[index]) || option.is_allow_hyphen_values());
  };
  if (option.arity() == ValueArity::OneOrMore) {
    while (takes(next)) ++next;
    return next;
  }
  return takes(next) ? next + 1 : next;
}

}  // namespace

std::string parse_error_label(const ArgList& list, const CommandDef& root, CommandSetKind set) {
  const std::string word(set_word(set));
  std::vector<const CommandDef*> chain{&root};
  std::vector<std::string> names;
  std::size_t index = 1;
  while (index < list.size()) {
    const std::string& element = list[index];
    if (element == "--") break;
    if (looks_like_option(element)) {
      const ArgDef* option = option_waiting_for_value(chain, element);
      index = option != nullptr ? skip_option_values(list, index + 1, *option) : index + 1;
      continue;
    }
    const CommandDef* sub = chain.back()->find_subcommand(element);
    if (sub == nullptr) break;
    chain.push_back(sub);
    names.push_back(sub->name());
    ++index;
  }
  if (names.empty() || names.front() != word) return word;
  std::string label = word;
  for (std::size_t k = 1; k < names.size(); ++k) label += ' ' + names[k];
  return label;
}

}  // namespace zib::uni
