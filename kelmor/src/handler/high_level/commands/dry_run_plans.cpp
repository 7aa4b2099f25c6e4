#include "kelmor/src/handler/high_level/commands/dry_run_plans.hpp"

#include <utility>
#include <variant>

#include "agent/plan_records.hpp"
#include "infra/config/config_locations.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/describe/describe_targets.hpp"
#include "kelmor/src/handler/guard/guarded_invocation.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/run_setup/profile.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/space_owner.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/high_level/rm_uploads.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;
using ShapeResult = platform::Expected<HighLevelPlanShape, CliError>;

nlohmann::json reason_json(const std::optional<std::string>& reason) {
  return reason ? nlohmann::json(*reason) : nlohmann::json(nullptr);
}

// What every planner of this file reads besides the command.
struct PlanInputs {
  const agent::GlobalArgs& args;
  bool oauth = false;
  std::optional<bool> progress_enabled;

  handler_common::ProgressPlan progress(bool progress, bool no_progress) const {
    return plan_progress(args, progress_enabled, progress, no_progress);
  }
  handler_common::ProgressPlan list_echo(bool list_echo, bool no_list_echo) const {
    return plan_list_echo(args, list_echo, no_list_echo);
  }
};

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
  HighLevelPlanShape shape;
  shape.description = std::string(verb) + " " + options.source + " -> " + options.destination;
  shape.mutates = true;
  shape.checkpoint_dir = options.checkpoint_dir;
  shape.report_path = options.report_path;
  shape.progress = in.progress(options.progress, options.no_progress);
  shape.list_echo = in.list_echo(options.list_echo, options.no_list_echo);
  return shape;
}

// cp and mv check their destination as the command would.
ShapeResult checked_transfer_shape(const PlanInputs& in, std::string_view verb, const cli::TransferOptions& options,
                                   bool recursive) {
  auto destination = resolve_upload_destination(options.source, options.destination, recursive);
  if (!destination) return Unexpected(std::move(destination.error()));
  HighLevelPlanShape shape = transfer_shape(in, verb, options);
  shape.recursive = recursive;
  return shape;
}

ShapeResult plan_cp(const PlanInputs& in, const cli::CpArgs& cp) {
  auto shape = checked_transfer_shape(in, "Copy", cp, cp.recursive);
  if (!shape) return shape;
  shape->label = "jov-kelmor cp";
  shape->request_plan = {"put_file/get_file/copy_file", "multipart upload when --checkpoint or file > 64MiB",
                         "range get_file when resuming downloads", "list_files when --recursive",
                         "abort_multipart_upload for non-checkpoint multipart upload failures"};
  shape->checkpoint_enabled = cp.checkpoint;
  shape->checkpoint_scope = cp_transfer_mode(cp);
  return shape;
}

ShapeResult plan_mv(const PlanInputs& in, const cli::MvArgs& mv) {
  auto shape = checked_transfer_shape(in, "Move", mv, mv.recursive);
  if (!shape) return shape;
  shape->label = "jov-kelmor mv";
  shape->request_plan = {"rename_file/rename_folder for same space", "copy + delete otherwise"};
  shape->checkpoint_scope = "not_enabled_for_mv";
  return shape;
}

ShapeResult plan_sync(const PlanInputs& in, const cli::SyncArgs& sync) {
  HighLevelPlanShape shape = transfer_shape(in, "Sync", sync);
  shape.label = "jov-kelmor sync";
  shape.request_plan = {"list_files",
                        "put_file/get_file/copy_file for every source file unless --overwrite-strategy newer or "
                        "no-clobber",
                        "delete_file/delete_folder when --delete"};
  shape.recursive = true;
  shape.checkpoint_scope = "not_enabled_for_sync";
  shape.report_always_written = true;
  shape.writes_manifest = !sync.no_manifest;
  shape.manifest_path = sync.manifest_path;
  return shape;
}

ShapeResult plan_crt(const PlanInputs& in, const cli::CreateArgs& crt) {
  auto needs_user = precheck_create_request(crt, in.oauth);
  if (!needs_user) return Unexpected(std::move(needs_user.error()));
  if (*needs_user) {
    // Under OAuth the owner of a new space defaults to the signed-in user.
    auto client = build_kelmor_client(in.args, cli::KelmorAuthMode::Oauth);
    if (!client) return Unexpected(std::move(client.error()));
    auto owner = resolve_space_owner(*client, crt);
    if (!owner) return Unexpected(std::move(owner.error()));
  }
  auto target = validate_crt_target(crt);
  if (!target) return Unexpected(std::move(target.error()));
  std::string description;
  if (const auto* space = std::get_if<NewSpace>(&*target)) {
    description = "Create space kelmor://" + space->instance + "/" + space->space;
  } else {
    description = "Create instance kelmor://" + std::get<NewInstance>(*target).name;
  }
  HighLevelPlanShape shape = read_only_shape("jov-kelmor crt", std::move(description), "create_instance/create_space");
  shape.mutates = true;
  return shape;
}

ShapeResult plan_del(const cli::DeleteArgs& del) {
  auto target = validate_del_target(del);
  if (!target) return Unexpected(std::move(target.error()));
  HighLevelPlanShape shape =
      read_only_shape("jov-kelmor del", "Delete " + format_namespace_target(*target), "delete_instance/delete_space");
  shape.mutates = true;
  return shape;
}

std::vector<std::string> rm_request_plan(const cli::RmArgs& rm) {
  std::vector<std::string> operations;
  if (!rm.recursive) {
    operations = {"delete_file/delete_folder"};
  } else if (rm.recursive_delete_mode == cli::RecursiveDeleteMode::Direct) {
    operations = {"delete_folder direct"};
  } else {
    operations = {"list_files", "delete_file leaf entries", "delete_folder bottom-up"};
  }
  if (rm.include_uploads) operations.emplace_back(kRmUploadsPlanNote);
  return operations;
}

ShapeResult plan_rm(const PlanInputs& in, const cli::RmArgs& rm) {
  auto target = validate_rm_target(rm);
  if (!target) return Unexpected(std::move(target.error()));
  HighLevelPlanShape shape;
  shape.label = "jov-kelmor rm";
  shape.description = "Delete " + format_namespace_target(*target);
  shape.request_plan = rm_request_plan(rm);
  shape.mutates = true;
  shape.recursive = rm.recursive;
  shape.checkpoint_enabled = rm.include_uploads;
  shape.checkpoint_scope = rm.include_uploads ? "rm_include_uploads" : "none";
  shape.checkpoint_dir = rm.checkpoint_dir;
  shape.report_path = rm.report_path;
  shape.progress = in.progress(rm.progress, rm.no_progress);
  shape.list_echo = in.list_echo(rm.list_echo, rm.no_list_echo);
  shape.rm_mode = rm.recursive_delete_mode;
  return shape;
}

ShapeResult plan_ls(const PlanInputs& in, const cli::LsArgs& ls) {
  if (auto checked = validate_ls_max_keys(ls.max_keys); !checked) return Unexpected(std::move(checked.error()));
  if (auto target = resolve_ls_target(in.oauth, ls); !target) return Unexpected(std::move(target.error()));
  return read_only_shape("jov-kelmor ls", "List instances, spaces, files, or folders",
                         "get_instance/get_space/list_instances/list_spaces/list_my_spaces/list_my_group_spaces/"
                         "list_files");
}

HighLevelPlanShape listing_shape(const PlanInputs& in, std::string label, std::string description,
                                 const agent::OutputSwitchFields& switches) {
  HighLevelPlanShape shape = read_only_shape(std::move(label), std::move(description), "list_files");
  shape.list_echo = plan_list_echo_flags(in.args, switches.list_echo, switches.no_list_echo, switches.progress,
                                         switches.no_progress);
  return shape;
}

ShapeResult plan_put(const PlanInputs& in, const cli::PutArgs& put) {
  auto target = resolve_file_target(put.target);
  if (!target) return Unexpected(std::move(target.error()));
  HighLevelPlanShape shape = read_only_shape("jov-kelmor put", "Upload stdin -> " + format_kelmor_uri(*target), "");
  shape.request_plan = {"put_file when stdin is below --multipart-threshold",
                        "initiate_multipart_upload + upload_part + complete_multipart_upload when stdin reaches "
                        "--multipart-threshold",
                        "abort_multipart_upload when stdin multipart upload fails before completion",
                        "CRC64 validation when the service returns checksum headers"};
  shape.mutates = true;
  shape.progress = in.progress(put.progress, put.no_progress);
  return shape;
}

HighLevelPlanShape plan_mkdir(const cli::MkdirArgs& mkdir) {
  const std::string folder = mkdir.target.path.value_or(mkdir.target.folder.value_or("<missing>"));
  HighLevelPlanShape shape = read_only_shape("jov-kelmor mkdir", "Create folder " + folder,
                                             mkdir.parents ? "create_folder for each parent prefix" : "create_folder");
  shape.mutates = true;
  shape.recursive = mkdir.parents;
  return shape;
}

struct ShapePlanner {
  const PlanInputs& in;

  ShapeResult operator()(const cli::CpArgs& a) const { return plan_cp(in, a); }
  ShapeResult operator()(const cli::MvArgs& a) const { return plan_mv(in, a); }
  ShapeResult operator()(const cli::SyncArgs& a) const { return plan_sync(in, a); }
  ShapeResult operator()(const cli::CreateArgs& a) const { return plan_crt(in, a); }
  ShapeResult operator()(const cli::DeleteArgs& a) const { return plan_del(a); }
  ShapeResult operator()(const cli::RmArgs& a) const { return plan_rm(in, a); }
  ShapeResult operator()(const cli::LsArgs& a) const { return plan_ls(in, a); }
  ShapeResult operator()(const cli::StatArgs&) const {
    return read_only_shape("jov-kelmor stat", "Get instance, space, file, or folder metadata",
                           "get_instance/get_space/head_file");
  }
  ShapeResult operator()(const cli::DuArgs& a) const {
    HighLevelPlanShape shape = listing_shape(in, "jov-kelmor du", "Calculate disk usage from listed files", a);
    shape.recursive = true;
    return shape;
  }
  ShapeResult operator()(const cli::FindArgs& a) const {
    return listing_shape(in, "jov-kelmor find", "Search files", a);
  }
  ShapeResult operator()(const cli::CatArgs&) const {
    return read_only_shape("jov-kelmor cat", "Read file content", "get_file");
  }
  ShapeResult operator()(const cli::PutArgs& a) const { return plan_put(in, a); }
  ShapeResult operator()(const cli::MkdirArgs& a) const { return plan_mkdir(a); }
  template <typename Other>
  ShapeResult operator()(const Other&) const {
    return Unexpected(CliError::validation("unsupported high-level command"));
  }
};

// The profile's progress setting; the plan never fails for want of it.
std::optional<bool> profile_progress_setting(const agent::GlobalArgs& args, const TransferContext& context) {
  if (context.profile) return context.profile->progress_enabled;
  auto path = infra::resolve_config_file(infra::ConfigPathOptions{args.config_path, args.credentials_path});
  if (!path) return std::nullopt;
  auto config = infra::load_config_file(*path);
  if (!config) return std::nullopt;
  auto profile = load_profile_settings(args, *path, *config);
  if (!profile) return std::nullopt;
  return profile->progress_enabled;
}

}  // namespace

handler_common::ProgressPlan not_applicable_plan() { return {false, std::string("not_applicable")}; }

nlohmann::json plan_json(const HighLevelPlanShape& shape) {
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
  if (shape.writes_manifest) {
    plan["manifest"] = {{"enabled", true},
                        {"format", agent::kReportFormatCsv},
                        {"path", shape.manifest_path ? nlohmann::json(*shape.manifest_path) : nlohmann::json(nullptr)}};
  }
  if (shape.impact) plan["impact"] = agent::to_json(*shape.impact);
  return plan;
}

platform::Expected<HighLevelPlanShape, CliError> plan_shape(const agent::GlobalArgs& args,
                                                            const cli::KelmorCommand& command, bool oauth,
                                                            std::optional<bool> progress_enabled) {
  const PlanInputs inputs{args, oauth, progress_enabled};
  return std::visit(ShapePlanner{inputs}, command);
}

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
