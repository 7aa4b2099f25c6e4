// find: the objects under a prefix by name, size, age and storage class.

#include <chrono>
#include <string>
#include <vector>

#include "agent/envelope.hpp"
#include "platform/json/json_or_null.hpp"
#include "handler_common/progress.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/listing_manifest.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/high_level/listing_spinner.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/listing_reports/ls_rows.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/size_values.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// Resolves the target and parses the filters before listing, so a bad option fails before the
// spinner starts. The listing is then filtered here, object by object, into the printed matches
// and the manifest rows.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                                     const cli::FindArgs& find) {
  const std::string label = set_command(args.run, "find");
  auto target = resolve_high_level_target(find.path, find.bucket, find.key, label);
  if (!target) return platform::Unexpected(target.error());
  auto uri = parse_zib_uri(*target, true);
  if (!uri) return platform::Unexpected(uri.error());
  // Name and storage class are passed as typed; size and age start empty and are filled below only
  // when their option was given.
  FindFilters filters{find.name, find.storage_class, std::nullopt, std::nullopt};
  if (find.size) {
    auto parsed = parse_size_predicate(*find.size);
    if (!parsed) return platform::Unexpected(parsed.error());
    filters.size = *parsed;
  }
  if (find.mtime) {
    // The clock is read once, before the listing, so every object is tested against a filter built
    // from the same moment, however long the listing takes.
    auto parsed = parse_mtime_filter(*find.mtime, std::chrono::system_clock::now());
    if (!parsed) return platform::Unexpected(parsed.error());
    filters.mtime = *parsed;
  }
  nlohmann::json matches = nlohmann::json::array();
  std::vector<ListingManifestItem> rows;
  const auto spinner = traversal_spinner(args, label, *target, find);
  // The whole listing is collected before the first object is filtered, so memory grows with the
  // objects under the prefix and not with the matches.
  auto listed = list_prefix_recursively(args.run, client, uri->bucket, uri->key, std::nullopt);
  if (!listed) {
    handler_common::progress_finish_and_clear(spinner);
    return platform::Unexpected(listed.error());
  }
  for (const auto& object : *listed) {
    // An object that fails the filters is skipped for both collections, which keeps one manifest
    // row for each printed match, in listing order.
    if (!find_entry_matches(object, filters)) continue;
    rows.push_back(object_listing_item(uri->bucket, uri->key, object));
    matches.push_back(listed_object_json(object));
  }
  // Reports the number of matches, not of objects listed.
  finish_traversal_spinner(spinner, matches.size());
  if (auto written = write_manifest_rows(args.run, find.manifest_path, label, std::move(rows)); !written) {
    return platform::Unexpected(written.error());
  }
  // Taken before `matches` is moved into the data below: a moved-from JSON value is null and its
  // size is 0, which would make the pagination count wrong.
  const std::uint64_t count = matches.size();
  nlohmann::json data{{"path", *target},
                      {"matches", std::move(matches)},
                      {"manifest_path", platform::json_or_null(expanded_path_string(find.manifest_path))}};
  auto envelope = agent::Envelope::success(label, std::move(data))
                      .with_pagination(agent::Pagination{std::nullopt, std::nullopt, count});
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

// Parses the size and age filters only to refuse malformed ones while the traits are built, which
// is before a dry run or a real run goes on. The parsed values are dropped, and the run parses
// them again against its own clock reading.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::FindArgs& find) {
  auto traits = read_traits(run, "find", find, true);
  if (!traits) return traits;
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
  traits->execution_mode = "recursive";
  traits->unknown_until_discovery = true;
  listing_echo_switches(*traits, find);
  return traits;
}

}  // namespace zib::jovzib::handler
