// Value resolution after the argument list is read: command line, then
// environment, then default; global arguments shared across levels.

#include <algorithm>
#include <optional>

#include "platform/cli/arg_help_text.hpp"
#include "platform/cli/error_text.hpp"
#include "platform/cli/parse_levels.hpp"
#include "platform/cli/value_check.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::platform::cli {
namespace {

using Fallback = Expected<std::optional<MatchedArg>, ParseError>;

// Compares an ASCII-lowered copy against the list, so "OFF" and "No" both read as false. A text
// outside the list, such as "2" or "enabled", counts as true.
bool is_falsey(std::string_view value) {
  static constexpr std::string_view kFalsey[] = {"", "0", "n", "no", "f", "false", "off"};
  const std::string lower = ascii_lower(value);
  return std::find(std::begin(kFalsey), std::end(kFalsey), lower) != std::end(kFalsey);
}

// Wraps the outcome of `check_value` for the resolvers: kept values carry the given source, and a
// problem becomes a parse error tied to `chain`, with its extra blocks passed along.
Fallback checked(const ArgDef& arg, const std::string& raw, ValueSource source,
                 const CommandChain& chain) {
  auto values = check_value(arg, raw);
  if (!values) {
    ValueProblem& problem = values.error();
    return Unexpected(failure(problem.kind, std::move(problem.detail), chain, problem.blocks));
  }
  return std::optional<MatchedArg>(MatchedArg{std::move(*values), source, 0});
}

Fallback flag_from_env(const ArgDef& arg, const std::string& raw, const CommandChain& chain) {
  // A value parser takes over from the false-word list: the raw text then goes through the full
  // check, and what the parser returns is what is kept.
  if (arg.value_parser()) return checked(arg, raw, ValueSource::Environment, chain);
  std::string value = is_falsey(raw) ? "false" : "true";
  return std::optional<MatchedArg>(MatchedArg{{value}, ValueSource::Environment, 0});
}

// The value of an argument that the command line did not give.
Fallback fallback(const ArgDef& arg, const CommandChain& chain) {
  // The environment is tried before the default. An argument that is neither a switch nor takes a
  // value, such as a counter, ignores its environment text and drops through to the cases below.
  if (std::optional<std::string> env_value = usable_env_value(arg)) {
    if (arg.action() == ArgAction::SetTrue) return flag_from_env(arg, *env_value, chain);
    if (arg.takes_value()) return checked(arg, *env_value, ValueSource::Environment, chain);
  }
  if (arg.takes_value() && arg.default_value()) {
    return checked(arg, *arg.default_value(), ValueSource::Default, chain);
  }
  if (arg.action() == ArgAction::SetTrue) {
    return std::optional<MatchedArg>(MatchedArg{{"false"}, ValueSource::Default, 0});
  }
  if (arg.action() == ArgAction::Count) {
    return std::optional<MatchedArg>(MatchedArg{{"0"}, ValueSource::Default, 0});
  }
  // Success with an empty optional means "no value", which is distinct from an error; callers then
  // leave the id out of the matches.
  return std::optional<MatchedArg>();
}

bool reaches(const ParseLevel& level, const ArgDef& arg) {
  // Compares addresses rather than ids, so another definition that reuses the id does not count as
  // this argument.
  std::vector<const ArgDef*> in_force = level.chain.args_in_force();
  return std::find(in_force.begin(), in_force.end(), &arg) != in_force.end();
}

// A global argument defined at `defining`: one value for every level it
// reaches, the deepest command-line value first.
ParseStatus resolve_global(std::vector<ParseLevel>& levels, std::size_t defining,
                           const ArgDef& arg) {
  std::vector<std::size_t> reached;
  for (std::size_t i = defining; i < levels.size(); ++i) {
    if (reaches(levels[i], arg)) reached.push_back(i);
  }
  std::optional<MatchedArg> value;
  // `reached` is ascending, so walking it backwards finds the deepest level first. Given at levels
  // 0 and 2, the value of level 2 wins and is later written to both.
  for (auto it = reached.rbegin(); it != reached.rend() && !value; ++it) {
    if (GivenArg* given = levels[*it].find_given(arg)) value = given->match;
  }
  if (!value) {
    // Runs once with the chain of the defining level, so an error is reported against the command
    // that owns the argument.
    Fallback resolved = fallback(arg, levels[defining].chain);
    if (!resolved) return Unexpected(std::move(resolved.error()));
    value = std::move(*resolved);
  }
  if (!value) return {};
  for (std::size_t i : reached) levels[i].matches.set(arg.id(), *value);
  return {};
}

ParseStatus resolve_local(ParseLevel& level, const ArgDef& arg) {
  // `resolve_values` has already stored given arguments, so a fallback must not replace them.
  if (level.find_given(arg) != nullptr) return {};
  Fallback resolved = fallback(arg, level.chain);
  if (!resolved) return Unexpected(std::move(resolved.error()));
  if (*resolved) level.matches.set(arg.id(), std::move(**resolved));
  return {};
}

}  // namespace

GivenArg* ParseLevel::find_given(const ArgDef& arg) {
  for (GivenArg& entry : given) {
    if (entry.arg == &arg) return &entry;
  }
  return nullptr;
}

ParseStatus resolve_values(std::vector<ParseLevel>& levels) {
  // Command-line values go in first at every level; the second pass fills gaps and lets globals
  // overwrite what a shallower level was given.
  for (ParseLevel& level : levels) {
    for (const GivenArg& entry : level.given) level.matches.set(entry.arg->id(), entry.match);
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    for (const ArgDef& arg : levels[i].chain.own_args()) {
      ParseStatus status =
          arg.is_global() ? resolve_global(levels, i, arg) : resolve_local(levels[i], arg);
      if (!status) return status;
    }
  }
  return {};
}

}  // namespace zib::platform::cli
