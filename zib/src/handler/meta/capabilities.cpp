/*
 * Three registry sources, the group rows, the curated capabilities and the command tree entries,
 * pass through the same steps: the group filter, the layer filter, then a score against the search
 * tokens that drops what does not match. The survivors are ranked when there is a search and
 * turned into capability rows, group summaries and search hits. The requested view then decides
 * which of these move into the output record. A separate table of sentences on how the file-style
 * commands behave goes with some views, and the column names for table printing are chosen by the
 * same view words.
 */
#include "zib/src/handler/meta/capabilities.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "meta_kit/capability_search.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/version/version.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using meta_kit::FieldScore;
using meta_kit::Scored;
using nlohmann::json;
using platform::Unexpected;
using Fields = meta_kit::SearchFields;

// One search alias: when the typed text contains the Chinese word, the English terms join the
// tokens. Both are views, so rows must point at text that lives as long as the program, as the
// literals below do.
struct Alias {
  std::string_view chinese;
  std::vector<std::string_view> english;
};

// Built once on first use and shared by reference afterwards. Row order matters: it is the order
// in which the added terms reach the token list.
const std::vector<Alias>& search_aliases() {
  static const std::vector<Alias> aliases = {
      {"加密", {"encryption", "encrypt", "sse", "kms"}},
      {"解密", {"decryption", "decrypt"}},
      {"策略", {"policy"}},
      {"权限", {"acl", "permission", "iam"}},
      {"生命周期", {"lifecycle"}},
      {"版本", {"version", "versioning"}},
      {"跨域", {"cors"}},
      {"镜像", {"mirror", "replication"}},
      {"复制", {"replication", "copy"}},
      {"标签", {"tag", "tagging"}},
      {"日志", {"log", "logging"}},
      {"通知", {"notification"}},
      {"加速", {"acceleration", "transfer-accelerate"}},
      {"分片", {"multipart"}},
      {"续传", {"resume", "checkpoint"}},
      {"公开访问", {"public-access-block", "policy"}},
      {"归档", {"archive", "storage-class"}},
      {"存储类型", {"storage-class", "storageclass"}},
      {"元数据", {"metadata"}},
  };
  // A word may sit inside a longer one, and both rows then apply, so a new short word also fires
  // for every text that contains it.
  return aliases;
}

// Sentences per command word, held as views of literals in a table built once. The order of the
// rows does not survive into the output, because a JSON object sorts its keys; the order of the
// sentences within a row does.
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>>& semantics_rows() {
  static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> rows = {
      {"cp",
       {"local path -> zib://bucket/key uploads with PutObject or multipart upload",
        "zib://bucket/key -> local path downloads with GetObject and atomic local persist",
        "zib://bucket/key -> zib://bucket/key copies with CopyObject or multipart copy",
        "checkpoint identity includes source, destination, file metadata, part size, profile, and endpoint"}},
      {"mv",
       {"runs cp semantics first, then deletes the source only after destination success",
        "critical source delete requires --force plus exact --confirm <source> in non-interactive shells",
        "remote multipart move checkpoint identity includes profile and endpoint"}},
      {"sync",
       {"builds a source/destination diff from ListObjects, size, ETag, and mtime where available",
        "--delete removes extraneous destination objects and upgrades the command to critical risk",
        "transfer phases reuse cp checkpoint and overwrite semantics"}},
      {"mb", {"zib://bucket -> CreateBucket; optional ACL/storage-class settings are applied after creation"}},
      {"rb", {"zib://bucket -> DeleteBucket; bucket must already be empty and critical deletes require confirmation"}},
      {"mkdir", {"zib://bucket/prefix -> PutObject for a zero-byte object normalized to a trailing slash"}},
      {"rm",
       {"zib://bucket/key -> DeleteObject", "zib://bucket/prefix --recursive -> planned object batch delete",
        "critical deletes require --force plus exact --confirm <target> in non-interactive shells"}},
      {"ls", {"no target -> ListBuckets", "zib://bucket[/prefix] -> ListObjects with pagination"}},
      {"stat", {"zib://bucket -> HeadBucket", "zib://bucket/key -> HeadObject"}},
      {"du", {"zib://bucket/prefix -> read-only ListObjects traversal with size, histogram, and optional cost summaries"}},
      {"find", {"zib://bucket/prefix -> read-only ListObjects traversal filtered by name, size, mtime, and storage class"}},
      {"cat", {"zib://bucket/key -> GetObject body streamed to stdout"}},
      {"put", {"stdin -> zib://bucket/key upload; multipart is used above the configured threshold"}},
      {"presign", {"zib://bucket/key -> locally signed presigned URL without object mutation"}},
      {"restore", {"zib://bucket/key -> RestoreObject for archived storage classes"}},
  };
  return rows;
}

// Word 0 is the set's own word and word 1 the group, as in "jov-zib bucket head"; the filters in
// zib_capabilities rely on that position.
std::vector<std::string> path_words(const std::string& path) { return registry::command_path_words(path); }

}  // namespace

// The first token is the text exactly as typed, blanks and case included; trimming and
// lower-casing serve the alias lookup alone. For "桶加密" the result is "桶加密", "encryption",
// "encrypt", "sse", "kms". Terms are not made unique: "公开访问策略" matches two rows and yields
// "policy" twice, once from each.
std::vector<std::string> capability_search_tokens(const std::optional<std::string>& search) {
  std::vector<std::string> tokens;
  if (!search) return tokens;
  tokens.push_back(*search);
  const std::string text = platform::ascii_lower(platform::trim_ascii_whitespace(*search));
  for (const Alias& alias : search_aliases()) {
    // A plain byte search is enough, since one UTF-8 character cannot match in the middle of
    // another and the ASCII lower-casing leaves Chinese text unchanged.
    if (text.find(alias.chinese) == std::string::npos) continue;
    for (std::string_view term : alias.english) tokens.emplace_back(term);
  }
  return tokens;
}

// Turns the table into an object of command word to sentence list, copying the views into JSON
// strings so the result does not depend on the table.
json high_level_semantics() {
  json out = json::object();
  for (const auto& [name, sentences] : semantics_rows()) {
    json list = json::array();
    for (std::string_view sentence : sentences) list.push_back(sentence);
    out[std::string(name)] = std::move(list);
  }
  return out;
}

// An unknown group is refused before any row is read, while an unknown view is refused at the very
// end; a call with both wrong therefore reports the group. An unknown layer is not an error here,
// it just matches nothing.
platform::Expected<agent::CapabilitiesOutput, CliError> zib_capabilities(const cli::CapabilitiesArgs& args,
                                                                        std::string_view example_prefix) {
  std::optional<std::string> group;
  // Alternate spellings are mapped to the canonical word first, because the check below and every
  // later comparison use exact equality.
  if (args.group) group = std::string(registry::canonical_group_word(*args.group));
  if (group && !registry::is_known_group_or_category(*group)) {
    return Unexpected(CliError::validation("unknown capabilities group '" + *group +
                                           "': use `jov-zib capabilities --view groups` to list valid groups"));
  }
  const std::vector<std::string> tokens = capability_search_tokens(args.search);
  const bool searching = args.search.has_value();
  // Without a search each row gets the score 1.0 and an empty label, so the loops below need no
  // second path. With one, an empty result means no match and the row is left out.
  auto match = [&](const Fields& fields) -> std::optional<FieldScore> {
    if (!searching) return FieldScore{1.0, ""};
    return meta_kit::score_search_words(fields, tokens, meta_kit::ContainedScore::ByLengthGap);
  };
  auto layer_passes = [&](std::string_view layer) { return !args.layer || *args.layer == layer; };

  std::vector<Scored<registry::CommandGroupRow>> groups;
  for (const registry::CommandGroupRow& row : registry::command_group_rows()) {
    // The group word may also be a category, in which case every group of that category stays.
    if (group && *group != row.name && *group != row.category) continue;
    if (!layer_passes(registry::command_layer_name(row.layer))) continue;
    auto score = match({{"name", std::string(row.name)},
                        {"command", registry_command(row.name)},
                        {"description", std::string(row.description)}});
    if (score) groups.push_back({row, *score});
  }
  // Pointers into the registry's table are kept beyond the loop, so that table must outlive this
  // call's use of them.
  std::vector<Scored<const agent::CommandModelEntry*>> curated;
  for (const agent::CommandModelEntry& row : registry::curated_capabilities()) {
    // A curated row names its group but not its category, so the category is looked up through the
    // group. A row whose group the registry does not know cannot match by category and is dropped.
    if (group && *group != row.group) {
      auto owner = registry::find_command_group(row.group);
      if (!owner || owner->category != *group) continue;
    }
    if (!layer_passes(row.layer)) continue;
    Fields fields = {{"command", std::string(row.command)}, {"description", std::string(row.description)}};
    // Field labels may repeat: each API action is its own "api" field, so a search can hit one
    // action by itself.
    for (std::string_view api : row.api_actions) fields.emplace_back("api", std::string(api));
    auto score = match(fields);
    if (score) curated.push_back({&row, *score});
  }
  std::vector<Scored<registry::CommandTreeEntry>> entries;
  // Entries are taken by mutable reference because a matching one is moved into the result as the
  // last step; nothing may read it after that.
  for (registry::CommandTreeEntry& entry : registry::command_tree_entries()) {
    const std::vector<std::string> words = path_words(entry.command);
    // The bare set command has a single word and therefore no group; the size test also guards the
    // index.
    std::optional<registry::CommandTreeGroup> top =
        words.size() > 1 ? registry::find_command_group(words[1]) : std::nullopt;
    if (group) {
      const bool by_category = top && top->category == *group;
      // Any word of the path counts, not just the group position, so a known group word that
      // appears deeper in a path keeps that command too.
      const bool by_word = std::find(words.begin(), words.end(), *group) != words.end();
      if (!by_category && !by_word) continue;
    }
    if (args.layer) {
      // The entry's own layer wins and the layer of its group is the fallback. With neither, the
      // entry fails any layer filter.
      std::optional<std::string> layer = entry.layer;
      if (!layer && top) layer = std::string(registry::command_layer_name(top->layer));
      if (!layer || *layer != *args.layer) continue;
    }
    Fields fields = {{"command", entry.command}, {"description", entry.description}};
    // The tree entry carries no API names itself; they come from its capability row, which lets a
    // search for an API action find the command.
    if (auto row = registry::capability_row_for_command(entry.command, false, example_prefix)) {
      for (const std::string& api : row->apis) fields.emplace_back("api", api);
    }
    for (const agent::OptionInfo& parameter : entry.parameters) fields.emplace_back("parameter", parameter.name);
    auto score = match(fields);
    if (score) entries.push_back({std::move(entry), *score});
  }
  // Without a search all scores are equal, and the registry's order is kept by not ranking at all.
  if (searching) {
    meta_kit::rank_by_score(groups);
    meta_kit::rank_by_score(curated);
    meta_kit::rank_by_score(entries);
  }

  agent::CapabilitiesOutput out;
  out.tool = std::string(kObjectStorageSetWord);
  out.version = std::string(platform::product_version());
  out.service_name = "zib";
  std::vector<const agent::CommandModelEntry*> selected_curated;
  for (const auto& row : curated) selected_curated.push_back(row.item);
  std::vector<registry::CommandTreeEntry> selected_entries;
  for (const auto& row : entries) selected_entries.push_back(row.item);
  // Both forms are built from the same selection, the full one with parameters and the compact one
  // without. The full one is needed whatever the view, since the group counts below are taken from
  // it.
  std::vector<agent::CapabilityRow> full =
      registry::capability_rows_for_entries(selected_curated, selected_entries, true, example_prefix);
  std::vector<agent::CapabilityRow> compact =
      registry::capability_rows_for_entries(selected_curated, selected_entries, false, example_prefix);
  std::vector<agent::GroupSummary> summaries;
  for (const auto& row : groups) {
    const registry::CommandGroupRow& r = row.item;
    agent::GroupSummary summary{std::string(r.name), registry_command(r.name),
                                std::string(registry::command_layer_name(r.layer)), std::string(r.category),
                                std::string(r.category), std::string(r.description), true, 0};
    // Counts the rows that survived the filters and the search, not all commands of the group. A
    // group found by its description while none of its commands match is therefore listed with 0.
    summary.command_count = static_cast<std::uint64_t>(std::count_if(
        full.begin(), full.end(), [&](const agent::CapabilityRow& f) { return f.group == summary.name; }));
    summaries.push_back(std::move(summary));
  }
  std::vector<agent::SearchHit> hits;
  if (searching) {
    for (const auto& row : groups) hits.push_back({"group", registry_command(row.item.name), row.score.score, row.score.label});
    for (const auto& row : curated) hits.push_back({"capability", std::string(row.item->command), row.score.score, row.score.label});
    for (const auto& row : entries) hits.push_back({"command", row.item.command, row.score.score, row.score.label});
    // The sort is stable, so at equal scores groups come before capabilities and capabilities
    // before commands. A command that is both curated and in the tree can give two hits, one of
    // each kind.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const agent::SearchHit& a, const agent::SearchHit& b) { return a.score > b.score; });
  }
  out.search_scores = std::move(hits);

  const std::string& view = args.view;
  if (view == "text") {
    out.view = "text";
    // Rows are printed first and tree entries fill in what they lack. A command found in both
    // keeps the description of its row, because the set refuses the second insertion.
    std::set<std::string> seen;
    for (const agent::CapabilityRow& row : full) {
      if (seen.insert(row.command).second) out.lines.push_back(row.command + "\t" + row.description);
    }
    for (const registry::CommandTreeEntry& entry : selected_entries) {
      if (seen.insert(entry.command).second) out.lines.push_back(entry.command + "\t" + entry.description);
    }
  } else if (view == "full" || view == "compact" || view == "tree") {
    // "tree" is accepted as another word for the compact view and is reported as "compact".
    out.view = view == "full" ? "full" : "compact";
    out.groups = std::move(summaries);
    out.capabilities = view == "full" ? std::move(full) : std::move(compact);
    out.commands = std::move(selected_entries);
  } else if (view == "groups") {
    out.view = "groups";
    out.groups = std::move(summaries);
    // A plain group listing stays short; a search adds the matching rows and commands, which would
    // otherwise be lost in this view.
    if (searching) {
      out.capabilities = std::move(compact);
      out.commands = std::move(selected_entries);
    }
  } else {
    return Unexpected(CliError::validation("unsupported capabilities view '" + view +
                                           "': expected groups, text, compact, or full"));
  }
  // Tests the reported view, not the requested one, so "tree" is treated as compact and gets
  // neither field.
  if (out.view == "groups" || out.view == "full") {
    out.uri_format = "zib://bucket/key";
    out.high_level_semantics = high_level_semantics();
  }
  return out;
}

// Accepts the same view words as zib_capabilities, "tree" included, and the names must match the
// fields of the printed rows. An unknown view gives nothing here instead of an error.
std::optional<std::vector<std::string>> zib_capabilities_columns(std::string_view view) {
  if (view == "full" || view == "compact" || view == "tree") {
    return std::vector<std::string>{"command", "group", "layer", "description", "risk_level",
                                    "destructive", "supports_dry_run", "supports_force"};
  }
  if (view == "groups") {
    return std::vector<std::string>{"name", "group", "command", "layer", "description", "implemented",
                                    "command_count"};
  }
  return std::nullopt;
}

}  // namespace zib::jovzib::handler
