/*
 * Builds the spelling of an argument for usage lines, help entries and messages. Each public
 * function first separates positionals from options, or takes only positionals. Options get their
 * name or names first and then a suffix that shows how a value is attached, so both option forms
 * describe values identically. Nothing here keeps state; the result depends only on the definition
 * passed in.
 */
#include "platform/cli/arg_display.hpp"

namespace zib::platform::cli {
namespace {

std::string placeholder(const ArgDef& arg) { return "<" + arg.value_name() + ">"; }

// What follows the option's name: " <V>", "=<V>", " [<V>]", "[=<V>]", " <V>...".
std::string option_value_suffix(const ArgDef& arg) {
  // A flag ends here, so its display is the bare name.
  if (!arg.takes_value()) return "";
  const std::string value = placeholder(arg);
  const bool equals = arg.is_require_equals();
  switch (arg.arity()) {
    case ValueArity::One:
      return (equals ? "=" : " ") + value;
    case ValueArity::ZeroOrOne:
      // The equals sign goes inside the brackets because it is dropped together with the value:
      // "--color[=<WHEN>]" allows plain "--color".
      return equals ? "[=" + value + "]" : " [" + value + "]";
    case ValueArity::OneOrMore:
      return (equals ? "=" : " ") + value + "...";
  }
  return "";
}

// Ignores whether the argument is required; only positional_usage shows that, by switching the
// bracket style.
std::string positional_display(const ArgDef& arg) {
  return placeholder(arg) + (arg.is_multiple() ? "..." : "");
}

}  // namespace

std::string arg_display(const ArgDef& arg) {
  if (arg.is_positional()) return positional_display(arg);
  // The long name wins when both exist. An option with neither shows as "-?".
  std::string name = !arg.long_name().empty() ? "--" + arg.long_name()
                                               : std::string("-") + arg.short_name().value_or('?');
  return name + option_value_suffix(arg);
}

std::string positional_usage(const ArgDef& arg) {
  std::string core = arg.is_required() ? placeholder(arg) : "[" + arg.value_name() + "]";
  return core + (arg.is_multiple() ? "..." : "");
}

std::string help_entry(const ArgDef& arg) {
  if (arg.is_positional()) return positional_display(arg);
  std::string entry;
  if (arg.short_name()) {
    entry = std::string("-") + *arg.short_name();
    if (!arg.long_name().empty()) entry += ", --" + arg.long_name();
  } else {
    // Four blanks take the place of "-P, ", so long names line up whether or not a short one
    // precedes them.
    entry = "    --" + arg.long_name();
  }
  return entry + option_value_suffix(arg);
}

}  // namespace zib::platform::cli
