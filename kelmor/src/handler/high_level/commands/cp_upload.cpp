// `jov-kelmor cp FILE kelmor://...`: one local file up, after the
// overwrite check, in one streamed request or in parts.
#include <filesystem>

#include "handler_common/home_path.hpp"
#include "kelmor/src/handler/batch/checkpoint_paths.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/cp_routes.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"

namespace zib::kelmor::handler {
namespace {

// The byte bar of a multipart upload, when progress is shown.
ProgressHandle multipart_bar(const agent::GlobalArgs& args, std::uint64_t size) {
  return handler_common::start_progress(size > 0, upload_bar_options("jov-kelmor cp upload", size),
                                        handler_common::stderr_progress_target(args.no_color));
}

}  // namespace

// The local file is checked and measured before the first request, and the overwrite check comes
// before the limiter and the progress bar are set up, so a skipped file starts neither.
CommandOutcome kelmor_cp_upload(const agent::GlobalArgs& args, const CommandContext& context,
                                const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out) {
  auto destination = parse_kelmor_uri(cp.destination, false);
  if (!destination) return platform::Unexpected(destination.error());
  // The expanded path is used for disk access only; messages, the report and the envelope show the
  // source as the user typed it.
  const std::filesystem::path local = expand_home_path(cp.source);
  std::error_code ec;
  // With the error code overload nothing is thrown: a missing path, a folder and a path that
  // cannot be examined all give false and end in this same validation error.
  if (!std::filesystem::is_regular_file(local, ec)) {
    return platform::Unexpected(agent::CliError::validation("upload source must be a file: " + cp.source));
  }
  auto remote_path = remote_upload_path(*destination, local);
  if (!remote_path) return platform::Unexpected(remote_path.error());
  const std::string destination_uri = format_kelmor_path_uri(*destination, *remote_path);
  // The file can still vanish or become unreadable after the check above, so this call has its own
  // error path. The size also decides between one request and parts, and sets the total of the
  // bar.
  const auto size = std::filesystem::file_size(local, ec);
  if (ec) {
    return platform::Unexpected(agent::CliError::io(platform::IoError{
        platform::io_error_kind_from_errno(ec.value()), "metadata " + cp.source + ": " + ec.message()}));
  }
  // Read ahead of the overwrite check, so a time that cannot be read fails the command there and
  // the callback below only hands back a known value.
  auto mtime = file_mtime_millis(local);
  if (!mtime) return platform::Unexpected(mtime.error());
  auto current = check_remote_overwrite(
      context.client, destination->instance, destination->space, *remote_path,
      [&]() -> platform::Expected<std::int64_t, agent::CliError> { return *mtime; }, settings.overwrite_strategy);
  if (!current) return platform::Unexpected(current.error());
  // True means skip: the command leaves a "skipped" row if a report was asked for and ends with
  // code 0 without uploading.
  if (*current) {
    auto reported = write_cp_single_report(cp, "upload", cp.source, destination_uri, "skipped");
    if (!reported) return platform::Unexpected(reported.error());
    return 0;
  }

  auto limiter = build_bandwidth_limiter(cp.bandwidth_limit);
  if (!limiter) return platform::Unexpected(limiter.error());
  const auto checkpoint = cp_checkpoint_path(cp);
  // The progress handle starts out null because uses_multipart_upload needs the options first; the
  // bar is added once the answer is known.
  UploadOptions options{settings, cp.checkpoint, checkpoint, *limiter, nullptr};
  // This one answer drives the bar, the operation name and the extra envelope fields below, so
  // they agree with each other.
  const bool multipart = uses_multipart_upload(size, options);
  if (multipart && command_progress_shown(args, context.profile, cp.progress, cp.no_progress)) options.progress = multipart_bar(args, size);
  auto uploaded = kelmor_upload_file_with_crc64(
      context.client, local, RemoteFileTarget{destination->instance, destination->space, *remote_path}, options);
  // Comes before the error check so that the bar is closed after a failed upload too. The handle
  // is still null here when no bar was started.
  finish_progress(options.progress);
  if (!uploaded) return platform::Unexpected(uploaded.error());

  const std::string operation = multipart ? "multipart-upload" : "upload";
  auto reported = write_cp_single_report(cp, operation, cp.source, destination_uri, "succeeded");
  if (!reported) return platform::Unexpected(reported.error());
  nlohmann::json data = {{"operation", operation},
                         {"source", cp.source},
                         {"destination", destination_uri},
                         {"size", uploaded->size},
                         {"etag", uploaded->etag},
                         {"request_id", uploaded->request_id},
                         {"status", "succeeded"}};
  // Parts and checkpoint appear for a multipart upload only. The checkpoint path is null unless
  // checkpoints are on and a path was found: with them off, the record shows enabled false and a
  // null path even if one exists.
  if (multipart) {
    data["parts"] = uploaded->parts;
    data["checkpoint"] = {{"enabled", cp.checkpoint},
                          {"path", cp.checkpoint && checkpoint ? nlohmann::json(checkpoint->string()) : nlohmann::json()},
                          {"scope", "multipart_upload"}};
  }
  return print_cp_result(args, std::move(data), out);
}

}  // namespace zib::kelmor::handler
