#pragma once

// What a drive high-level command prints for --dry-run: its description,
// the kind of change, the service operations it would use, its report,
// checkpoint, progress and listing-echo behaviour and its guards. Planning
// runs the command's own argument checks and changes nothing; only `rm` and
// `sync --delete` send read-only listings, to preview their impact.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/dryrun.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/progress_decision.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

inline constexpr std::string_view kDefaultKelmorCheckpointDir = "~/.zib/checkpoints/jov-kelmor";
// At most this many listed entries count into a preview.
inline constexpr std::uint64_t kPreviewCountLimit = 10000;

// The facts of one plan; `plan_json` turns them into the printed object.
struct HighLevelPlanShape {
  std::string label;
  std::string description;
  std::vector<std::string> request_plan;
  bool mutates = false;
  bool destructive = false;
  bool recursive = false;
  bool checkpoint_enabled = false;
  std::string checkpoint_scope = "none";
  std::optional<std::string> checkpoint_dir;  // the command's --checkpoint-dir
  std::optional<std::string> report_path;
  // The command writes its report also without --report-path (at a path
  // made for the run).
  bool report_always_written = false;
  // The planned-items manifest the command writes, with its --manifest-path.
  bool writes_manifest = false;
  std::optional<std::string> manifest_path;
  handler_common::ProgressPlan progress;
  handler_common::ProgressPlan list_echo;
  std::optional<cli::RecursiveDeleteMode> rm_mode;  // rm only
  std::optional<agent::Impact> impact;
};

using PlanShapeResult = platform::Expected<HighLevelPlanShape, agent::CliError>;

// What every command's plan reads besides the command.
struct PlanInputs {
  const agent::GlobalArgs& args;
  bool oauth = false;
  std::optional<bool> progress_enabled;

  handler_common::ProgressPlan progress(bool progress, bool no_progress) const;
  handler_common::ProgressPlan list_echo(bool list_echo, bool no_list_echo) const;
};

// The pieces the commands build their plans from (each command's own plan
// is beside its run: `plan_high_level_command`). A command that sends one
// read-only operation kind:
HighLevelPlanShape read_only_shape(std::string label, std::string description, std::string operations);
// The parts of cp, mv and sync that come from their shared options.
HighLevelPlanShape transfer_shape(const PlanInputs& in, std::string_view verb, const cli::TransferOptions& options);
// cp and mv check their destination as the command would.
PlanShapeResult checked_transfer_shape(const PlanInputs& in, std::string_view verb,
                                       const cli::TransferOptions& options, bool recursive);
// du and find: one listing, echoed as the switches ask.
HighLevelPlanShape listing_shape(const PlanInputs& in, std::string label, std::string description,
                                 const agent::OutputSwitchFields& switches);

// What a preview lists: the target of rm, or the destination of
// sync --delete (each says so beside its run: `dry_run_preview(options)`);
// nothing for every other command (or a destination that names no space).
// A command whose run plans its deletes from more than one listing gives
// `planned_impact`: that planning, counted; none when it fails.
struct PreviewTarget {
  std::string_view command;  // the catalog command whose risk the impact carries
  KelmorUri uri;
  std::function<std::optional<agent::Impact>(const domain::KelmorClient&)> planned_impact;
  bool count_folders = false;  // rm --recursive in bottom-up mode: its plan, filtered
  bool may_be_file = false;    // rm of a path that does not end in "/"
  Pattern include;             // the bottom-up plan's --include and --exclude
  Pattern exclude;
  std::uint64_t list_concurrency = 4;
};
std::optional<PreviewTarget> preview_target(const cli::KelmorCommand& command);

// Counts the first entries of a listing (files, then folders when
// `count_folders`) into the impact of a destructive plan.
agent::Impact count_preview_impact(const std::vector<domain::FileInfo>& files, std::size_t folder_count,
                                   bool count_folders);
// "{n}ms" below a second, "{s.d}s" from a second on; none for 0 objects.
std::optional<std::string> preview_duration(std::uint64_t affected_objects);

// The impact of the target, or none when it cannot be listed.
std::optional<agent::Impact> preview_impact(const domain::KelmorClient& client, const PreviewTarget& target);

// The whole plan: configuration and mode, the shape, the preview.
platform::Expected<nlohmann::json, agent::CliError> plan_kelmor_high_level_command(
    const agent::GlobalArgs& args, std::optional<cli::KelmorAuthMode> mode, const cli::KelmorCommand& command);

}  // namespace zib::kelmor::handler
