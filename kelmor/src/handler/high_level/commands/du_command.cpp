/*
 * Measures the disk usage of a drive target by walking its folders level by level and prints one
 * report envelope. Each level is listed page by page into its own statistics, which are then
 * merged into one total, while the child folders found there become the next prefixes to list. The
 * run checks its options and target before the walk starts, then writes the optional manifest,
 * estimates the optional cost and prints. A failed listing ends the run with that error, so no
 * partial total is printed.
 */
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <ostream>

#include "handler_common/page_markers.hpp"

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/listing/du_plan.hpp"
#include "kelmor/src/handler/batch/du_report.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/commands/ls_records.hpp"
#include "kelmor/src/handler/high_level/listed_page_scope.hpp"
#include "handler_common/level_walk.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr const char* kDuLabel = "jov-kelmor du";

// What one listing task learnt about its folder level.
struct DuLevel {
  DriveDuStats stats;
  std::vector<std::string> children;  // each ending with "/"
};

// Lists one folder level page by page, counting its files as pages arrive.
HighLevelResult<DuLevel> measure_level(const domain::KelmorClient& client, const DuTarget& target,
                                       const std::string& prefix, const cli::DuArgs& du) {
  // Each level starts from its own buckets, sized by the same top_k as the total, so that levels
  // measured at the same time share no counters.
  DuLevel level{init_size_buckets(du.top_k), {}};
  domain::ListFilesInput input = folder_level_request(target.instance, target.space, prefix);
  // Kept outside the loop because it has to remember the markers of earlier pages; `follow` can
  // refuse one, which ends the level with an error.
  handler_common::PageMarkers followed("Kelmor ListFiles response");
  while (true) {
    auto page = domain::list_files(client, input);
    if (!page) return platform::Unexpected(map_client_error(page.error()));
    // Checks the page against the request before any of its entries are counted, so a rejected
    // page adds nothing to the statistics.
    if (auto inside = check_listed_page(input, *page); !inside) return platform::Unexpected(std::move(inside).error());
    std::vector<ListedFile> entries;
    for (const auto& file : page->files) entries.push_back(listed_file_of(file));
    std::vector<FolderEntry> folders;
    for (const auto& folder : page->folders) folders.push_back(FolderEntry{folder.folder, folder.updated_at});
    RemotePageSplit split = plan_remote_folders(std::move(entries), folders, prefix);
    for (const auto& file : split.files) {
      // max_depth goes only into the report building. Child prefixes are collected below whatever
      // its value, so a small depth does not shorten the walk.
      build_du_report(level.stats, file, target.instance, target.space, target.path, du.max_depth);
    }
    for (auto& child : split.prefixes) {
      // The folder must be counted before the next line moves its name away.
      level.stats.stats.add_folder(child);
      level.children.push_back(std::move(child));
    }
    // Either sign ends the level: a page that is not truncated, or one without a marker, since
    // there would be nothing to continue from.
    if (!page->is_truncated || page->next_marker.empty()) return level;
    if (auto fresh = followed.follow(page->next_marker); !fresh) return platform::Unexpected(std::move(fresh).error());
    input.marker = page->next_marker;
  }
}

// Every level below the target, `concurrency` listings at a time; each
// folder is listed once however many listings report it.
HighLevelResult<DriveDuStats> measure_tree(const domain::KelmorClient& client, const DuTarget& target,
                                           const cli::DuArgs& du, std::uint64_t concurrency) {
  DriveDuStats total = init_size_buckets(du.top_k);
  // An empty path stays empty and walks the whole space, while a path such as "docs" becomes
  // "docs/", so that a sibling like "docs2" is not matched by the prefix.
  const std::string root = target.path.empty() ? std::string() : ensure_trailing_slash(target.path);
  auto walked = handler_common::walk_prefix_levels<DuLevel, agent::CliError>(
      root, concurrency, [&](const std::string& prefix) { return measure_level(client, target, prefix, du); },
      [&](DuLevel& measured) {
        // Takes over the level's statistics and then hands its children back to the walk, which is
        // how the next level becomes known.
        merge_du_stats(total, std::move(measured.stats));
        return std::move(measured.children);
      });
  if (!walked) return platform::Unexpected(walked.error());
  return total;
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::DuArgs& du,
                                      std::ostream& out) {
  auto resolved_target = by_name_resolved(context.client, du.target, false);
  if (!resolved_target) return platform::Unexpected(resolved_target.error());
  const cli::DriveTargetArgs& target_args = *resolved_target;
  if (auto valid = validate_du_top_k(du.top_k); !valid) return platform::Unexpected(valid.error());
  TargetInputs inputs = target_inputs(target_args);
  // Drops any file part of the target, so the walk starts from a space or a path.
  inputs.file.reset();
  auto uri = resolve_target(inputs);
  if (!uri) return platform::Unexpected(uri.error());
  // Prices are parsed even when no cost was asked for, so a malformed price fails the command
  // before anything is listed.
  auto prices = parse_storage_prices(du.storage_price);
  if (!prices) return platform::Unexpected(prices.error());
  const std::optional<std::string> manifest = expand_optional_path(du.manifest_path);
  auto concurrency = resolve_list_concurrency(context.profile, du.list_concurrency);
  if (!concurrency) return platform::Unexpected(concurrency.error());

  const DuTarget target{uri->instance, uri->space, uri->path};
  ProgressHandle spinner = traversal_spinner(
      kDuLabel, format_kelmor_uri(*uri),
      list_echo_visible(args, du.list_echo, du.no_list_echo, du.progress, du.no_progress));
  auto stats = measure_tree(context.client, target, du, *concurrency);
  // Ends the spinner before the result is checked, so that it is also finished when the walk
  // failed.
  finish_progress(spinner);
  if (!stats) return platform::Unexpected(stats.error());

  // The manifest items are given away by move here, so later steps must not read them from the
  // statistics. A failed write returns before the envelope is printed.
  if (auto written = write_listing_manifest(kDuLabel, manifest, std::move(stats->manifest_items)); !written) {
    return platform::Unexpected(written.error());
  }
  std::optional<nlohmann::json> cost;
  if (du.cost) cost = estimate_storage_cost(*stats, *prices, unix_time_ms());
  nlohmann::json report = du_report_value(args, target, *stats, du, cost, manifest, *concurrency);
  // Files and folders both count into the pagination total: 5 files in 2 folders give 7.
  const std::uint64_t total = stats->stats.files() + stats->stats.folders();
  auto envelope = agent::Envelope::success(kDuLabel, std::move(report));
  envelope.with_pagination(list_page_cursor(std::nullopt, total));
  if (auto printed = output_envelope(args, envelope, out); !printed) return platform::Unexpected(printed.error());
  return 0;
}

PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::DuArgs& du) {
  HighLevelPlanShape shape = listing_shape(in, "jov-kelmor du", "Calculate disk usage from listed files", du);
  // Set here because the listing shape is shared with find, and du descends through the levels
  // below its target.
  shape.recursive = true;
  return shape;
}

}  // namespace zib::kelmor::handler
