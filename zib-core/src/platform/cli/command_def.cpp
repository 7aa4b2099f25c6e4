/*
 * Collects the description of a command through chained setters and answers lookups by name, alias
 * or id. Each setter stores its value and returns the same object, so calls can be strung together
 * while the tree is built. Arguments, groups and subcommands are moved into vectors and keep their
 * declaration order, which help and positionals follow. Lookups return pointers into those
 * vectors, so adding another element can invalidate a pointer obtained earlier.
 */
#include "platform/cli/command_def.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace zib::platform::cli {
namespace {

// Two definitions on one command must not answer to the same spelling.
[[maybe_unused]] bool clashes(const ArgDef& a, const ArgDef& b) {
  if (a.id() == b.id()) return true;
  // A positional is not written with a dash, so only its id can collide with another argument.
  if (a.is_positional() || b.is_positional()) return false;
  if (!b.long_name().empty() && a.answers_to_long(b.long_name())) return true;
  return b.short_name() && a.answers_to_short(*b.short_name());
}

}  // namespace

CommandDef::CommandDef(std::string name) : name_(std::move(name)) {}

CommandDef& CommandDef::about(std::string text) {
  about_ = std::move(text);
  return *this;
}

CommandDef& CommandDef::long_about(std::string text) {
  long_about_ = std::move(text);
  return *this;
}

CommandDef& CommandDef::clear_long_about() {
  // An absent long text differs from an empty one: any stored value, even "", makes the help page
  // treat the long form as distinct.
  long_about_.reset();
  return *this;
}

CommandDef& CommandDef::after_help(std::string text) {
  after_help_ = std::move(text);
  return *this;
}

CommandDef& CommandDef::after_long_help(std::string text) {
  after_long_help_ = std::move(text);
  return *this;
}

CommandDef& CommandDef::version(std::string text) {
  version_ = std::move(text);
  return *this;
}

CommandDef& CommandDef::visible_alias(std::string name) {
  visible_aliases_.push_back(std::move(name));
  return *this;
}

CommandDef& CommandDef::hidden_alias(std::string name) {
  hidden_aliases_.push_back(std::move(name));
  return *this;
}

CommandDef& CommandDef::hidden(bool on) {
  hidden_ = on;
  return *this;
}

CommandDef& CommandDef::subcommand_required(bool on) {
  subcommand_required_ = on;
  return *this;
}

CommandDef& CommandDef::arg_required_else_help(bool on) {
  arg_required_else_help_ = on;
  return *this;
}

CommandDef& CommandDef::disable_help_flag(bool on) {
  // Stored the other way round, so passing false brings the help flag back.
  help_flag_ = !on;
  return *this;
}

CommandDef& CommandDef::arg(ArgDef definition) {
  // Compares the new definition with every earlier one before it is moved in. The check exists
  // only in builds with asserts enabled.
  assert(std::none_of(args_.begin(), args_.end(),
                      [&](const ArgDef& existing) { return clashes(existing, definition); }));
  args_.push_back(std::move(definition));
  return *this;
}

CommandDef& CommandDef::group(ArgGroup definition) {
  // Member ids are not looked up here, so a group may be declared before its arguments.
  groups_.push_back(std::move(definition));
  return *this;
}

CommandDef& CommandDef::subcommand(CommandDef definition) {
  // Looks the new name up among the names and aliases of earlier subcommands, hidden aliases
  // included.
  assert(find_subcommand(definition.name()) == nullptr);
  subcommands_.push_back(std::move(definition));
  return *this;
}

// Matches the whole word exactly, including case. Hidden aliases count like visible ones; they
// differ only in what help lists.
bool CommandDef::answers_to(std::string_view word) const {
  if (word == name_) return true;
  auto same = [word](const std::string& alias) { return alias == word; };
  return std::any_of(visible_aliases_.begin(), visible_aliases_.end(), same) ||
         std::any_of(hidden_aliases_.begin(), hidden_aliases_.end(), same);
}

const CommandDef* CommandDef::find_subcommand(std::string_view word) const {
  for (const CommandDef& sub : subcommands_) {
    if (sub.answers_to(word)) return &sub;
  }
  return nullptr;
}

// Searches this command alone; globals inherited from ancestors are found through CommandChain
// instead.
const ArgDef* CommandDef::find_arg(std::string_view id) const {
  for (const ArgDef& arg : args_) {
    if (arg.id() == id) return &arg;
  }
  return nullptr;
}

}  // namespace zib::platform::cli
