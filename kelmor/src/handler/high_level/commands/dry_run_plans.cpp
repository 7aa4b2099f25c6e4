/*
 * Builds the JSON plan that a dry run shows for a high-level command. The entry point at the end
 * sets up the transfer context, lets the command's own plan_high_level_command fill a
 * HighLevelPlanShape, adds the destructive flag and the impact preview, and has plan_json render
 * the result. The shape helpers in between give commands of one kind a common start, which each
 * command then completes. Since plan_json reads the finished shape, whatever belongs in the plan
 * must be set before it is called.
 */
#include "kelmor/src/handler/high_level/commands/dry_run_plans.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "agent/plan_records.hpp"
#include "infra/config/config_locations.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/guard/guarded_invocation.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/run_setup/profile.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

// "disabled_reason" "not_applicable".
handler_common::ProgressPlan not_applicable_plan();

// An absent reason becomes null, so the key is present in the plan either way.
nlohmann::json reason_json(const std::optional<std::string>& reason) {
  return reason ? nlohmann::json(*reason) : nlohmann::json(nullptr);
}

// The profile's progress setting; the plan never fails for want of it.
std::optional<bool> profile_progress_setting(const agent::GlobalArgs& args, const TransferContext& context) {
  // A profile already loaded with the context is used as it is; the config file is read only when
  // there is none.
  if (context.profile) return context.profile->progress_enabled;
  auto path = infra::resolve_config_file(infra::ConfigPathOptions{args.config_path, args.credentials_path});
  // This and the two failures below give no value, which means "not known" and differs from a
  // setting of false. The caller passes it on, so a missing or broken config does not stop the
  // plan at this point.
  if (!path) return std::nullopt;
  auto config = infra::load_config_file(*path);
  if (!config) return std::nullopt;
  auto profile = load_profile_settings(args, *path, *config);
  if (!profile) return std::nullopt;
  return profile->progress_enabled;
}

}  // namespace

// Joins the command's two switches with the global arguments and the profile setting held in the
// inputs, so a command's plan need not know where those come from.
handler_common::ProgressPlan PlanInputs::progress(bool progress, bool no_progress) const {
  return plan_progress(args, progress_enabled, progress, no_progress);
}

// Unlike progress, the list echo does not take the profile setting into account.
handler_common::ProgressPlan PlanInputs::list_echo(bool list_echo, bool no_list_echo) const {
  return plan_list_echo(args, list_echo, no_list_echo);
}

// The mutates and destructive flags keep their defaults. A command that changes something may
// start from this shape, as crt and del do, but must then set mutates itself.
HighLevelPlanShape read_only_shape(std::string label, std::string description, std::string operations) {
  HighLevelPlanShape shape;
  shape.label = std::move(label);
  shape.description = std::move(description);
  shape.request_plan = {std::move(operations)};
  shape.progress = not_applicable_plan();
  shape.list_echo = not_applicable_plan();
  return shape;
}

// The parts of cp, mv and sync that come from their shared options.
HighLevelPlanShape transfer_shape(const PlanInputs& in, std::string_view verb, const cli::TransferOptions& options) {
  // The label, the request plan and the recursive flag are not filled in here; whoever uses this
  // shape has to add them.
  HighLevelPlanShape shape;
  shape.description = std::string(verb) + " " + options.source + " -> " + options.destination;
  shape.mutates = true;
  // May be empty; plan_json then shows the default checkpoint directory.
  shape.checkpoint_dir = options.checkpoint_dir;
  shape.report_path = options.report_path;
  shape.progress = in.progress(options.progress, options.no_progress);
  shape.list_echo = in.list_echo(options.list_echo, options.no_list_echo);
  return shape;
}

// cp and mv check their destination as the command would.
PlanShapeResult checked_transfer_shape(const PlanInputs& in, std::string_view verb,
                                       const cli::TransferOptions& options, bool recursive) {
  // Only a failure matters: the resolved destination is dropped, and the description shows the one
  // the user typed.
  auto destination = resolve_upload_destination(options.source, options.destination, recursive);
  if (!destination) return Unexpected(std::move(destination.error()));
  HighLevelPlanShape shape = transfer_shape(in, verb, options);
  shape.recursive = recursive;
  return shape;
}

HighLevelPlanShape listing_shape(const PlanInputs& in, std::string label, std::string description,
                                 const agent::OutputSwitchFields& switches) {
  HighLevelPlanShape shape = read_only_shape(std::move(label), std::move(description), "list_files");
  // The progress switches are handed over together with those of the list echo, so both pairs bear
  // on the echo. The progress entry itself stays "not_applicable" from the read-only shape.
  shape.list_echo = plan_list_echo_flags(in.args, switches.list_echo, switches.no_list_echo, switches.progress,
                                         switches.no_progress);
  return shape;
}

namespace {

// The body of the function declared near the top. Unnamed namespaces in one source file are the
// same namespace, so read_only_shape can call it from between the two blocks.
handler_common::ProgressPlan not_applicable_plan() { return {false, std::string("not_applicable")}; }

// Optional facts are shown in two ways: a report path or a reason without a value is null, while
// the delete mode, the manifest and the impact are left out altogether. A report that is always
// written but has no path set therefore appears as enabled with a null path.
nlohmann::json plan_json(const HighLevelPlanShape& shape) {
  // One flag feeds three entries: destructive and requires_force here, and
  // force_required_for_destructive in the consistency guards below, so they cannot disagree.
  nlohmann::json summary = {{"destructive", shape.destructive},
                            {"mutates", shape.mutates},
                            {"recursive", shape.recursive},
                            {"requires_force", shape.destructive}};
  if (shape.rm_mode) {
    summary["recursive_delete_mode"] =
        *shape.rm_mode == cli::RecursiveDeleteMode::Direct ? "direct" : "bottom-up";
  }
  nlohmann::json plan = {
      {"checkpoint",
       {{"directory", shape.checkpoint_dir.value_or(std::string(kDefaultKelmorCheckpointDir))},
        {"enabled", shape.checkpoint_enabled},
        {"identity", agent::kStableTaskFingerprint},
        {"scope", shape.checkpoint_scope}}},
      {"command", shape.label},
      {"consistency_guards", {{"force_required_for_destructive", shape.destructive}, {"side_effect_free", true}}},
      {"description", shape.description},
      {"dry_run", true},
      {"execution_status", agent::kPlannedNotExecuted},
      {"list_echo",
       {{"disabled_reason", reason_json(shape.list_echo.disabled_reason)},
        {"enabled", shape.list_echo.enabled},
        {"render_to", "stderr"}}},
      {"progress",
       {{"disabled_reason", reason_json(shape.progress.disabled_reason)},
        {"enabled", shape.progress.enabled},
        {"mode", "batch-summary"},
        {"render_to", "stderr"}}},
      {"report",
       {{"enabled", shape.report_always_written || shape.report_path.has_value()},
        {"format", agent::kReportFormatCsv},
        {"path", shape.report_path ? nlohmann::json(*shape.report_path) : nlohmann::json(nullptr)}}},
      {"request_plan", shape.request_plan},
      {"summary", std::move(summary)}};
  // Added after the main object because the key must be missing, not null, for a command that
  // writes no manifest. When one is written without a chosen path, only the path inside is null.
  if (shape.writes_manifest) {
    plan["manifest"] = {{"enabled", true},
                        {"format", agent::kReportFormatCsv},
                        {"path", shape.manifest_path ? nlohmann::json(*shape.manifest_path) : nlohmann::json(nullptr)}};
  }
  if (shape.impact) plan["impact"] = agent::to_json(*shape.impact);
  return plan;
}

// The checks and facts of the command without any service call; the
// preview is added separately. `oauth` is the resolved authentication mode;
// `progress_enabled` the profile's progress setting when known.
platform::Expected<HighLevelPlanShape, CliError> plan_shape(const agent::GlobalArgs& args,
                                                            const cli::KelmorCommand& command, bool oauth,
                                                            std::optional<bool> progress_enabled) {
  const PlanInputs inputs{args, oauth, progress_enabled};
  // The options type held in the command picks the overload of plan_high_level_command, so a
  // high-level command needs such an overload to be planned.
  return handler_common::visit_high_level_command<HighLevelCommands, PlanShapeResult>(
      command, [&](const auto& options) { return plan_high_level_command(inputs, options); });
}

}  // namespace

platform::Expected<nlohmann::json, CliError> plan_kelmor_high_level_command(const agent::GlobalArgs& args,
                                                                            std::optional<cli::KelmorAuthMode> mode,
                                                                            const cli::KelmorCommand& command) {
  auto context = build_transfer_context(args, mode);
  if (!context) return Unexpected(std::move(context.error()));
  auto shape = with_resolved_mode(plan_shape(args, command, context->mode.mode == cli::KelmorAuthMode::Oauth,
                                             profile_progress_setting(args, *context)),
                                  context->mode.mode);
  if (!shape) return Unexpected(std::move(shape.error()));
  // Destructive exactly when the run would be guarded.
  shape->destructive = guarded_invocation(command).has_value();
  // Commands without a preview target skip this block. In unified mode the client comes from the
  // context, which may hold none; in the other modes one is built here. If there is no client, or
  // the preview gives nothing, the plan is still returned, just without an impact entry.
  if (std::optional<PreviewTarget> target = preview_target(command)) {
    if (context->mode.mode == cli::KelmorAuthMode::Unified) {
      if (context->client) shape->impact = preview_impact(*context->client, *target);
    } else if (auto client = build_kelmor_client(args, mode)) {
      shape->impact = preview_impact(*client, *target);
    }
  }
  return plan_json(*shape);
}

}  // namespace zib::kelmor::handler
