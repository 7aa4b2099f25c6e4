#pragma once

// The declaration of one command: its texts, settings, arguments and
// subcommands. A whole command line is one tree of these, built once per
// parse and walkable through the const accessors.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/arg_def.hpp"

namespace zib::platform::cli {

// The about text of the `help` subcommand that every command with
// subcommands gets.
inline constexpr std::string_view kHelpSubcommandName = "help";
inline constexpr std::string_view kHelpSubcommandAbout =
    "Print this message or the help of the given subcommand(s)";

// A named set of argument ids. `multiple` false: at most one member may be
// given; `required`: at least one member must be given.
struct ArgGroup {
  std::string id;
  std::vector<std::string> members;
  bool multiple = true;
  bool required = false;
};

class CommandDef {
 public:
  explicit CommandDef(std::string name);

  CommandDef& about(std::string text);
  CommandDef& long_about(std::string text);
  CommandDef& clear_long_about();
  CommandDef& after_help(std::string text);
  // Shown after the long help instead of the after-help text.
  CommandDef& after_long_help(std::string text);
  // Only a command with a version gets `-V, --version`.
  CommandDef& version(std::string text);
  CommandDef& visible_alias(std::string name);
  CommandDef& hidden_alias(std::string name);
  // Not listed in the parent's help; still accepted.
  CommandDef& hidden(bool on = true);
  CommandDef& subcommand_required(bool on = true);
  // Nothing after the command's name answers with its help, as an error of
  // the help-on-missing-arguments kind.
  CommandDef& arg_required_else_help(bool on = true);
  CommandDef& disable_help_flag(bool on = true);
  CommandDef& arg(ArgDef definition);
  CommandDef& group(ArgGroup definition);
  CommandDef& subcommand(CommandDef definition);

  const std::string& name() const { return name_; }
  const std::string& about() const { return about_; }  // empty: none
  const std::optional<std::string>& long_about() const { return long_about_; }
  const std::string& after_help() const { return after_help_; }  // empty: none
  const std::optional<std::string>& after_long_help() const { return after_long_help_; }
  const std::optional<std::string>& version() const { return version_; }
  const std::vector<std::string>& visible_aliases() const { return visible_aliases_; }
  const std::vector<std::string>& hidden_aliases() const { return hidden_aliases_; }
  bool is_hidden() const { return hidden_; }
  bool is_subcommand_required() const { return subcommand_required_; }
  bool is_arg_required_else_help() const { return arg_required_else_help_; }
  bool has_help_flag() const { return help_flag_; }
  // True when the automatic `help` subcommand is there.
  bool has_help_subcommand() const { return !subcommands_.empty(); }
  const std::vector<ArgDef>& args() const { return args_; }
  const std::vector<ArgGroup>& groups() const { return groups_; }
  const std::vector<CommandDef>& subcommands() const { return subcommands_; }

  // True when `word` is the name or one of the aliases.
  bool answers_to(std::string_view word) const;
  // The subcommand answering to `word`, or nullptr.
  const CommandDef* find_subcommand(std::string_view word) const;
  // This command's own argument with that id, or nullptr.
  const ArgDef* find_arg(std::string_view id) const;

 private:
  std::string name_;
  std::string about_;
  std::optional<std::string> long_about_;
  std::string after_help_;
  std::optional<std::string> after_long_help_;
  std::optional<std::string> version_;
  std::vector<std::string> visible_aliases_;
  std::vector<std::string> hidden_aliases_;
  bool hidden_ = false;
  bool subcommand_required_ = false;
  bool arg_required_else_help_ = false;
  bool help_flag_ = true;
  std::vector<ArgDef> args_;
  std::vector<ArgGroup> groups_;
  std::vector<CommandDef> subcommands_;
};

}  // namespace zib::platform::cli
