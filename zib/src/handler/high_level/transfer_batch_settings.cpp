/*
 * Turns command options into the values shared by a transfer's items and rejects bad input before
 * any item runs. item_settings builds the common base, and contained_in takes that base by value
 * and returns it with the local roots added. The other functions check bucket names and write
 * options and resolve output paths, handing the first error back to the caller. Nothing here keeps
 * state between calls.
 */
#include "zib/src/handler/high_level/transfer_batch_settings.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "infra/client_core/endpoints.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

using platform::Unexpected;

bool is_local_only_transfer(std::string_view source, std::string_view destination) {
  return !is_remote_text(source) && !is_remote_text(destination);
}

transfer::TransferItemSettings item_settings(const UploadOptions& options,
                                             const handler_common::TransferSettings& settings,
                                             bool checkpoint, const std::optional<std::string>& checkpoint_dir,
                                             const agent::GlobalArgs& args, bool progress_on) {
  transfer::TransferItemSettings item;
  item.command_set = args.run.set;
  item.options = options;
  item.overwrite = settings.overwrite_strategy;
  item.checkpoint = checkpoint;
  item.checkpoint_threshold = settings.checkpoint_threshold;
  item.checkpoint_dir = checkpoint_dir;
  // The cap is applied in 64 bits, before the narrowing cast. A setting of 5,000,000,000 becomes
  // 4,294,967,295; a bare cast would wrap it to 705,032,704.
  item.multipart_concurrency = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(settings.multipart_concurrency, std::numeric_limits<std::uint32_t>::max()));
  item.profile = args.profile;
  item.progress_lines = progress_on;
  return item;
}

transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view destination) {
  if (!is_remote_text(destination)) item.local_root = std::string(destination);
  return item;
}

transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view source,
                                            std::string_view destination) {
  // A remote source leaves source_root as the caller had it. The two-argument overload then does
  // the same for the destination, so a local-to-local batch gets both roots.
  if (!is_remote_text(source)) item.source_root = std::string(source);
  return contained_in(std::move(item), destination);
}

HandlerResult<void> check_batch_buckets(std::string_view source, std::string_view destination) {
  // The source is checked first, so when both ends are bad the source's error is the one reported.
  for (const std::string_view end : {source, destination}) {
    if (!is_remote_text(end)) continue;
    auto uri = parse_zib_uri(end, true);
    if (!uri) return Unexpected(std::move(uri).error());
    if (auto valid = infra::validate_bucket_name(uri->bucket); !valid) return Unexpected(std::move(valid).error());
  }
  return {};
}

handler_common::BatchOnlyOptions batch_only_options_of(const cli::TransferFields& fields) {
  handler_common::BatchOnlyOptions given;
  // For the optional fields only their presence is recorded, so an explicitly given value counts
  // even when it equals the default.
  given.report_path = fields.report_path.has_value();
  given.report_failures_only = fields.report_failures_only;
  given.manifest_path = fields.manifest_path.has_value();
  given.no_manifest = fields.no_manifest;
  given.batch_concurrency = fields.batch_concurrency.has_value();
  given.list_concurrency = fields.list_concurrency.has_value();
  return given;
}

HandlerResult<UploadOptions> upload_options_of(const cli::TransferFields& fields) {
  return validate_object_write_options(fields.content_type, fields.storage_class, fields.acl, fields.meta);
}

HandlerResult<BatchPaths> resolve_batch_paths(const ZibRuntime& runtime, const cli::TransferFields& fields,
                                              std::string_view label) {
  auto report = resolve_batch_report_path(runtime.profile, fields.report_path, label, runtime.command_set);
  // A report path that cannot be resolved ends the call before the manifest path is looked at.
  if (!report) return Unexpected(std::move(report).error());
  auto manifest = resolve_manifest_path(runtime.profile, fields.manifest_path, fields.no_manifest, label,
                                        runtime.command_set);
  if (!manifest) return Unexpected(std::move(manifest).error());
  return BatchPaths{std::move(*report), std::move(*manifest)};
}

}  // namespace zib::jovzib::handler
