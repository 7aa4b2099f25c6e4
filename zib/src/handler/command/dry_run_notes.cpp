/*
 * Derives the descriptive parts of a dry-run plan from the command's traits, the global options
 * and the terminal state. Each function computes its part from its arguments alone, so they can be
 * called in any order. Which counts apply depends on the command word, while the phase of a
 * request step depends on the API's name.
 */
#include "zib/src/handler/command/dry_run_notes.hpp"


#include <algorithm>

#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

namespace {

constexpr const char* kRenderTo = "stderr";

// Used when no switch decides: output is on for a terminal, and otherwise off with the reason
// "non_tty".
ProgressPlan terminal_plan(bool is_terminal) {
  return {is_terminal, kRenderTo,
          is_terminal ? std::nullopt : std::optional<std::string>("non_tty")};
}

// A case-sensitive substring test: a name such as "HeadObject" counts as discovery, while "SignV4"
// does not.
bool discovers(std::string_view api) {
  return api.find("List") != std::string_view::npos || api.find("Head") != std::string_view::npos;
}

}  // namespace

// Quiet beats no_progress, which beats progress. An explicit progress switch turns output on even
// when standard error is not a terminal, because is_terminal matters only if no switch was given.
ProgressPlan plan_progress(const agent::GlobalArgs& args, bool profile_progress, bool progress,
                           bool no_progress, bool is_terminal) {
  const bool switch_given = progress || no_progress || args.quiet;
  if (!switch_given && profile_progress) return terminal_plan(is_terminal);
  ProgressPlan plan;
  plan.render_to = kRenderTo;
  plan.enabled = progress && !no_progress && !args.quiet;
  if (args.quiet) {
    plan.disabled_reason = "quiet";
  } else if (no_progress) {
    plan.disabled_reason = "no_progress";
  } else if (!switch_given) {
    // Reached only when the profile turns progress off, since the early return took the other
    // case.
    plan.disabled_reason = "config";
  }
  return plan;
}

// Follows the same precedence as plan_progress but has no profile setting to consult.
ProgressPlan plan_list_echo(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                            bool is_terminal) {
  if (!list_echo && !no_list_echo && !args.quiet) return terminal_plan(is_terminal);
  ProgressPlan plan;
  plan.render_to = kRenderTo;
  // Some switch is set by now, so if neither negative one is, list_echo must have been given.
  plan.enabled = !no_list_echo && !args.quiet;
  if (args.quiet) {
    plan.disabled_reason = "quiet";
  } else if (no_list_echo) {
    plan.disabled_reason = "no_list_echo";
  }
  return plan;
}

PlanSummary plan_summary(const HighLevelCommandTraits& traits) {
  PlanSummary summary;
  summary.unknown_until_discovery = traits.unknown_until_discovery;
  // Zero here means the number of items is not yet known; the read, write and delete counts below
  // are still set to 1 for the kinds of work the command does.
  summary.planned = traits.unknown_until_discovery ? 0 : 1;
  const std::string_view words = command_words(traits.label);
  const auto is_one_of = [&](std::initializer_list<std::string_view> commands) {
    return std::find(commands.begin(), commands.end(), words) != commands.end();
  };
  if (words == "cp") {
    summary.to_read = summary.to_write = 1;
  } else if (words == "mv") {
    summary.to_read = summary.to_write = summary.to_delete = 1;
  } else if (words == "sync") {
    summary.to_read = summary.to_write = 1;
    // A sync counts a deletion only when the run needs --force.
    summary.to_delete = traits.requires_force ? 1 : 0;
  } else if (is_one_of({"rm", "rb"})) {
    summary.to_delete = 1;
  } else if (is_one_of({"ls", "du", "stat", "find", "cat", "presign"})) {
    summary.to_read = 1;
  } else if (is_one_of({"mb", "put", "mkdir", "restore"})) {
    summary.to_write = 1;
  }
  return summary;
}

// Looks at the options the command declares, not at values given, so the note appears for such a
// command even when no filter is used.
std::map<std::string, std::string> plan_filters(const HighLevelCommandTraits& traits) {
  static constexpr std::string_view kFilterNames[] = {"name",    "size",    "mtime",
                                                       "include", "exclude", "storage-class"};
  for (const std::string& name : traits.option_names) {
    if (std::find(std::begin(kFilterNames), std::end(kFilterNames), name) !=
        std::end(kFilterNames)) {
      return {{"declared", "see command parameters; applied during discover/plan"}};
    }
  }
  return {};
}

// With requires_force set, "HeadObject" gives a discover step with both flags false, and
// "PutObject" an execute step with both true. "SignV4" is an execute step too, but its first flag
// stays false.
std::vector<PlanPhase> plan_request_steps(const HighLevelCommandTraits& traits) {
  std::vector<PlanPhase> steps;
  for (const auto api : traits.low_level_apis) {
    const bool discover = discovers(api);
    steps.push_back({discover ? "discover" : "execute", std::string(api),
                     !discover && api != "SignV4", !discover && traits.requires_force});
  }
  return steps;
}

std::vector<PlanSample> plan_samples(const HighLevelCommandTraits& traits, agent::CommandSetKind command_set) {
  // A command without a source shows its target in that place; the destination may be absent.
  return {{display_command_label(traits.label, command_set), traits.source.value_or(traits.target),
           traits.destination}};
}

// The no-network warning always leads, followed by the force warning and then the traversal one,
// which names the target to confirm.
std::vector<std::string> dry_run_warnings(const HighLevelCommandTraits& traits,
                                          const std::optional<std::string>& traversal_target) {
  std::vector<std::string> warnings{kDryRunFirstWarning};
  if (traits.requires_force) {
    warnings.emplace_back(
        "real execution requires --force because this command has destructive or cost impact");
  }
  if (traversal_target) {
    warnings.push_back(
        "path traversal risk detected; real execution requires --force and, outside a TTY, "
        "--confirm " +
        *traversal_target);
  }
  return warnings;
}

}  // namespace zib::jovzib::handler
