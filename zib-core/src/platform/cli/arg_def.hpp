#pragma once

// The declaration of one command-line argument: a positional, a flag or an
// option that takes values. Definitions are plain data built with chained
// setters, so command tables read like tables and the tree can be walked for
// help, describe, completion and tool schemas.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/expected.hpp"

namespace zib::platform::cli {

// What one occurrence of the argument does.
enum class ArgAction {
  SetTrue,  // a flag: present means true
  Set,      // one occurrence, its value(s) kept
  Append,   // repeatable, every value kept in order
  Count,    // a flag counted per occurrence (-vvv)
};

// How many values one occurrence of a value-taking argument takes.
enum class ValueArity {
  One,
  ZeroOrOne,  // the value may be left out; a fixed value stands in for it
  OneOrMore,
};

// One accepted value of a closed list; `help` is shown in the long help. A
// hidden value is accepted but not listed.
struct PossibleValue {
  PossibleValue(std::string name_in, std::string help_in = {}, bool hidden_in = false)
      : name(std::move(name_in)), help(std::move(help_in)), hidden(hidden_in) {}

  std::string name;
  std::string help;
  bool hidden;
};

// Turns the typed text into the text kept in the matches, or gives the
// reason why the text is not acceptable (e.g. "value was not a boolean").
using ValueParser = std::function<Expected<std::string, std::string>(std::string_view)>;

// An environment variable standing in for the argument; its value is read
// once, when the definition is built, and kept here.
struct EnvFallback {
  std::string name;
  std::optional<std::string> value;  // the bytes as stored; nullopt when unset
  bool hide_value = false;           // for secrets: help shows only the name
};

class ArgDef {
 public:
  // A switch without a value. Long name: the id with '_' turned into '-'.
  static ArgDef flag(std::string id);
  // A switch counted per occurrence. Long name as for flag().
  static ArgDef counter(std::string id);
  // An option with one value. Long name as for flag(); value name: the id
  // in upper case.
  static ArgDef option(std::string id);
  // A positional value, placed by the order of definition. Value name: the
  // id in upper case.
  static ArgDef positional(std::string id);

  ArgDef& long_name(std::string name);
  ArgDef& short_name(char letter);
  ArgDef& visible_long_alias(std::string name);
  ArgDef& hidden_long_alias(std::string name);
  ArgDef& value_name(std::string name);
  ArgDef& required(bool on = true);
  // Every occurrence adds its values (Append).
  ArgDef& repeatable();
  // The value may be left out; `value_when_missing` is used then.
  ArgDef& optional_value(std::string value_when_missing);
  ArgDef& one_or_more();
  // The value is only taken as `--name=value`, never from the next word.
  ArgDef& require_equals(bool on = true);
  ArgDef& value_delimiter(char delimiter);
  ArgDef& default_value(std::string value);
  // Reads the variable now (through the environment module) and keeps it.
  ArgDef& env(std::string variable);
  ArgDef& hide_env_value(bool on = true);
  ArgDef& possible_values(std::vector<PossibleValue> values);
  ArgDef& ignore_case(bool on = true);
  ArgDef& value_parser(ValueParser parser);
  ArgDef& help(std::string text);
  ArgDef& long_help(std::string text);
  ArgDef& hidden(bool on = true);
  // Accepted on the defining command and at every level below it.
  ArgDef& global(bool on = true);
  // A value may start with '-' (e.g. `--size -1M`).
  ArgDef& allow_hyphen_values(bool on = true);
  // A value may be a negative number (e.g. `--offset -5`).
  ArgDef& allow_negative_numbers(bool on = true);
  // The value may be any bytes (paths); otherwise it must be UTF-8.
  ArgDef& allow_invalid_utf8(bool on = true);
  ArgDef& conflicts_with(std::string id);
  ArgDef& requires_arg(std::string id);

  const std::string& id() const { return id_; }
  bool is_positional() const { return positional_; }
  ArgAction action() const { return action_; }
  bool takes_value() const { return action_ == ArgAction::Set || action_ == ArgAction::Append; }
  ValueArity arity() const { return arity_; }
  // Append, or one-or-more values.
  bool is_multiple() const;
  const std::string& long_name() const { return long_name_; }  // empty: none
  std::optional<char> short_name() const { return short_name_; }
  const std::vector<std::string>& visible_long_aliases() const { return visible_long_aliases_; }
  const std::vector<std::string>& hidden_long_aliases() const { return hidden_long_aliases_; }
  const std::vector<char>& hidden_short_aliases() const { return hidden_short_aliases_; }
  const std::string& value_name() const { return value_name_; }
  bool is_required() const { return required_; }
  const std::optional<std::string>& value_when_missing() const { return value_when_missing_; }
  bool is_require_equals() const { return require_equals_; }
  std::optional<char> value_delimiter() const { return value_delimiter_; }
  const std::optional<std::string>& default_value() const { return default_value_; }
  const std::optional<EnvFallback>& env() const { return env_; }
  const std::vector<PossibleValue>& possible_values() const { return possible_values_; }
  bool is_ignore_case() const { return ignore_case_; }
  const ValueParser& value_parser() const { return value_parser_; }
  const std::string& help() const { return help_; }
  const std::string& long_help() const { return long_help_; }
  bool is_hidden() const { return hidden_; }
  bool is_global() const { return global_; }
  bool is_allow_hyphen_values() const { return allow_hyphen_values_; }
  bool is_allow_negative_numbers() const { return allow_negative_numbers_; }
  bool is_allow_invalid_utf8() const { return allow_invalid_utf8_; }
  const std::vector<std::string>& conflicts() const { return conflicts_; }
  const std::vector<std::string>& requirements() const { return requirements_; }

  // True when `name` is the long name or one of the long aliases.
  bool answers_to_long(std::string_view name) const;
  // True when `letter` is the short name or one of the short aliases.
  bool answers_to_short(char letter) const;

 private:
  ArgDef(std::string id, ArgAction action, bool positional);

  std::string id_;
  ArgAction action_;
  bool positional_;
  ValueArity arity_ = ValueArity::One;
  std::string long_name_;
  std::optional<char> short_name_;
  std::vector<std::string> visible_long_aliases_;
  std::vector<std::string> hidden_long_aliases_;
  std::vector<char> hidden_short_aliases_;
  std::string value_name_;
  bool required_ = false;
  std::optional<std::string> value_when_missing_;
  bool require_equals_ = false;
  std::optional<char> value_delimiter_;
  std::optional<std::string> default_value_;
  std::optional<EnvFallback> env_;
  std::vector<PossibleValue> possible_values_;
  bool ignore_case_ = false;
  ValueParser value_parser_;
  std::string help_;
  std::string long_help_;
  bool hidden_ = false;
  bool global_ = false;
  bool allow_hyphen_values_ = false;
  bool allow_negative_numbers_ = false;
  bool allow_invalid_utf8_ = false;
  std::vector<std::string> conflicts_;
  std::vector<std::string> requirements_;
};

}  // namespace zib::platform::cli
