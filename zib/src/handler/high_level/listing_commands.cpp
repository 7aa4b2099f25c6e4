/*
 * Turns the parsed arguments of find and du into a listing, an optional manifest and one printed
 * envelope. Both check their arguments before the first request, list under a spinner, write the
 * manifest and print last, so a manifest that cannot be written ends the command before any
 * envelope is printed. find takes one recursive listing and filters it in memory, while du walks
 * the prefixes level by level and merges what each level counted into one ZibDuStats. The planning
 * overloads take no client and only describe the run or refuse bad filters.
 */
#include "zib/src/handler/high_level/listing_commands.hpp"

#include <string>
#include <vector>

#include "agent/envelope.hpp"
#include "platform/text/ascii_case.hpp"
#include "handler_common/level_walk.hpp"
#include "handler_common/progress_decision.hpp"
#include "handler_common/transfer_settings.hpp"
#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/listing_reports/du_level.hpp"
#include "zib/src/handler/listing_reports/du_report.hpp"
#include "zib/src/handler/listing_reports/ls_rows.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/size_values.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;

// Wall-clock milliseconds since the system clock's epoch. du hands them to its cost estimate as
// the current time, so estimates of the same listing may differ between runs.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Joins the two ways of naming a target, a path or a bucket with a key, and parses the outcome.
// The key of the result may be absent for a whole bucket, so du tests it before use.
platform::Expected<ZibUri, CliError> listing_target(const cli::TargetFields& fields, std::string_view label) {
  auto target = resolve_high_level_target(fields.path, fields.bucket, fields.key, label);
  if (!target) return platform::Unexpected(target.error());
  return parse_zib_uri(*target, true);
}

// The spinner of the listing phase, shown as the listing echo switches,
// --quiet and the terminal decide.
handler_common::ProgressHandle traversal_spinner(const agent::GlobalArgs& args, std::string label,
                                                 std::string_view target, const agent::OutputSwitchFields& echo) {
  const bool shown = handler_common::list_echo_visible(args, echo.list_echo, echo.no_list_echo, echo.progress,
                                                       echo.no_progress);
  return new_traversal_spinner(args.run, shown, std::move(label), target,
                               handler_common::stderr_progress_target(args.no_color));
}

}  // namespace

// Sends one HEAD request. A failed request is an error, but an answer without a text bucket_type
// counts as not hierarchical, so callers then take the ordinary route.
infra::ClientResult<bool> detect_bucket_type(const infra::ZibClient& client, std::string_view bucket) {
  auto head = domain::head_bucket(client, bucket);
  if (!head) return platform::Unexpected(head.error());
  const nlohmann::json* data = head->data();
  // The order of the tests matters: the pointer is checked before it is followed, and contains()
  // comes before the subscript because subscripting a const json object with an absent key is
  // undefined.
  if (!data || !data->is_object() || !data->contains("bucket_type") || !(*data)["bucket_type"].is_string()) {
    return false;
  }
  return platform::ascii_lower((*data)["bucket_type"].get<std::string>()) == "hns";
}

// Holds the whole listing and then picks from it: the filters are not passed to the listing, so a
// narrow --name still costs a full walk of the prefix.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                             const cli::FindArgs& find) {
  const std::string label = set_command(args.run, "find");
  auto target = resolve_high_level_target(find.path, find.bucket, find.key, label);
  if (!target) return platform::Unexpected(target.error());
  auto uri = parse_zib_uri(*target, true);
  if (!uri) return platform::Unexpected(uri.error());
  // Size and mtime start unset and are filled only after they parse, so a malformed predicate ends
  // the command before the listing starts.
  FindFilters filters{find.name, find.storage_class, std::nullopt, std::nullopt};
  if (find.size) {
    auto parsed = parse_size_predicate(*find.size);
    if (!parsed) return platform::Unexpected(parsed.error());
    filters.size = *parsed;
  }
  if (find.mtime) {
    // The clock is read once, before the listing, so every object is measured against the same
    // instant however long the walk takes.
    auto parsed = parse_mtime_filter(*find.mtime, std::chrono::system_clock::now());
    if (!parsed) return platform::Unexpected(parsed.error());
    filters.mtime = *parsed;
  }
  nlohmann::json matches = nlohmann::json::array();
  std::vector<ListingManifestItem> rows;
  const auto spinner = traversal_spinner(args, label, *target, find);
  auto listed = list_prefix_recursively(args.run, client, uri->bucket, uri->key, std::nullopt);
  if (!listed) {
    // From here on the spinner is live, so the failed listing has to clear it before the error is
    // returned.
    handler_common::progress_finish_and_clear(spinner);
    return platform::Unexpected(listed.error());
  }
  for (const auto& object : *listed) {
    if (!find_entry_matches(object, filters)) continue;
    // One manifest row and one JSON match are added together for each kept object, so the manifest
    // and the envelope describe the same objects in the same order.
    rows.push_back(object_listing_item(uri->bucket, uri->key, object));
    // Absent values become null rather than being left out, so each match has the same five keys.
    matches.push_back(nlohmann::json{
        {"key", object.key},
        {"size", object.size},
        {"last_modified", object.last_modified ? nlohmann::json(*object.last_modified) : nullptr},
        {"etag", object.etag ? nlohmann::json(*object.etag) : nullptr},
        {"storage_class", object.storage_class ? nlohmann::json(*object.storage_class) : nullptr}});
  }
  finish_traversal_spinner(spinner, matches.size());
  if (auto written = write_manifest_rows(args.run, find.manifest_path, label, std::move(rows)); !written) {
    return platform::Unexpected(written.error());
  }
  // Taken before the array is moved into the envelope data; a moved-from json value is null and
  // would report a size of 0.
  const std::uint64_t count = matches.size();
  nlohmann::json data{{"path", *target},
                      {"matches", std::move(matches)},
                      {"manifest_path", find.manifest_path ? nlohmann::json(*expanded_path_string(find.manifest_path)) : nullptr}};
  auto envelope = agent::Envelope::success(label, std::move(data))
                      .with_pagination(agent::Pagination{std::nullopt, std::nullopt, count});
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

// Checks top-k, target, prices and concurrency first; the bucket probe is the first request. The
// walk then feeds one ZibDuStats, from which the count, the manifest, the groups and the cost are
// all read.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime, const infra::ZibClient& client,
                             const cli::DuArgs& du) {
  if (auto checked = validate_du_top_k(du.top_k); !checked) return platform::Unexpected(checked.error());
  const std::string label = set_command(args.run, "du");
  auto uri = listing_target(du, label);
  if (!uri) return platform::Unexpected(uri.error());
  // Prices are parsed even without --cost, so a malformed price is refused although no estimate
  // was asked for.
  auto prices = parse_storage_prices(du.storage_price);
  if (!prices) return platform::Unexpected(prices.error());
  auto list_concurrency = handler_common::resolve_list_concurrency(
      du.list_concurrency, handler_common::transfer_profile_values(runtime.profile));
  if (!list_concurrency) return platform::Unexpected(list_concurrency.error());
  // The answer is only reported in the output. The walk below is the same for both bucket types,
  // yet a failed probe still ends the command.
  auto hierarchical = detect_bucket_type(client, uri->bucket);
  if (!hierarchical) return platform::Unexpected(hierarchical.error());

  const std::optional<std::uint64_t> max_depth =
      du.max_depth ? std::optional<std::uint64_t>(*du.max_depth) : std::nullopt;
  // Top-k and the manifest flag go to each level scan here and again to the merging ZibDuStats
  // below; keep the two in step.
  const DuLevelOptions options{du.top_k, du.manifest_path.has_value(), max_depth};
  const std::string target = "zib://" + uri->bucket + (uri->key ? "/" + *uri->key : "");
  const auto spinner = traversal_spinner(args, label, target, du);
  ZibDuStats stats(du.top_k, du.manifest_path.has_value());
  // The first callback scans one prefix. The second folds that level's totals into stats and
  // returns its child prefixes, which the walk takes up next. Both move out of the level, so it
  // must not be read afterwards. Without a key the walk starts at the empty prefix.
  auto walked = handler_common::walk_prefix_levels<DuLevel, CliError>(
      uri->key ? with_trailing_slash(*uri->key) : std::string(), *list_concurrency,
      [&](const std::string& prefix) { return scan_du_level(client, uri->bucket, prefix, uri->key, options); },
      [&](DuLevel& level) {
        stats.merge(std::move(level.stats));
        return std::move(level.child_prefixes);
      });
  if (!walked) {
    handler_common::progress_finish_and_clear(spinner);
    return platform::Unexpected(walked.error());
  }
  finish_traversal_spinner(spinner, stats.stats().files() + stats.stats().folders());
  const auto manifest_path = expanded_path_string(du.manifest_path);
  if (auto written = write_manifest_rows(args.run, du.manifest_path, label, stats.manifest_items()); !written) {
    return platform::Unexpected(written.error());
  }
  DuOutputOptions output;
  output.path = target;
  output.bucket = uri->bucket;
  output.prefix = uri->key;
  output.human_readable = du.human_readable;
  output.verbose = args.verbose;
  // Groups and cost stay unset unless --max-depth or --cost asked for them, which leaves them at
  // the defaults of DuOutputOptions.
  if (du.max_depth) output.groups = du_prefix_groups(stats);
  if (du.cost) output.cost = du_cost_estimate(stats, *prices, now_ms());
  output.manifest_path = manifest_path;
  output.hierarchical_bucket = *hierarchical;
  output.listed_hierarchically = true;
  output.prefix_concurrency = *list_concurrency;
  auto envelope = agent::Envelope::success(label, du_output_value(stats, output));
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

// Marks the amount of work as unknown until discovery, because only the listing itself tells how
// many objects there are.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::DuArgs& du) {
  auto spec = read_traits(run, "du", du, true);
  if (!spec) return spec;
  spec->execution_mode = "recursive";
  spec->unknown_until_discovery = true;
  listing_echo_switches(*spec, du);
  return spec;
}

// Parses size and mtime only to refuse bad ones early. The parsed values are dropped and the run
// parses them again, with its own reading of the clock.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::FindArgs& find) {
  auto spec = read_traits(run, "find", find, true);
  if (!spec) return spec;
  if (find.size) {
    if (auto size = parse_size_predicate(*find.size); !size) {
      return platform::Unexpected(std::move(size).error());
    }
  }
  if (find.mtime) {
    if (auto mtime = parse_mtime_filter(*find.mtime, std::chrono::system_clock::now()); !mtime) {
      return platform::Unexpected(std::move(mtime).error());
    }
  }
  spec->execution_mode = "recursive";
  spec->unknown_until_discovery = true;
  listing_echo_switches(*spec, find);
  return spec;
}

}  // namespace zib::jovzib::handler
