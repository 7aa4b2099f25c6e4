/*
 * Composes the descriptive text beside or below an argument in help. Both public forms start from
 * summary_text, which picks a help text and adds the required mark, and then add the bracketed
 * notes. The short form joins everything with blanks, while the long form uses paragraphs and may
 * replace the list of values with a block that explains each one. That choice depends on
 * values_have_help, which has_long_only_text also uses, so the page renderer and the text agree on
 * when a long form exists.
 */
#include "platform/cli/arg_help_text.hpp"

#include <algorithm>
#include <vector>

#include "platform/cli/text_layout.hpp"
#include "platform/text/join.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform::cli {
namespace {

// `text` with " (required)" at the end of its first line ("(required)" for
// an empty text); unchanged when that line already ends with the mark.
std::string with_required_mark(std::string text);

// The single filter for hidden values: the note, the block and the check for value help all go
// through it. Help on a hidden value therefore neither shows nor brings in the long form.
std::vector<const PossibleValue*> visible_values(const ArgDef& arg) {
  std::vector<const PossibleValue*> out;
  for (const PossibleValue& value : arg.possible_values()) {
    if (!value.hidden) out.push_back(&value);
  }
  return out;
}

bool values_have_help(const ArgDef& arg) {
  auto values = visible_values(arg);
  return std::any_of(values.begin(), values.end(),
                     [](const PossibleValue* value) { return !value->help.empty(); });
}

// With hide_value only the name appears. Otherwise an unset or unusable value leaves an empty
// right side, as in "[env: NAME=]".
std::string env_note(const EnvFallback& env, const ArgDef& arg) {
  if (env.hide_value) return "[env: " + env.name + "]";
  std::optional<std::string> value = usable_env_value(arg);
  // An argument that allows invalid UTF-8 can still hand over raw bytes here, so they are replaced
  // before they reach the help page.
  return "[env: " + env.name + "=" + replace_invalid_utf8(value.value_or("")) + "]";
}

// The order of the pushes is the order on the page. Pass list_values as false when
// possible_values_block follows, or the values would be listed twice.
std::vector<std::string> notes(const ArgDef& arg, bool list_values) {
  std::vector<std::string> out;
  if (arg.env()) out.push_back(env_note(*arg.env(), arg));
  // A default is shown only for an argument that takes a value, so a flag's default stays out of
  // the help.
  if (arg.takes_value() && arg.default_value()) {
    out.push_back("[default: " + quote_if_spaced(*arg.default_value()) + "]");
  }
  auto values = visible_values(arg);
  if (list_values && !values.empty()) {
    std::vector<std::string> names;
    for (const PossibleValue* value : values) names.push_back(quote_if_spaced(value->name));
    out.push_back("[possible values: " + join(names, ", ") + "]");
  }
  if (!arg.visible_long_aliases().empty()) {
    std::vector<std::string> names;
    for (const std::string& alias : arg.visible_long_aliases()) names.push_back("--" + alias);
    out.push_back("[aliases: " + join(names, ", ") + "]");
  }
  return out;
}

std::string possible_values_block(const ArgDef& arg) {
  auto values = visible_values(arg);
  std::size_t longest = 0;
  for (const PossibleValue* value : values) longest = std::max(longest, text_width(value->name));
  std::string out = "Possible values:";
  for (const PossibleValue* value : values) {
    out += "\n- " + value->name;
    if (!value->help.empty()) {
      // Pads after the colon so that the help texts start in one column. With "auto" and "never"
      // the longest is 5, so "auto" gets 5 - 4 + 1 = 2 blanks and "never" gets 1.
      out += ":" + std::string(longest - text_width(value->name) + 1, ' ') + value->help;
    }
  }
  return out;
}

// Puts the blank line only between two non-empty parts, so an argument without help or without
// notes gets no stray gap.
void append_paragraph(std::string& text, const std::string& paragraph) {
  if (paragraph.empty()) return;
  if (!text.empty()) text += "\n\n";
  text += paragraph;
}

// The help an argument shows first, marked when the argument is required.
std::string summary_text(const ArgDef& arg, bool prefer_long) {
  // Each form falls back to the other text, so an argument with only one of the two is still
  // described in both forms.
  std::string text = prefer_long ? (!arg.long_help().empty() ? arg.long_help() : arg.help())
                                 : (!arg.help().empty() ? arg.help() : arg.long_help());
  return arg.is_required() ? with_required_mark(std::move(text)) : text;
}

std::string with_required_mark(std::string text) {
  // A text without a line break gives npos, which min turns into the text's length. "Name\nMore"
  // gives 4 and becomes "Name (required)\nMore".
  const std::size_t end = std::min(text.find('\n'), text.size());
  const std::string_view first(text.data(), end);
  if (first.ends_with(kRequiredMark)) return text;
  // The inserted string is complete before the insertion changes the text, so reading the view
  // `first` here is still valid.
  text.insert(end, first.empty() ? std::string(kRequiredMark) : " " + std::string(kRequiredMark));
  return text;
}

}  // namespace

std::optional<std::string> usable_env_value(const ArgDef& arg) {
  if (!arg.env() || !arg.env()->value) return std::nullopt;
  const std::string& value = *arg.env()->value;
  if (!arg.is_allow_invalid_utf8() && !is_valid_utf8(value)) return std::nullopt;
  return value;
}

std::string short_arg_text(const ArgDef& arg) {
  std::string text = summary_text(arg, false);
  for (const std::string& note : notes(arg, true)) {
    if (!text.empty()) text += ' ';
    text += note;
  }
  return text;
}

std::string long_arg_text(const ArgDef& arg) {
  // Decided once and used twice, so the values appear either as a note or as a block.
  const bool value_block = values_have_help(arg);
  std::string text = summary_text(arg, true);
  append_paragraph(text, join(notes(arg, !value_block), "\n"));
  if (value_block) append_paragraph(text, possible_values_block(arg));
  return text;
}

bool has_long_only_text(const ArgDef& arg) {
  // Tests only that a long help is present; it is not compared with the short one.
  return !arg.long_help().empty() || values_have_help(arg);
}

}  // namespace zib::platform::cli
