/*
 * Searches a drive target for files that meet the name, size and modification time conditions and
 * prints the matches in one envelope. The conditions are parsed first, then the whole tree below
 * the target is listed, and the filtering happens locally on that finished listing. The same list
 * of matches feeds the manifest, the printed rows and the total, so the three agree.
 */
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <ostream>

#include "kelmor/src/handler/batch/du_report.hpp"
#include "kelmor/src/handler/listing/find_filters.hpp"
#include "kelmor/src/handler/listing/listing_rows.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/ls_records.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/transfer_reports.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr const char* kFindLabel = "jov-kelmor find";
// The recursive listing of `find` keeps this many listings in flight.
constexpr std::uint64_t kFindListConcurrency = 4;

// The parsed form of the command's filters. An empty optional means that the switch was not given.
struct FindConditions {
  Pattern name;
  std::optional<SizeFilter> size;
  std::optional<MtimeFilter> mtime;
};

HighLevelResult<FindConditions> parse_conditions(const cli::FindArgs& find) {
  // The name pattern is taken over as it is; size and time start empty and are filled only from
  // text that parses, so the first malformed filter ends the command.
  FindConditions conditions{find.name, std::nullopt, std::nullopt};
  if (find.size) {
    auto size = parse_size_filter(*find.size);
    if (!size) return platform::Unexpected(size.error());
    conditions.size = *size;
  }
  if (find.mtime) {
    auto mtime = parse_mtime_filter(*find.mtime);
    if (!mtime) return platform::Unexpected(mtime.error());
    conditions.mtime = *mtime;
  }
  return conditions;
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::FindArgs& find, std::ostream& out) {
  auto resolved_target = by_name_resolved(context.client, find.target, false);
  if (!resolved_target) return platform::Unexpected(resolved_target.error());
  const cli::DriveTargetArgs& target = *resolved_target;
  TargetInputs inputs = target_inputs(target);
  inputs.file.reset();
  auto uri = resolve_target(inputs);
  if (!uri) return platform::Unexpected(uri.error());
  // Parsed ahead of the tree listing, so a malformed filter does not cost a full traversal.
  auto conditions = parse_conditions(find);
  if (!conditions) return platform::Unexpected(conditions.error());

  const std::string target_text = format_kelmor_uri(*uri);
  ProgressHandle spinner = traversal_spinner(
      kFindLabel, target_text,
      list_echo_visible(args, find.list_echo, find.no_list_echo, find.progress, find.no_progress));
  // The trailing slash keeps the search inside the folder: "logs" becomes "logs/" and does not
  // match "logs-old". An empty path searches the whole space.
  const std::string prefix = uri->path.empty() ? std::string() : ensure_trailing_slash(uri->path);
  auto tree = list_remote_tree(context.client, uri->instance, uri->space, prefix, kFindListConcurrency);
  finish_progress(spinner);
  if (!tree) return platform::Unexpected(tree.error());

  // Read once after the listing, so that all files are compared with the same instant however long
  // the filtering takes.
  const std::int64_t now = unix_time_ms();
  std::vector<domain::FileInfo> matches;
  for (auto& file : tree->files) {
    if (find_entry_matches(listed_file_of(file), conditions->name, conditions->size, conditions->mtime, now)) {
      // Moves the record out of the tree, whose file list must not be read after this loop. The
      // match test above has already finished with it.
      matches.push_back(std::move(file));
    }
  }
  const std::optional<std::string> manifest = expand_optional_path(find.manifest_path);
  // Written before the envelope, so a manifest that cannot be written makes the command fail
  // without printing a success.
  if (auto written =
          write_listing_manifest(kFindLabel, manifest, find_manifest_items(matches, uri->instance, uri->space));
      !written) {
    return platform::Unexpected(written.error());
  }
  // Starts as an explicit array, because a default JSON value is null and a search without matches
  // would then print null instead of [].
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& file : matches) rows.push_back(find_match_row(listed_file_of(file)));
  const std::uint64_t count = matches.size();
  // The manifest path is null when none was given, so the key is present in either case.
  nlohmann::json data{{"manifest_path", manifest ? nlohmann::json(*manifest) : nlohmann::json(nullptr)},
                      {"matches", std::move(rows)},
                      {"target", target_text}};
  auto envelope = agent::Envelope::success(kFindLabel, std::move(data));
  // The total counts matches, not listed files: 3 hits among 1000 files give 3.
  envelope.with_pagination(list_page_cursor(std::nullopt, count));
  const ColumnList columns{"file_path", "size", "file_type", "updated_at", "is_folder"};
  if (auto printed = output_envelope(args, envelope, out, columns); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::FindArgs& find) {
  return listing_shape(in, "jov-kelmor find", "Search files", find);
}

}  // namespace zib::kelmor::handler
