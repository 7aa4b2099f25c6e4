// ls: every bucket, or one level of a bucket under a prefix, page by page



// up to --max-keys.


#include <string>
#include <vector>

#include "agent/envelope.hpp"
#include "platform/json/json_or_null.hpp"
#include "handler_common/page_markers.hpp"
#include "agent/output_format.hpp"
#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/listing_manifest.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/high_level/object_target.hpp"
#include "zib/src/handler/listing_reports/listing_requests.hpp"
#include "zib/src/handler/listing_reports/ls_rows.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

// Serves ls when neither a path nor a bucket is given. It takes a single list_buckets answer and
// cuts it to --max-keys here in the client, then writes the manifest and prints what was kept.
CommandResult list_all_buckets(const agent::GlobalArgs& args, const infra::ZibClient& client,
                               const cli::LsArgs& ls) {
  auto listed = domain::list_buckets(client, std::nullopt, std::nullopt);
  if (!listed) return platform::Unexpected(listed.error());
  const nlohmann::json* record = listed->data();
  // An answer that is not an object becomes an empty one, and an absent or malformed bucket list
  // becomes an empty array, so such a reply prints as no buckets. Other fields of the answer are
  // carried into the output.
  nlohmann::json data = record && record->is_object() ? *record : nlohmann::json::object();
  nlohmann::json buckets = data.contains("buckets") && data["buckets"].is_array() ? data["buckets"]
                                                                                   : nlohmann::json::array();
  // With 12 buckets and --max-keys 10 the flag is true and entries 10 and 11 are erased. The
  // iterator sum stays in range only because the erase runs under this flag.
  const bool truncated = buckets.size() > ls.max_keys;
  if (truncated) buckets.erase(buckets.begin() + ls.max_keys, buckets.end());
  std::vector<ListingManifestItem> rows;
  for (const auto& bucket : buckets) {
    // An entry without a text name gets no manifest row, but it stays in the printed array and in
    // its count.
    if (!bucket.is_object() || !bucket.contains("name") || !bucket["name"].is_string()) continue;
    const auto created = bucket.contains("creation_date") && bucket["creation_date"].is_string()
                             ? std::optional<std::string>(bucket["creation_date"].get<std::string>())
                             : std::nullopt;
    rows.push_back(listing_bucket_entry(bucket["name"].get<std::string>(), created));
  }
  if (auto written = write_manifest_rows(args.run, ls.manifest_path, set_command(args.run, "ls"), std::move(rows));
      !written) {
    return platform::Unexpected(written.error());
  }
  // Counted after the cut, so the pagination shows the number printed rather than the number the
  // service returned.
  const std::uint64_t kept = buckets.size();
  data["buckets"] = buckets;
  data["client_side_truncated"] = truncated;
  data["manifest_path"] = platform::json_or_null(expanded_path_string(ls.manifest_path));
  auto envelope = agent::Envelope::success(set_command(args.run, "ls"), std::move(data));
  // Both tokens are empty because a client-side cut cannot be resumed; client_side_truncated is
  // the sign that buckets were left out.
  envelope.with_pagination(agent::Pagination{std::nullopt, std::nullopt, kept});
  if (listed->request_id()) envelope.with_request_id(listed->request_id());
  auto columns = parse_ls_columns(ls.columns, default_ls_bucket_columns());
  if (auto printed = output_result_with_columns(args, envelope, columns, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

}  // namespace

// Gathers objects and common prefixes until --max-keys is reached or no next token comes. Then it
// folds, merges and sorts them, writes the manifest and prints, so an error on a later page
// discards the earlier ones.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                                     const cli::LsArgs& ls) {
  if (auto checked = check_ls_max_keys(args.run, ls.max_keys); !checked) return platform::Unexpected(checked.error());
  if (!ls.path && !ls.bucket) return list_all_buckets(args, client, ls);
  auto uri = target_uri(ls, set_command(args.run, "ls"), true);
  if (!uri) return platform::Unexpected(uri.error());

  std::vector<ListedObject> objects;
  std::vector<std::string> prefixes;
  std::optional<std::string> token = ls.continuation_token;
  std::optional<std::string> next_token;
  std::uint64_t count = 0;
  handler_common::PageMarkers followed("truncated ListObjects JSON response");
  // The user's own starting token is recorded too, so a service that hands it straight back is
  // noticed. The result is ignored because no token precedes it.
  if (token) (void)followed.follow(*token);
  // Never more per page than is still wanted: a page cut in the client would
  // hand out a token past the entries it dropped.
  while (count < ls.max_keys) {
    // The "/" delimiter keeps the listing to one level: deeper keys come back as common prefixes.
    // With 1000 entries gathered and --max-keys 1500, this page may hold at most 500 more.
    auto page = domain::list_objects_page(client, uri->bucket, uri->key, std::string("/"), token,
                                          ls_page_size(static_cast<std::uint32_t>(count), ls.max_keys));
    if (!page) return platform::Unexpected(page.error());
    for (auto& object : page->objects) {
      // Objects use up the remaining room before prefixes do, and both share one count. The check
      // also holds the limit if a page returns more than was asked for.
      if (count >= ls.max_keys) break;
      objects.push_back(std::move(object));
      ++count;
    }
    for (auto& prefix : page->common_prefixes) {
      if (count >= ls.max_keys) break;
      prefixes.push_back(std::move(prefix));
      ++count;
    }
    // A token counts only when the page says it is truncated. If the loop stops because the limit
    // is reached, the token remains set and is printed, so the user can continue from there.
    next_token = page->is_truncated ? page->next_continuation_token : std::nullopt;
    if (!next_token) break;
    // A token that the markers refuse ends the command with an error, which keeps a repeating
    // answer from looping forever.
    if (auto fresh = followed.follow(*next_token); !fresh) return platform::Unexpected(std::move(fresh).error());
    token = next_token;
  }
  // Must come before the merge and the manifest rows, since both are built from these two lists.
  fold_directory_objects(objects, prefixes, uri->key);
  auto entries = merge_ls_entries(objects, prefixes);
  // Sorting the entries also checks --sort, and a bad value ends the command before the manifest
  // is written. The later sort of the objects has no check of its own.
  if (auto sorted = sort_ls_entries(entries, ls.sort); !sorted) return platform::Unexpected(sorted.error());
  std::vector<ListingManifestItem> rows;
  // Rows are taken before the objects are sorted, so the manifest keeps the order of the listing
  // while the printed objects follow --sort. Prefix rows are appended after the object rows.
  for (const auto& object : objects) rows.push_back(object_listing_item(uri->bucket, uri->key, object));
  sort_listed_objects(objects, ls.sort);
  nlohmann::json object_rows = nlohmann::json::array();
  for (const auto& object : objects) object_rows.push_back(listed_object_json(object));
  for (const auto& prefix : prefixes) rows.push_back(listing_directory_entry(uri->bucket, prefix, uri->key));
  if (auto written = write_manifest_rows(args.run, ls.manifest_path, set_command(args.run, "ls"), std::move(rows));
      !written) {
    return platform::Unexpected(written.error());
  }
  // Counts the merged entries rather than what the loop counted, so the pagination agrees with the
  // rows of the table.
  const std::uint64_t entry_count = entries.size();

  nlohmann::json data{{"bucket", uri->bucket},
                      {"prefix", uri->key ? nlohmann::json(*uri->key) : nullptr},
                      {"objects", object_rows},
                      {"common_prefixes", prefixes},
                      {"next_continuation_token", next_token ? nlohmann::json(*next_token) : nullptr},
                      {"human_readable", ls.human_readable},
                      {"manifest_path", platform::json_or_null(expanded_path_string(ls.manifest_path))}};
  // Table and csv show the merged entries; the other formats carry the raw
  // objects and prefixes.
  if (agent::is_tabular(agent::effective_output_format(args.output))) data["entries"] = ls_entry_rows(entries, ls.human_readable);
  auto envelope = agent::Envelope::success(set_command(args.run, "ls"), std::move(data));
  envelope.with_pagination(agent::Pagination{next_token, std::nullopt, entry_count});
  auto columns = parse_ls_columns(ls.columns, default_ls_object_columns());
  if (auto printed = output_result_with_columns(args, envelope, columns, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

// Checks the limit and an explicit path without sending anything. A bucket given by option is not
// parsed here.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::LsArgs& ls) {
  if (auto checked = check_ls_max_keys(run, ls.max_keys); !checked) {
    return platform::Unexpected(std::move(checked).error());
  }
  if (ls.path) {
    if (auto valid = parse_zib_uri(*ls.path, true); !valid) {
      return platform::Unexpected(std::move(valid).error());
    }
  }
  auto traits = base_traits(run, "ls");
  // A target that does not resolve, as when neither path nor bucket is given, is no error here:
  // the plan then shows all buckets as its target.
  auto target = resolve_high_level_target(ls.path, ls.bucket, ls.key, set_command(run, "ls"));
  traits.target = target ? *target : std::string("all buckets");
  traits.source = ls.path;
  traits.execution_mode = "listing";
  return traits;
}

}  // namespace zib::jovzib::handler
