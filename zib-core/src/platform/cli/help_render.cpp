// The help page of a command, in its short and long forms.

#include <algorithm>
#include <vector>

#include "platform/cli/arg_display.hpp"
#include "platform/cli/arg_help_text.hpp"
#include "platform/cli/help_render.hpp"
#include "platform/cli/text_layout.hpp"

namespace zib::platform::cli {
namespace {

// Column where an argument's text starts in the long form, clearly deeper than the two blanks
// before the entry itself.
constexpr std::size_t kLongTextIndent = 10;

struct Entry {
  std::string left;
  std::string text;
};

// One text column per section: two blanks after the longest left column.
std::string same_line_section(const std::vector<Entry>& entries) {
  std::size_t longest = 0;
  for (const Entry& entry : entries) longest = std::max(longest, text_width(entry.left));
  // Left margin, longest entry and gap. For "-h, --help" (10 wide) and "-V, --version" (13 wide)
  // this is 17; the first gets 13 - 10 + 2 = 5 blanks of padding, so both texts start there.
  const std::size_t column = 2 + longest + 2;
  std::string out;
  for (const Entry& entry : entries) {
    out += "  " + entry.left;
    if (!entry.text.empty()) {
      out += std::string(longest - text_width(entry.left) + 2, ' ');
      out += indent_following_lines(entry.text, column);
    }
    out += '\n';
  }
  return out;
}

// Every text on the lines below its entry; a blank line between entries.
std::string next_line_section(const std::vector<Entry>& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i != 0) out += '\n';
    out += "  " + entries[i].left + '\n';
    if (!entries[i].text.empty()) out += indent_all_lines(entries[i].text, kLongTextIndent) + '\n';
  }
  return out;
}

// Call only for a command that has subcommands, since the automatic `help` row is added
// unconditionally at the end. It also means the list is never empty, even when every subcommand is
// hidden.
std::vector<Entry> command_entries(const CommandDef& command) {
  std::vector<Entry> entries;
  for (const CommandDef& sub : command.subcommands()) {
    if (sub.is_hidden()) continue;
    // Unlike the opening of a page, a list row falls back to the long text when there is no about
    // text.
    std::string text = !sub.about().empty() ? sub.about() : sub.long_about().value_or("");
    if (!sub.visible_aliases().empty()) {
      std::string aliases;
      for (const std::string& alias : sub.visible_aliases()) {
        aliases += (aliases.empty() ? "" : ", ") + alias;
      }
      // Aliases follow the description after one blank, as in "Build it [aliases: b, make]", or
      // stand alone when there is none.
      text += (text.empty() ? "" : " ") + std::string("[aliases: ") + aliases + "]";
    }
    entries.push_back({sub.name(), text});
  }
  entries.push_back({std::string(kHelpSubcommandName), std::string(kHelpSubcommandAbout)});
  return entries;
}

std::vector<Entry> arg_entries(const std::vector<const ArgDef*>& args, HelpStyle style) {
  std::vector<Entry> entries;
  for (const ArgDef* arg : args) {
    if (arg->is_hidden()) continue;
    entries.push_back({help_entry(*arg),
                       style == HelpStyle::Long ? long_arg_text(*arg) : short_arg_text(*arg)});
  }
  return entries;
}

std::string help_flag_text(const CommandChain& chain, HelpStyle style) {
  // Points to the other form only when the two differ; otherwise `-h` and `--help` print the same
  // page.
  if (!has_distinct_long_help(chain)) return "Print help";
  return style == HelpStyle::Short ? "Print help (see more with '--help')"
                                   : "Print help (see a summary with '-h')";
}

std::vector<Entry> option_entries(const CommandChain& chain, HelpStyle style) {
  std::vector<const ArgDef*> options;
  // Includes globals inherited from ancestors, so they are listed on the help page of every
  // command they reach.
  for (const ArgDef* arg : chain.args_in_force()) {
    if (!arg->is_positional()) options.push_back(arg);
  }
  std::vector<Entry> entries = arg_entries(options, style);
  const CommandDef& command = chain.command();
  // These two rows have no ArgDef behind them, so they are added by hand after the declared
  // options.
  if (command.has_help_flag()) entries.push_back({"-h, --help", help_flag_text(chain, style)});
  if (command.version()) entries.push_back({"-V, --version", "Print version"});
  return entries;
}

std::string section(std::string_view heading, const std::vector<Entry>& entries, bool next_line) {
  // No entries means no heading either, so a command without positionals has no "Arguments:"
  // section.
  if (entries.empty()) return "";
  // The leading line break makes the blank line that separates this section from what comes
  // before.
  return "\n" + std::string(heading) + "\n" +
         (next_line ? next_line_section(entries) : same_line_section(entries));
}

// The long text replaces the about text rather than following it, so it has to be complete in
// itself.
std::string opening_text(const CommandDef& command, HelpStyle style) {
  if (style == HelpStyle::Long && command.long_about()) return *command.long_about();
  return command.about();
}

std::string closing_text(const CommandDef& command, HelpStyle style) {
  if (style == HelpStyle::Long && command.after_long_help()) return *command.after_long_help();
  return command.after_help();
}

}  // namespace

bool has_distinct_long_help(const CommandChain& chain) {
  const CommandDef& command = chain.command();
  // Presence is enough here; the texts are not compared with their short counterparts.
  if (command.long_about() || command.after_long_help()) return true;
  std::vector<const ArgDef*> args = chain.args_in_force();
  return std::any_of(args.begin(), args.end(), [](const ArgDef* arg) {
    // Hidden arguments are skipped because they are not printed, and a long page that differs only
    // in them would look the same.
    return !arg->is_hidden() && has_long_only_text(*arg);
  });
}

std::string help_text(const CommandChain& chain, HelpStyle style) {
  // Has to come before any text is chosen, so that the opening, the layout and the closing all use
  // the same style.
  if (style == HelpStyle::Long && !has_distinct_long_help(chain)) style = HelpStyle::Short;
  const bool long_form = style == HelpStyle::Long;
  const CommandDef& command = chain.command();

  std::string out;
  std::string opening = opening_text(command, style);
  if (!opening.empty()) out += opening + "\n\n";
  out += "Usage: " + usage_text(chain) + "\n";
  // Commands keep the one-line layout even in the long form; only arguments and options move their
  // text below the entry.
  if (command.has_help_subcommand()) out += section("Commands:", command_entries(command), false);
  // Uses only the command's own positionals, whereas the options below also cover inherited
  // globals.
  out += section("Arguments:", arg_entries(chain.positionals(), style), long_form);
  out += section("Options:", option_entries(chain, style), long_form);
  std::string closing = closing_text(command, style);
  if (!closing.empty()) out += "\n" + closing + "\n";
  return finish_text(out);
}

}  // namespace zib::platform::cli
