// du: the sizes under a prefix by level, storage class and type, listing up
// to --list-concurrency (else the profile's, else 4) prefix levels at once.

#include <string>

#include "agent/envelope.hpp"
#include "handler_common/level_walk.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/transfer_settings.hpp"
#include "platform/time/unix_time.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/bucket_type_probe.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/listing_manifest.hpp"
#include "zib/src/handler/high_level/listing_spinner.hpp"
#include "zib/src/handler/high_level/object_target.hpp"
#include "zib/src/handler/listing_reports/du_level.hpp"
#include "zib/src/handler/listing_reports/du_report.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/size_values.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;

}  // namespace

// The options are checked first, then the bucket type is asked for, and only then are the levels
// walked. The result envelope is printed last, after the manifest step, so a failure along the way
// returns its error instead of a partial report.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::DuArgs& du) {
  if (auto checked = validate_du_top_k(du.top_k); !checked) return platform::Unexpected(checked.error());
  const std::string label = set_command(args.run, "du");
  auto uri = target_uri(du, label, true);
  if (!uri) return platform::Unexpected(uri.error());
  // Parsed even without --cost, so a malformed price is refused before the bucket is listed.
  auto prices = parse_storage_prices(du.storage_price);
  if (!prices) return platform::Unexpected(prices.error());
  auto list_concurrency = handler_common::resolve_list_concurrency(
      du.list_concurrency, handler_common::transfer_profile_values(runtime.profile));
  if (!list_concurrency) return platform::Unexpected(list_concurrency.error());
  auto hierarchical = detect_bucket_type(client, uri->bucket);
  if (!hierarchical) return platform::Unexpected(hierarchical.error());

  // An absent depth stays absent instead of becoming 0, so the level scan can tell "no limit
  // given" from a limit of zero.
  const std::optional<std::uint64_t> max_depth =
      du.max_depth ? std::optional<std::uint64_t>(*du.max_depth) : std::nullopt;
  const DuLevelOptions options{du.top_k, du.manifest_path.has_value(), max_depth};
  const std::string target = "zib://" + uri->bucket + (uri->key ? "/" + *uri->key : "");
  const auto spinner = traversal_spinner(args, label, target, du);
  // The total is built with the same top-k and manifest settings that each level scan gets through
  // `options`; change both together.
  ZibDuStats stats(du.top_k, du.manifest_path.has_value());
  // The walk starts at the key with a trailing slash, or at the empty prefix when the address
  // names only a bucket. Each scanned level is folded into `stats`, and its child prefixes go back
  // to the walk as the next levels to list.
  auto walked = handler_common::walk_prefix_levels<DuLevel, CliError>(
      uri->key ? with_trailing_slash(*uri->key) : std::string(), *list_concurrency,
      [&](const std::string& prefix) { return scan_du_level(client, uri->bucket, prefix, uri->key, options); },
      [&](DuLevel& level) {
        stats.merge(std::move(level.stats));
        return std::move(level.child_prefixes);
      });
  // A failed walk drops the levels merged so far: the spinner is cleared, no manifest is written
  // and the error is returned.
  if (!walked) {
    handler_common::progress_finish_and_clear(spinner);
    return platform::Unexpected(walked.error());
  }
  finish_traversal_spinner(spinner, stats.stats().files() + stats.stats().folders());
  const auto manifest_path = expanded_path_string(du.manifest_path);
  // Written before the envelope, which names the manifest path, so a failed write is not reported
  // as a success.
  if (auto written = write_manifest_rows(args.run, du.manifest_path, label, stats.manifest_items()); !written) {
    return platform::Unexpected(written.error());
  }
  DuOutputOptions output;
  output.path = target;
  output.bucket = uri->bucket;
  output.prefix = uri->key;
  output.human_readable = du.human_readable;
  output.verbose = args.verbose;
  // Without --max-depth the groups keep their default and are not computed.
  if (du.max_depth) output.groups = du_prefix_groups(stats);
  if (du.cost) output.cost = du_cost_estimate(stats, *prices, platform::unix_millis_now());
  output.manifest_path = manifest_path;
  output.hierarchical_bucket = *hierarchical;
  // Set whatever the bucket type is, because the walk above goes level by level on each kind;
  // `hierarchical_bucket` carries the type itself.
  output.listed_hierarchically = true;
  output.prefix_concurrency = *list_concurrency;
  auto envelope = agent::Envelope::success(label, du_output_value(stats, output));
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

// Gets no client, so it can't know how much the walk will find and marks the extent as unknown
// until discovery.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::DuArgs& du) {
  auto traits = read_traits(run, "du", du, true);
  if (!traits) return traits;
  traits->execution_mode = "recursive";
  traits->unknown_until_discovery = true;
  listing_echo_switches(*traits, du);
  return traits;
}

}  // namespace zib::jovzib::handler
