/*
 * Builds argument definitions by chaining: a factory fixes the action and derives default names
 * from the id, then setters overwrite fields of that same object and return it. Setters record
 * settings without parsing anything, and rules about which ones fit together are asserts, absent
 * under NDEBUG. Order matters in places: env() comes before hide_env_value(), and the later of
 * optional_value() and one_or_more() decides the arity. The last functions answer a lookup by
 * typed name.
 */
#include "platform/cli/arg_def.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/env/environment.hpp"

namespace zib::platform::cli {
namespace {

// "dry_run" becomes "dry-run"; the id itself keeps its underscore.
std::string kebab_name(std::string_view id) {
  std::string name(id);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// Converts ASCII letters only, whatever the locale, and leaves underscores: "max_keys" becomes
// "MAX_KEYS".
std::string upper_name(std::string_view id) {
  std::string name(id);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

}  // namespace

ArgDef::ArgDef(std::string id, ArgAction action, bool positional)
    : id_(std::move(id)), action_(action), positional_(positional) {}

ArgDef ArgDef::flag(std::string id) {
  ArgDef arg(std::move(id), ArgAction::SetTrue, false);
  // Derived from arg.id_, since the parameter `id` has already been moved from.
  arg.long_name_ = kebab_name(arg.id_);
  return arg;
}

ArgDef ArgDef::counter(std::string id) {
  ArgDef arg(std::move(id), ArgAction::Count, false);
  arg.long_name_ = kebab_name(arg.id_);
  return arg;
}

ArgDef ArgDef::option(std::string id) {
  ArgDef arg(std::move(id), ArgAction::Set, false);
  arg.long_name_ = kebab_name(arg.id_);
  arg.value_name_ = upper_name(arg.id_);
  return arg;
}

// The long name stays empty, which marks the argument as having none.
ArgDef ArgDef::positional(std::string id) {
  ArgDef arg(std::move(id), ArgAction::Set, true);
  arg.value_name_ = upper_name(arg.id_);
  return arg;
}

// Replaces the name derived from the id; aliases already added are kept.
ArgDef& ArgDef::long_name(std::string name) {
  assert(!positional_);
  long_name_ = std::move(name);
  return *this;
}

ArgDef& ArgDef::short_name(char letter) {
  assert(!positional_);
  short_name_ = letter;
  return *this;
}

ArgDef& ArgDef::visible_long_alias(std::string name) {
  visible_long_aliases_.push_back(std::move(name));
  return *this;
}

ArgDef& ArgDef::hidden_long_alias(std::string name) {
  hidden_long_aliases_.push_back(std::move(name));
  return *this;
}

ArgDef& ArgDef::value_name(std::string name) {
  value_name_ = std::move(name);
  return *this;
}

ArgDef& ArgDef::required(bool on) {
  required_ = on;
  return *this;
}

// Turns Set into Append, so takes_value() stays true. The assert bars flags and counters, which
// this change would otherwise turn into arguments that take values.
ArgDef& ArgDef::repeatable() {
  assert(takes_value());
  action_ = ArgAction::Append;
  return *this;
}

ArgDef& ArgDef::optional_value(std::string value_when_missing) {
  assert(takes_value() && !positional_);
  arity_ = ValueArity::ZeroOrOne;
  value_when_missing_ = std::move(value_when_missing);
  return *this;
}

ArgDef& ArgDef::one_or_more() {
  assert(takes_value());
  arity_ = ValueArity::OneOrMore;
  value_when_missing_.reset();
  return *this;
}

ArgDef& ArgDef::require_equals(bool on) {
  require_equals_ = on;
  return *this;
}

ArgDef& ArgDef::value_delimiter(char delimiter) {
  value_delimiter_ = delimiter;
  return *this;
}

ArgDef& ArgDef::default_value(std::string value) {
  default_value_ = std::move(value);
  return *this;
}

ArgDef& ArgDef::env(std::string variable) {
  // The lookup has to come before `variable` is moved into the fallback below. Later changes to
  // the environment are not seen by this definition.
  std::optional<std::string> value = env::get_bytes(variable);
  // Naming another variable keeps an earlier hide_env_value() choice, so a secret does not become
  // visible in help by the change.
  bool hide = env_.has_value() && env_->hide_value;
  env_ = EnvFallback{std::move(variable), std::move(value), hide};
  return *this;
}

ArgDef& ArgDef::hide_env_value(bool on) {
  assert(env_.has_value());
  // Without a preceding env() there is nowhere to keep the setting, so a build without asserts
  // ignores the call.
  if (env_) env_->hide_value = on;
  return *this;
}

ArgDef& ArgDef::possible_values(std::vector<PossibleValue> values) {
  possible_values_ = std::move(values);
  return *this;
}

ArgDef& ArgDef::ignore_case(bool on) {
  ignore_case_ = on;
  return *this;
}

ArgDef& ArgDef::value_parser(ValueParser parser) {
  value_parser_ = std::move(parser);
  return *this;
}

ArgDef& ArgDef::help(std::string text) {
  help_ = std::move(text);
  return *this;
}

ArgDef& ArgDef::long_help(std::string text) {
  long_help_ = std::move(text);
  return *this;
}

ArgDef& ArgDef::hidden(bool on) {
  hidden_ = on;
  return *this;
}

ArgDef& ArgDef::global(bool on) {
  assert(!positional_);
  global_ = on;
  return *this;
}

ArgDef& ArgDef::allow_hyphen_values(bool on) {
  allow_hyphen_values_ = on;
  return *this;
}

ArgDef& ArgDef::allow_negative_numbers(bool on) {
  allow_negative_numbers_ = on;
  return *this;
}

ArgDef& ArgDef::allow_invalid_utf8(bool on) {
  allow_invalid_utf8_ = on;
  return *this;
}

// Stores the id as given; whether such an argument exists is not checked here, so it may be
// defined later.
ArgDef& ArgDef::conflicts_with(std::string id) {
  conflicts_.push_back(std::move(id));
  return *this;
}

ArgDef& ArgDef::requires_arg(std::string id) {
  requirements_.push_back(std::move(id));
  return *this;
}

// Also true for a Set option with one_or_more(): it occurs once but can still yield several
// values.
bool ArgDef::is_multiple() const {
  return action_ == ArgAction::Append || (takes_value() && arity_ == ValueArity::OneOrMore);
}

bool ArgDef::answers_to_long(std::string_view name) const {
  // Positionals have an empty long name, which an empty query would otherwise match.
  if (name.empty()) return false;
  if (name == long_name_) return true;
  auto same = [name](const std::string& alias) { return alias == name; };
  return std::any_of(visible_long_aliases_.begin(), visible_long_aliases_.end(), same) ||
         std::any_of(hidden_long_aliases_.begin(), hidden_long_aliases_.end(), same);
}

bool ArgDef::answers_to_short(char letter) const {
  // An unset optional never equals a letter, so an argument without a short name can match only
  // through its aliases.
  if (short_name_ == letter) return true;
  return std::find(hidden_short_aliases_.begin(), hidden_short_aliases_.end(), letter) !=
         hidden_short_aliases_.end();
}

}  // namespace zib::platform::cli
