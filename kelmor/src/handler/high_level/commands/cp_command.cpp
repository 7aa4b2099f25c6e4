// The `jov-kelmor cp` body: names resolved with --by-name, settings
// resolved, batch-only options refused for one file, then one route.
#include "kelmor/src/handler/high_level/commands/cp_routes.hpp"

#include <ostream>

#include "agent/envelope.hpp"
#include "handler_common/home_path.hpp"
#include "kelmor/src/handler/describe/describe_targets.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"
#include "kelmor/src/handler/high_level/transfer_reports.hpp"

namespace zib::kelmor::handler {
namespace {

// With --by-name, each drive endpoint names its instance and space by
// identifier from here on; local paths stay as typed.
platform::Expected<void, agent::CliError> resolve_cp_names(const domain::KelmorClient& client, cli::CpArgs& cp) {
  // Without the flag both endpoints stay as typed and no lookup is made.
  if (!cp.by_name) return {};
  // Pointers let the loop rewrite the caller's fields. If the destination fails after the source
  // was rewritten, the caller returns the error and drops its copy.
  for (std::string* endpoint : {&cp.source, &cp.destination}) {
    if (!is_remote_text(*endpoint)) continue;
    auto resolved = resolve_kelmor_target(client, *endpoint, false);
    if (!resolved) return platform::Unexpected(resolved.error());
    *endpoint = std::move(*resolved);
  }
  return {};
}

}  // namespace

// The envelope is a success one whatever `code` holds; the code is returned only once printing has
// worked, otherwise the output error takes its place.
CommandOutcome print_cp_result(const agent::GlobalArgs& args, nlohmann::json data, std::ostream& out, int code) {
  auto printed = output_envelope(args, agent::Envelope::success(kCpLabel, std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  return code;
}

// Writes the report of a single-file transfer. The download route calls it for a skipped file as
// well as a finished one, with the status telling them apart.
platform::Expected<void, agent::CliError> write_cp_single_report(const cli::CpArgs& cp,
                                                                 const std::string& operation,
                                                                 const std::string& source,
                                                                 const std::string& destination,
                                                                 const std::string& status) {
  std::optional<ReportFilePath> path;
  // The path stays empty unless a report path was given; a leading home shorthand is expanded
  // before use.
  if (cp.report_path) path = ReportFilePath{*handler_common::expand_optional_path(cp.report_path), false};
  return write_single_transfer_report(source, destination, std::nullopt, kCpLabel, operation, status, path,
                                      cp.report_failures_only);
}

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::CpArgs& options, std::ostream& out) {
  // The options are const, and resolving names rewrites the endpoints, so the body works on its
  // own copy from here on.
  cli::CpArgs cp = options;
  if (auto resolved = resolve_cp_names(context.client, cp); !resolved) {
    return platform::Unexpected(resolved.error());
  }
  auto settings = resolve_transfer_settings(context.profile, cp);
  if (!settings) return platform::Unexpected(settings.error());
  // Taken before the batch-only refusal, since a recursive copy may use those options, and before
  // the endpoints are looked at, so that route has to sort out the direction itself.
  if (cp.recursive) return kelmor_cp_recursive(args, context, cp, *settings, out);
  if (auto refused = reject_batch_only_flags(kCpLabel, cp); !refused) return platform::Unexpected(refused.error());

  // Read after name resolution, so the route is chosen from the final endpoint texts.
  const bool source_remote = is_remote_text(cp.source);
  const bool destination_remote = is_remote_text(cp.destination);
  if (source_remote && destination_remote) return kelmor_cp_remote_copy(args, context, cp, *settings, out);
  if (source_remote) return kelmor_cp_download(args, context, cp, *settings, out);
  if (destination_remote) return kelmor_cp_upload(args, context, cp, *settings, out);
  return platform::Unexpected(
      agent::CliError::validation("jov-kelmor cp requires one side to be kelmor://instance/space/path"));
}

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CpArgs& cp) {
  // A checkpointed upload keeps its multipart upload and a ranged download
  // its finished ranges; without one an upload is aborted.
  using handler_common::ResumeAdvice;
  // With --checkpoint the advice is to run the same command again; without it, to add the flag.
  return named_transfer("cp", cp, cp.checkpoint ? ResumeAdvice::RunAgain : ResumeAdvice::AddCheckpoint);
}

// Starts from the shape shared by transfers, whose check can refuse the options, then fills in
// what is particular to cp.
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::CpArgs& cp) {
  auto shape = checked_transfer_shape(in, "Copy", cp, cp.recursive);
  if (!shape) return shape;
  shape->label = "jov-kelmor cp";
  // A fixed list of the requests a copy may make, with their conditions in words; it is not
  // narrowed to this invocation, so a plain upload's plan also mentions list_files.
  shape->request_plan = {"put_file/get_file/copy_file", "multipart upload when --checkpoint or file > 64MiB",
                         "range get_file when resuming downloads", "list_files when --recursive",
                         "abort_multipart_upload for non-checkpoint multipart upload failures"};
  shape->checkpoint_enabled = cp.checkpoint;
  // Set even when checkpoints are off, so read it together with checkpoint_enabled.
  shape->checkpoint_scope = cp_transfer_mode(cp);
  return shape;
}

}  // namespace zib::kelmor::handler
