/*
 * Tracks the path from the root command to the current one and answers which arguments apply
 * there. resolve starts with the root and pushes one subcommand per word; the lookups then search
 * a list of arguments that in_force builds on first use and push discards. The chain stores
 * pointers into the command tree, so the tree must outlive it and must not gain arguments or
 * subcommands meanwhile, since growing those vectors can move their elements.
 */
#include "platform/cli/command_chain.hpp"

#include <algorithm>
#include <utility>

namespace zib::platform::cli {
namespace {

// The id alone is enough, so a command can replace an inherited global under another spelling. The
// long name is also matched through answers_to_long, while an empty one is skipped so that
// short-only options do not collide.
bool shadows(const ArgDef& nearer, const ArgDef& farther) {
  if (nearer.id() == farther.id()) return true;
  return !farther.long_name().empty() && nearer.answers_to_long(farther.long_name());
}

}  // namespace

// Starting with the root keeps the list non-empty, which command() relies on when it takes the
// last element.
CommandChain::CommandChain(const CommandDef& root) : commands_{&root} {}

CommandChain CommandChain::resolve(const CommandDef& root, const std::vector<std::string>& path) {
  CommandChain chain(root);
  for (const std::string& word : path) {
    const CommandDef* next = chain.command().find_subcommand(word);
    if (next == nullptr) break;
    chain.push(*next);
  }
  return chain;
}

void CommandChain::push(const CommandDef& command) {
  commands_.push_back(&command);
  // The cached list belongs to the previous last command. Dropping it also ends the life of any
  // reference in_force() returned.
  in_force_.reset();
}

std::string CommandChain::display_path() const {
  std::string out;
  for (const CommandDef* command : commands_) {
    if (!out.empty()) out += ' ';
    out += command->name();
  }
  return out;
}

std::vector<const ArgDef*> CommandChain::inherited_globals() const {
  // Decide nearest first, so a nearer definition wins, then list root first.
  std::vector<const ArgDef*> taken;
  for (const ArgDef& own : own_args()) taken.push_back(&own);
  std::vector<std::vector<const ArgDef*>> per_ancestor;
  // Starts at the parent of the last command and ends at the root: with three commands, i is 1 and
  // then 0. With the root alone the body never runs.
  for (std::size_t i = commands_.size() - 1; i-- > 0;) {
    std::vector<const ArgDef*> reaching;
    for (const ArgDef& arg : commands_[i]->args()) {
      if (!arg.is_global()) continue;
      bool shadowed = std::any_of(taken.begin(), taken.end(),
                                  [&](const ArgDef* nearer) { return shadows(*nearer, arg); });
      if (!shadowed) reaching.push_back(&arg);
    }
    // Added only after the whole command is examined, so its arguments are compared with nearer
    // commands and not with each other.
    taken.insert(taken.end(), reaching.begin(), reaching.end());
    per_ancestor.push_back(std::move(reaching));
  }
  std::vector<const ArgDef*> out;
  // The groups were collected nearest first, so walking them backwards lists the root's globals
  // first.
  for (auto it = per_ancestor.rbegin(); it != per_ancestor.rend(); ++it) {
    out.insert(out.end(), it->begin(), it->end());
  }
  return out;
}

const std::vector<const ArgDef*>& CommandChain::in_force() const {
  if (!in_force_) {
    std::vector<const ArgDef*> out;
    for (const ArgDef& own : own_args()) out.push_back(&own);
    std::vector<const ArgDef*> globals = inherited_globals();
    out.insert(out.end(), globals.begin(), globals.end());
    in_force_ = std::move(out);
  }
  return *in_force_;
}

std::vector<const ArgDef*> CommandChain::args_in_force() const { return in_force(); }

const ArgDef* CommandChain::find_long(std::string_view name) const {
  // Own arguments come first in the list, so a spelling the command defines itself is found before
  // an inherited one.
  for (const ArgDef* arg : in_force()) {
    if (!arg->is_positional() && arg->answers_to_long(name)) return arg;
  }
  return nullptr;
}

const ArgDef* CommandChain::find_short(char letter) const {
  for (const ArgDef* arg : in_force()) {
    if (!arg->is_positional() && arg->answers_to_short(letter)) return arg;
  }
  return nullptr;
}

std::vector<const ArgDef*> CommandChain::positionals() const {
  std::vector<const ArgDef*> out;
  // Reads only the command's own arguments, in declaration order; globals of ancestors never add a
  // positional.
  for (const ArgDef& arg : own_args()) {
    if (arg.is_positional()) out.push_back(&arg);
  }
  return out;
}

}  // namespace zib::platform::cli
