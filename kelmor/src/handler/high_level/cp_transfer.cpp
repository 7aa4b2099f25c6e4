/*
 * Copies a single file or a folder tree between the local disk and the drive, and prints one
 * envelope when the transfer comes to an end without a command error. run_cp_transfer looks at
 * which sides carry the drive scheme, at --recursive and at the local source, then picks the
 * folder engine, the single upload or the single download. Settings are resolved once, after the
 * pair of sides is accepted, and passed down. The three routes finish in print, which gives back
 * the exit code they chose.
 */
#include "kelmor/src/handler/high_level/cp_transfer.hpp"

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "handler_common/home_path.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/common/checkpoint_paths.hpp"
#include "kelmor/src/handler/common/client_building.hpp"
#include "kelmor/src/handler/common/client_errors.hpp"
#include "kelmor/src/handler/common/local_paths.hpp"
#include "kelmor/src/handler/common/output_step.hpp"
#include "kelmor/src/handler/common/progress_plans.hpp"
#include "kelmor/src/handler/common/targets.hpp"
#include "kelmor/src/handler/common/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/file_download.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"

namespace zib::kelmor::handler {
namespace {

using Outcome = platform::Expected<int, agent::CliError>;
constexpr const char* kLabel = "jov-kelmor cp";

bool is_remote(std::string_view text) { return text.size() >= 9 && text.substr(0, 9) == kKelmorScheme; }

// Whether progress is drawn: the switches, the profile's drive setting
// over its shared one, and whether standard error is a terminal.
bool cp_progress_shown(const agent::GlobalArgs& args, const infra::Profile& profile, const cli::CpArgs& cp) {
  std::optional<bool> enabled = profile.progress_enabled;
  if (profile.kelmor && profile.kelmor->progress_enabled) enabled = profile.kelmor->progress_enabled;
  return progress_shown(args, enabled, cp.progress, cp.no_progress);
}

// The given code is returned only if the envelope was written; an output error takes its place.
Outcome print(const agent::GlobalArgs& args, nlohmann::json data, std::ostream& out, int code) {
  auto printed = output_envelope(args, agent::Envelope::success(kLabel, std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  return code;
}

// Both ends are handed over as typed, with no parsing or home expansion here, so one body serves
// uploads, downloads and recursive copies with two drive sides.
Outcome folder_transfer(const agent::GlobalArgs& args, const domain::KelmorClient& client, const cli::CpArgs& cp,
                        const handler_common::TransferSettings& settings, bool progress, std::ostream& out) {
  DirectoryTransfer transfer;
  transfer.source = cp.source;
  transfer.destination = cp.destination;
  transfer.include = cp.include;
  transfer.exclude = cp.exclude;
  transfer.include_parent = cp.include_parent;
  transfer.checkpoint = cp.checkpoint;
  transfer.checkpoint_dir = cp.checkpoint_dir;
  transfer.bandwidth_limit = cp.bandwidth_limit;
  transfer.settings = settings;
  transfer.display.progress = progress;
  transfer.display.target = handler_common::stderr_progress_target(args.no_color);
  auto report = run_directory_transfer(client, transfer);
  if (!report) return platform::Unexpected(report.error());
  // Failed items are not a command error: 1 failure among 10 files still prints an envelope, with
  // status partial_failure and exit code 1. Only a run that returns no report ends without one.
  const bool failed = report->failed > 0;
  nlohmann::json data = {{"operation", "recursive-transfer"},
                         {"source", cp.source},
                         {"destination", cp.destination},
                         {"summary", batch_summary_value(*report)},
                         {"status", failed ? "partial_failure" : "succeeded"}};
  return print(args, std::move(data), out, failed ? 1 : 0);
}

// The destination, the remote path and the bandwidth limit are checked before the transfer starts,
// so a bad value there sends no file data.
Outcome upload_file(const agent::GlobalArgs& args, const domain::KelmorClient& client, const cli::CpArgs& cp,
                    const handler_common::TransferSettings& settings, bool progress, std::ostream& out) {
  auto destination = parse_kelmor_uri(cp.destination, false);
  if (!destination) return platform::Unexpected(destination.error());
  const std::filesystem::path local = handler_common::expand_home_path(cp.source);
  auto remote_path = remote_upload_path(*destination, local);
  if (!remote_path) return platform::Unexpected(remote_path.error());
  auto limiter = build_bandwidth_limiter(cp.bandwidth_limit);
  if (!limiter) return platform::Unexpected(limiter.error());
  const auto checkpoint = cp_checkpoint_path(cp);
  // The last field is the progress handle; it stays null unless the upload goes in parts and
  // progress is wanted.
  UploadOptions options{settings, cp.checkpoint, checkpoint, *limiter, nullptr};
  std::error_code size_error;
  // The error-code form does not throw on a missing or unreadable file. It only means no bar is
  // drawn; the upload is still tried and its result decides.
  const auto size = std::filesystem::file_size(local, size_error);
  // Only a multipart upload gets a bar. Counted in parts, the total rounds up: with part size P,
  // 2P bytes give 2 units and 2P + 1 bytes give 3, so a short last part has its own unit.
  if (progress && !size_error && uses_multipart_upload(size, options)) {
    // Bytes in byte granularity, else one unit per part.
    const std::uint64_t total = settings.progress_granularity == handler_common::ProgressGranularity::Byte
                                    ? size
                                    : (size + kDriveMultipartPartSize - 1) / kDriveMultipartPartSize;
    options.progress = handler_common::start_progress(total > 0, transfer_bar_options("jov-kelmor cp upload", total),
                                                      handler_common::stderr_progress_target(args.no_color));
  }
  auto uploaded = kelmor_upload_file_with_crc64(
      client, local, RemoteFileTarget{destination->instance, destination->space, *remote_path}, options);
  // Comes before the error check so that the bar is closed after a failed upload too.
  finish_progress(options.progress);
  if (!uploaded) return platform::Unexpected(uploaded.error());
  // A part count above zero is what marks a multipart upload. The destination shown is the
  // resolved remote path, which can differ from what was typed.
  nlohmann::json data = {{"operation", uploaded->parts > 0 ? "multipart-upload" : "upload"},
                         {"source", cp.source},
                         {"destination", format_kelmor_path_uri(*destination, *remote_path)},
                         {"size", uploaded->size},
                         {"etag", uploaded->etag},
                         {"request_id", uploaded->request_id},
                         {"status", "succeeded"}};
  if (uploaded->parts > 0) {
    data["parts"] = uploaded->parts;
    data["checkpoint"] = {{"enabled", cp.checkpoint},
                          {"path", cp.checkpoint && checkpoint ? nlohmann::json(checkpoint->string()) : nlohmann::json()},
                          {"scope", "multipart_upload"}};
  }
  return print(args, std::move(data), out, 0);
}

// The HEAD comes first because its answer is needed twice: to refuse a folder before anything
// local is created, and to describe the version to fetch.
Outcome download_file(const agent::GlobalArgs& args, const domain::KelmorClient& client, const cli::CpArgs& cp,
                      const handler_common::TransferSettings& settings, std::ostream& out) {
  auto source = parse_kelmor_file_uri(cp.source);
  if (!source) return platform::Unexpected(source.error());
  auto head = domain::head_file(client, domain::HeadFileInput{source->instance, source->space, source->path});
  if (!head) return platform::Unexpected(map_client_error(head.error()));
  if (head->is_folder) {
    return platform::Unexpected(agent::CliError::validation("jov-kelmor cp directory source requires --recursive: " +
                                                            cp.source));
  }
  auto local = local_download_path(handler_common::expand_home_path(cp.destination), *source);
  if (!local) return platform::Unexpected(local.error());
  // A bare name such as "a.bin" has no parent to create. The error code is not examined, so the
  // download's own result decides whether the command goes on.
  if (local->has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(local->parent_path(), ec);
  }
  // Size, etag and checksum all come from the one HEAD above, so they describe the same state of
  // the file. The bytes value in the envelope is this size too.
  RemoteFileVersion version{source->instance, source->space, source->path, head->etag,
                            non_negative_count(head->size), head->hash_crc64_ecma};
  // A single file at the threshold comes in parallel ranges.
  auto fetched = kelmor_download_file(client, version, *local, settings, true, cp.bandwidth_limit);
  if (!fetched) return platform::Unexpected(fetched.error());
  nlohmann::json data = {{"operation", "download"},
                         {"source", cp.source},
                         {"destination", local->string()},
                         {"bytes", version.size},
                         {"status", "succeeded"}};
  return print(args, std::move(data), out, 0);
}

}  // namespace

// Both sides local is refused outright, and both sides on the drive is accepted only with
// --recursive. These checks need no request, so a wrong pair ends the command before settings are
// resolved.
Outcome run_cp_transfer(const agent::GlobalArgs& args, CommandContext& context, const cli::CpArgs& cp,
                        std::ostream& out) {
  const bool source_remote = is_remote(cp.source);
  const bool destination_remote = is_remote(cp.destination);
  if (!source_remote && !destination_remote) {
    return platform::Unexpected(
        agent::CliError::validation("jov-kelmor cp requires one side to be kelmor://instance/space/path"));
  }
  if (source_remote && destination_remote && !cp.recursive) {
    return platform::Unexpected(
        agent::CliError::unknown("jov-kelmor cp of one file between drive locations is not available in this build"));
  }
  auto settings = resolve_transfer_settings(context.profile, cp);
  if (!settings) return platform::Unexpected(settings.error());
  const bool progress = cp_progress_shown(args, context.profile, cp);
  if (!source_remote) {
    std::error_code ec;
    // A path that does not exist gives false here instead of throwing, so it goes on to
    // upload_file as if it were a file.
    const bool folder = std::filesystem::is_directory(handler_common::expand_home_path(cp.source), ec);
    if (folder && !cp.recursive) {
      return platform::Unexpected(
          agent::CliError::validation("jov-kelmor cp directory source requires --recursive: " + cp.source));
    }
    // The source itself decides, not the switch: --recursive with a single local file still takes
    // the plain upload below.
    if (folder) return folder_transfer(args, context.client, cp, *settings, progress, out);
    return upload_file(args, context.client, cp, *settings, progress, out);
  }
  // For a drive source the switch alone decides, with no lookup here. Without it, download_file
  // finds out by its HEAD whether the source is a folder and refuses it.
  if (cp.recursive) return folder_transfer(args, context.client, cp, *settings, progress, out);
  return download_file(args, context.client, cp, *settings, out);
}

}  // namespace zib::kelmor::handler
