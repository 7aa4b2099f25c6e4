// The rules between the arguments of one level: conflicts, groups,
// requirements and required arguments.

#include <algorithm>

#include "platform/cli/arg_display.hpp"
#include "platform/cli/error_text.hpp"
#include "platform/cli/parse_levels.hpp"

namespace zib::platform::cli {
namespace {

// Checks one level whose values are already resolved, since the rules read `matches` and the
// source of each value. It keeps a reference to the level and must not outlive it.
class LevelRules {
 public:
  explicit LevelRules(const ParseLevel& level)
      : level_(level), in_force_(level.chain.args_in_force()) {}

  ParseStatus check() const {
    // The order decides which error is shown: a conflict is reported before a missing argument.
    if (auto status = check_conflicts(); !status) return status;
    if (auto status = check_exclusive_groups(); !status) return status;
    return check_missing();
  }

 private:
  // Gives null for an id that is not in force at this level; callers skip such ids.
  const ArgDef* arg_by_id(std::string_view id) const {
    for (const ArgDef* arg : in_force_) {
      if (arg->id() == id) return arg;
    }
    return nullptr;
  }

  // Given on the command line or taken from the environment.
  bool is_explicit(std::string_view id) const {
    const MatchedArg* match = level_.matches.find(id);
    // A default does not count, so an option with a default neither triggers a conflict nor meets
    // or raises a requirement.
    return match != nullptr && match->source != ValueSource::Default;
  }

  std::vector<const ArgDef*> explicit_args() const {
    std::vector<const ArgDef*> out;
    // The order of the ids in the matches carries through to which argument a conflict error names
    // first.
    for (const std::string& id : level_.matches.ids()) {
      const ArgDef* arg = arg_by_id(id);
      if (arg != nullptr && is_explicit(id)) out.push_back(arg);
    }
    return out;
  }

  static bool declares_conflict(const ArgDef& arg, std::string_view other) {
    return std::find(arg.conflicts().begin(), arg.conflicts().end(), other) !=
           arg.conflicts().end();
  }

  ParseError conflict(const ArgDef& first, const ArgDef& second) const {
    return failure(ParseErrorKind::ArgumentConflict,
                   "the argument '" + arg_display(first) + "' cannot be used with '" +
                       arg_display(second) + "'",
                   level_.chain);
  }

  ParseStatus check_conflicts() const {
    std::vector<const ArgDef*> given = explicit_args();
    for (const ArgDef* first : given) {
      for (const ArgDef* second : given) {
        if (first == second) continue;
        // A conflict declared on either side is enough, so definitions need not state it twice.
        if (declares_conflict(*first, second->id()) || declares_conflict(*second, first->id())) {
          return Unexpected(conflict(*first, *second));
        }
      }
    }
    return {};
  }

  std::vector<const ArgDef*> given_members(const ArgGroup& group) const {
    std::vector<const ArgDef*> out;
    // Starts from the explicit arguments, so members filled by a default do not count as given,
    // and the result follows the order of the matches rather than that of the group.
    for (const ArgDef* arg : explicit_args()) {
      if (std::find(group.members.begin(), group.members.end(), arg->id()) != group.members.end()) {
        out.push_back(arg);
      }
    }
    return out;
  }

  ParseStatus check_exclusive_groups() const {
    for (const ArgGroup& group : level_.chain.command().groups()) {
      std::vector<const ArgDef*> members = given_members(group);
      if (!group.multiple && members.size() > 1) {
        return Unexpected(conflict(*members[0], *members[1]));
      }
    }
    return {};
  }

  std::string group_display(const ArgGroup& group) const {
    std::string out;
    for (const std::string& id : group.members) {
      const ArgDef* arg = arg_by_id(id);
      if (arg == nullptr) continue;
      // Members that display as A and B give "<A|B>".
      out += (out.empty() ? "" : "|") + arg_display(*arg);
    }
    return "<" + out + ">";
  }

  ParseStatus check_missing() const {
    std::vector<std::string> missing;
    auto add = [&missing](std::string entry) {
      // An argument can be missing for several reasons, for instance required itself and needed by
      // two others; it is listed once, at its first place.
      if (std::find(missing.begin(), missing.end(), entry) == missing.end()) {
        missing.push_back(std::move(entry));
      }
    };
    for (const ArgDef& arg : level_.chain.own_args()) {
      // Any value satisfies a required argument, even a default. Only the level's own arguments
      // are looked at, so an inherited one is not demanded again deeper down.
      if (arg.is_required() && !level_.matches.contains(arg.id())) add(arg_display(arg));
    }
    for (const ArgGroup& group : level_.chain.command().groups()) {
      if (group.required && given_members(group).empty()) add(group_display(group));
    }
    for (const ArgDef* arg : explicit_args()) {
      for (const std::string& id : arg->requirements()) {
        const ArgDef* needed = arg_by_id(id);
        // Stricter than the check above: if A requires B and B has only its default, B is reported
        // as missing.
        if (needed != nullptr && !is_explicit(id)) add(arg_display(*needed));
      }
    }
    if (missing.empty()) return {};
    std::string detail = "the following required arguments were not provided:";
    for (const std::string& entry : missing) detail += "\n  " + entry;
    return Unexpected(failure(ParseErrorKind::MissingRequiredArgument, detail, level_.chain));
  }

  const ParseLevel& level_;
  std::vector<const ArgDef*> in_force_;
};

}  // namespace

ParseStatus validate_levels(const std::vector<ParseLevel>& levels) {
  // Runs from the deepest level upwards and stops at the first failure, so a subcommand's error is
  // reported ahead of its parent's.
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
    if (auto status = LevelRules(*it).check(); !status) return status;
  }
  return {};
}

}  // namespace zib::platform::cli
