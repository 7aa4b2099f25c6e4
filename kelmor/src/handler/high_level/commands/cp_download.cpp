// `jov-kelmor cp kelmor://... PATH`: one drive file down, after the
// overwrite check, streamed whole or, with --checkpoint at the threshold,
// in resumable parallel ranges. Either way the bytes land in a temporary
// file that replaces the destination only once its length and CRC-64 are
// right, so a failed download leaves an existing file as it was.
#include <filesystem>

#include "handler_common/range_parts.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/batch/download_overwrite.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/cp_routes.hpp"
#include "kelmor/src/handler/high_level/file_download.hpp"

namespace zib::kelmor::handler {
namespace {

platform::Expected<void, agent::CliError> create_parent_folder(const std::filesystem::path& local) {
  if (!local.has_parent_path()) return {};
  std::error_code ec;
  std::filesystem::create_directories(local.parent_path(), ec);
  if (!ec) return {};
  return platform::Unexpected(agent::CliError::io(platform::IoError{
      platform::io_error_kind_from_errno(ec.value()), "create " + local.parent_path().string() + ": " + ec.message()}));
}

// The bar of one file coming down, when progress is shown: its bytes, or,
// for a ranged download in part unit, its ranges. A whole-file request has
// no parts to count, so its bar counts bytes in either unit.
ProgressHandle download_bar(const agent::GlobalArgs& args, std::uint64_t size, bool ranged,
                            const TransferSettings& settings) {
  const ProgressGranularity unit = ranged ? settings.progress_granularity : ProgressGranularity::Byte;
  const std::uint64_t total =
      unit == ProgressGranularity::Byte ? size : handler_common::plan_range_parts(size, kRangePartSize).size();
  return handler_common::start_progress(total > 0, transfer_bar_options("jov-kelmor cp download", total, unit),
                                        handler_common::stderr_progress_target(args.no_color));
}

}  // namespace

CommandOutcome kelmor_cp_download(const agent::GlobalArgs& args, const CommandContext& context,
                                  const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out) {
  auto source = parse_kelmor_file_uri(cp.source);
  if (!source) return platform::Unexpected(source.error());
  const std::string source_uri = format_kelmor_uri(*source);
  auto local = local_download_path(expand_home_path(cp.destination), *source);
  if (!local) return platform::Unexpected(local.error());
  auto head = domain::head_file(context.client, domain::HeadFileInput{source->instance, source->space, source->path});
  if (!head) return platform::Unexpected(map_client_error(head.error()));
  if (head->is_folder) {
    return platform::Unexpected(
        agent::CliError::validation("jov-kelmor cp directory source requires --recursive: " + cp.source));
  }
  auto current = local_file_is_current(*local, head->updated_at, settings.overwrite_strategy);
  if (!current) return platform::Unexpected(current.error());
  if (*current) {
    auto reported = write_cp_single_report(cp, "download", source_uri, local->string(), "skipped");
    if (!reported) return platform::Unexpected(reported.error());
    return 0;
  }
  if (auto created = create_parent_folder(*local); !created) return platform::Unexpected(created.error());

  const RemoteFileVersion version{source->instance, source->space, source->path, head->etag,
                                  non_negative_count(head->size), head->hash_crc64_ecma};
  const bool ranged = cp.checkpoint && version.size >= settings.checkpoint_threshold;
  ProgressHandle bar;
  if (command_progress_shown(args, context.profile, cp.progress, cp.no_progress)) {
    bar = download_bar(args, version.size, ranged, settings);
  }
  auto fetched =
      kelmor_download_file(context.client, version, *local, settings, cp.checkpoint, cp.bandwidth_limit, bar);
  // Ranges kept from an earlier run were never counted.
  if (fetched && bar) bar->set_position(bar->length());
  finish_progress(bar);
  if (!fetched) return platform::Unexpected(fetched.error());

  const std::string operation = ranged ? "range-download" : "download";
  auto reported = write_cp_single_report(cp, operation, source_uri, local->string(), "succeeded");
  if (!reported) return platform::Unexpected(reported.error());
  nlohmann::json data = {{"operation", operation},
                         {"source", source_uri},
                         {"destination", local->string()},
                         {"bytes", version.size},
                         {"checkpoint", {{"enabled", cp.checkpoint}, {"scope", "range_download"}}},
                         {"status", "succeeded"}};
  if (ranged) {
    data["range_parts"] = handler_common::plan_range_parts(version.size, kRangePartSize).size();
  } else {
    data["resume_offset"] = 0;
  }
  return print_cp_result(args, std::move(data), out);
}

}  // namespace zib::kelmor::handler
