#pragma once

// The parts of a high-level command's dry-run plan that follow from its
// HighLevelCommandSpec, the global options and the profile: the output
// switches, the summary counts, the filter note, the request steps, the
// sample and the leading warnings.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "zib/src/handler/common/command_spec.hpp"
#include "zib/src/handler/common/config_binary_kind.hpp"

namespace zib::jovzib::handler {

struct ProgressPlan {
  bool enabled = false;
  std::optional<std::string> disabled_reason;  // "quiet", "no_progress", "no_list_echo", "config", "non_tty"
  bool operator==(const ProgressPlan&) const = default;
  // {"disabled_reason", "enabled", "render_to": "stderr"}.
  nlohmann::json to_json() const;
};

struct PlanSummary {
  std::uint64_t planned = 0;
  std::uint64_t to_read = 0;
  std::uint64_t to_write = 0;
  std::uint64_t to_delete = 0;
  bool unknown_until_discovery = false;
  bool operator==(const PlanSummary&) const = default;
  nlohmann::json to_json() const;
};

struct RequestPlanStep {
  std::string phase;  // "discover" or "execute"
  std::string api;
  bool mutates = false;
  bool requires_force = false;
  bool operator==(const RequestPlanStep&) const = default;
  nlohmann::json to_json() const;
};

struct PlanSample {
  std::string operation;
  std::string source;
  std::optional<std::string> destination;
  bool operator==(const PlanSample&) const = default;
  nlohmann::json to_json() const;
};

inline constexpr const char* kDryRunFirstWarning =
    "dry-run does not send network requests or mutate local files";

// `profile_progress` is the profile's progress_enabled (true when unset);
// `stderr_is_terminal` the terminal test of standard error.
ProgressPlan plan_progress(const agent::GlobalArgs& args, bool profile_progress, bool progress,
                           bool no_progress, bool stderr_is_terminal);
ProgressPlan plan_list_echo(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                            bool stderr_is_terminal);
// Whether standard error is a terminal now.
bool stderr_is_terminal();
PlanSummary plan_summary(const HighLevelCommandSpec& spec);
std::map<std::string, std::string> plan_filters(const HighLevelCommandSpec& spec);
std::vector<RequestPlanStep> plan_request_steps(const HighLevelCommandSpec& spec);
std::vector<PlanSample> plan_samples(const HighLevelCommandSpec& spec, ConfigBinaryKind surface);
std::vector<std::string> dry_run_warnings(const HighLevelCommandSpec& spec,
                                          const std::optional<std::string>& traversal_target);

}  // namespace zib::jovzib::handler
