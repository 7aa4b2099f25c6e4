/*
 * Answers the capabilities command from the command catalog. The view name is checked first; then
 * the group, layer and search arguments narrow the catalog to a list of entry pointers, ranked
 * when there is a search. The row builders all work from that one list, so groups, commands, lines
 * and scores agree on which commands are shown. The result has the same basic keys in each view,
 * and the view decides which of them are filled and which extra ones are added. Names are compared
 * in a normalized form, so case and punctuation in a filter do not matter.
 */
#include "kelmor/src/handler/meta/capabilities.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "agent/capabilities.hpp"
#include "kelmor/src/handler/model/capability_rows.hpp"
#include "meta_kit/capability_search.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/version/version.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

// The fixed texts of one group row. The name and layer are also what group_rows compares catalog
// entries with, so they must match the catalog's spelling exactly.
struct GroupDescriptor {
  std::string_view name;
  std::string_view layer;
  std::string_view command;
  std::string_view description;
};

// The order here is the order of the group rows in the output.
constexpr GroupDescriptor kGroups[] = {
    {kKelmorHighLevelGroup, kKelmorHighLevelLayer, "jov-kelmor",
     "File management operations with kelmor:// URI support"},
    {kKelmorUtilityGroup, kKelmorUtilityLayer, "jov-kelmor capabilities",
     "CLI configuration and introspection utilities"},
};

// Both members only view their text, so rows must be built from string literals or other text that
// outlives the table.
struct Semantics {
  std::string_view command;
  std::vector<std::string_view> sentences;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Adjacent literals join into one sentence: a comma left out between two sentences merges them
// without a compile error.
const std::vector<Semantics>& high_level_semantics() {
  static const std::vector<Semantics> table = {
      {"cp",
       {"local path -> kelmor://instance/space/path uploads with put_file or multipart upload",
        "kelmor://instance/space/path -> local path downloads with get_file and atomic local persist",
        "kelmor://instance/space/path -> kelmor://instance/space/path copies with copy_file where "
        "service-side copy is available",
        "recursive transfers enumerate folders first and honor include/exclude filters"}},
      {"mv",
       {"same instance and same space uses rename_file or rename_folder",
        "cross-space or local/remote moves run copy first, then delete the source after "
        "destination success",
        "critical source delete requires --force plus exact --confirm <source> in non-interactive "
        "shells"}},
      {"sync",
       {"builds a source/destination diff from list_files, size, and mtime where available",
        "--delete removes extraneous destination files/folders and upgrades the command to "
        "critical risk",
        "transfer phases reuse cp overwrite, checkpoint, and report behavior"}},
      {"crt",
       {"kelmor://instance -> create_instance; --service-type accepts saas, paas, or quillet, "
        "defaulting to quillet for AK/SK and paas for OAuth",
        "kelmor://instance/space -> create_space; OAuth defaults to user ownership with the "
        "logged-in user_id, while --owner-type group requires --owner-id"}},
      {"del",
       {"kelmor://instance -> delete_instance", "kelmor://instance/space -> delete_space",
        "critical deletes require --force plus exact --confirm <target> in non-interactive shells"}},
      {"rm",
       {"kelmor://instance/space/path -> delete_file or delete_folder",
        "--recursive plans a folder traversal before deletion unless direct recursive mode is "
        "selected",
        "critical deletes require --force plus exact --confirm <target> in non-interactive shells"}},
      {"ls",
       {"AK/SK no target -> list_instances collection",
        "OAuth no target -> the credentials-bound single Instance; missing binding -> "
        "oauth_instance_required; OAuth root rejects --marker",
        "AK/SK instance target -> list_spaces",
        "OAuth instance target -> list_my_spaces; --owner-type group -> list_my_group_spaces",
        "--instance + --space or kelmor://instance/space[/folder] -> list_files"}},
      {"stat", {"kelmor://instance/space/path -> head_file metadata for a file or folder"}},
      {"du",
       {"kelmor://instance/space/folder -> read-only list_files traversal with size, histogram, "
        "and optional cost summaries"}},
      {"find",
       {"kelmor://instance/space/folder -> read-only list_files traversal filtered by name, size, "
        "and mtime"}},
      {"cat", {"kelmor://instance/space/file -> get_file body streamed to stdout"}},
      {"put",
       {"stdin -> kelmor://instance/space/file upload; multipart is used above the configured "
        "threshold"}},
      {"mkdir",
       {"kelmor://instance/space/folder -> create_folder; --parents creates missing parent "
        "folders as needed"}},
  };
  return table;
}

std::string underscored(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

// The key shown for a layer can be given back as a group filter: matches_group_filter accepts
// "utilities" for the utility layer, and dashes and underscores normalize alike for the others.
std::string group_key_of_layer(std::string_view layer) {
  return layer == kKelmorUtilityLayer ? std::string("utilities") : underscored(layer);
}

// The entry's command, description and API actions against the query.
std::optional<meta_kit::FieldScore> entry_score(std::string_view query, const agent::CommandModelEntry& entry) {
  meta_kit::SearchFields fields{{"command", std::string(entry.command)},
                                {"description", std::string(entry.description)}};
  // Each API action is a field of its own, so a search can find a command by an action that its
  // description does not mention.
  for (std::string_view action : entry.api_actions) fields.emplace_back("api", std::string(action));
  return meta_kit::score_search_fields(fields, query, meta_kit::ContainedScore::Flat);
}

using Selection = std::vector<const agent::CommandModelEntry*>;

nlohmann::json group_rows(const Selection& selection) {
  nlohmann::json rows = nlohmann::json::array();
  for (const GroupDescriptor& group : kGroups) {
    nlohmann::json members = nlohmann::json::array();
    for (const agent::CommandModelEntry* entry : selection) {
      // Either the layer or the group name is enough, so an entry whose layer fits one descriptor
      // and whose group fits another is listed, and counted, under both.
      if (entry->layer == group.layer || entry->group == group.name) members.push_back(entry->command);
    }
    // A group left without commands by the filters is omitted, not shown with a count of 0.
    if (members.empty()) continue;
    const std::string key = group_key_of_layer(group.layer);
    // Braced lists are evaluated left to right, so "command_count" must stay ahead of "commands":
    // once the members are moved away, their size no longer tells the count.
    rows.push_back({{"category", key},
                    {"command", group.command},
                    {"command_count", members.size()},
                    {"commands", std::move(members)},
                    {"description", group.description},
                    {"group", key},
                    {"implemented", true},
                    {"layer", underscored(group.layer)},
                    {"name", group.name}});
  }
  return rows;
}

nlohmann::json command_rows(const Selection& selection) {
  nlohmann::json rows = nlohmann::json::array();
  for (const agent::CommandModelEntry* entry : selection) {
    // The category keeps the catalog's spelling of the layer, dashes included, while "layer" has
    // underscores; the category in group_rows is underscored as well.
    rows.push_back({{"category", entry->layer == kKelmorUtilityLayer ? std::string("utilities")
                                                                      : std::string(entry->layer)},
                    {"command", entry->command},
                    {"description", entry->description},
                    {"implemented", true},
                    {"layer", underscored(entry->layer)},
                    {"name", entry->name},
                    {"parameters", agent::catalog_parameter_rows(entry->parameters)},
                    {"subcommands", nlohmann::json::array()},
                    {"supports_describe", true},
                    {"supports_help", true}});
  }
  return rows;
}

nlohmann::json score_rows(const Selection& selection, const std::optional<std::string>& search) {
  nlohmann::json rows = nlohmann::json::array();
  // Without a search the result is an empty array, not null, so "search_scores" keeps its type.
  if (!search) return rows;
  for (const agent::CommandModelEntry* entry : selection) {
    // Scored again because the selection holds only entry pointers. The same function did the
    // ranking, and the rows keep the order of the selection, best match first as ranked there.
    const auto score = entry_score(*search, *entry);
    if (!score) continue;
    rows.push_back(agent::to_json(
        agent::SearchHit{"capability", std::string(entry->command), score->score, "command_or_api"}));
  }
  return rows;
}

nlohmann::json text_lines(const Selection& selection) {
  nlohmann::json lines = nlohmann::json::array();
  for (const agent::CommandModelEntry* entry : selection) {
    lines.push_back(std::string(entry->command) + " [" + std::string(agent::risk_level_name(entry->risk_level)) +
                    "] - " + std::string(entry->description));
  }
  return lines;
}

// Covers the whole table whatever the selection: filters do not shorten it.
nlohmann::json semantics_object() {
  nlohmann::json out = nlohmann::json::object();
  for (const Semantics& row : high_level_semantics()) out[std::string(row.command)] = row.sentences;
  return out;
}

nlohmann::json uri_parameters() {
  return {{"file", "File name within the folder"},
          {"folder", "Folder path within the space"},
          {"instance", "Kelmor instance identifier"},
          {"space", "Space within the instance"}};
}

// Takes a plain function or a lambda, which lets the full view bind its prefix while the compact
// view passes kelmor_capability_row directly.
template <typename RowOf>
nlohmann::json rows_of(const Selection& selection, RowOf row_of) {
  nlohmann::json rows = nlohmann::json::array();
  for (const agent::CommandModelEntry* entry : selection) rows.push_back(row_of(*entry));
  return rows;
}

}  // namespace

// Lowercases ASCII letters and turns each run of other characters into one underscore, with none
// at either end: " High--Level! " becomes "high_level". A text without ASCII letters or digits
// becomes empty.
std::string normalize_capability_token(std::string_view text) {
  std::string out;
  bool separator = false;
  for (char raw : text) {
    // std::isalnum is undefined for negative values, which a plain char can hold. The test against
    // 0x80 makes each byte of a multi-byte character a separator whatever the locale.
    unsigned char c = static_cast<unsigned char>(raw);
    if (c < 0x80 && std::isalnum(c)) {
      // The underscore is written only when a further letter or digit follows, which is why
      // trailing separators vanish; the test for empty output drops leading ones.
      if (separator && !out.empty()) out += '_';
      separator = false;
      out += platform::ascii_lower(raw);
    } else {
      separator = true;
    }
  }
  return out;
}

namespace {

// A filter may name the group, the layer or a single command. The utility layer also answers to
// "utilities" and to "capabilities utilities" in any punctuation, as that normalizes to
// "capabilities_utilities".
bool matches_group_filter(const agent::CommandModelEntry& entry, std::string_view filter) {
  const std::string wanted = normalize_capability_token(filter);
  const std::string layer = normalize_capability_token(entry.layer);
  return wanted == normalize_capability_token(entry.group) || wanted == layer ||
         wanted == normalize_capability_token(entry.name) ||
         wanted == (entry.layer == kKelmorUtilityLayer ? std::string("utilities") : layer) ||
         (wanted == "capabilities_utilities" && entry.layer == kKelmorUtilityLayer);
}

// No aliases are tried here, unlike in the group filter: only the layer's own name matches, apart
// from case and punctuation.
bool matches_layer_filter(const agent::CommandModelEntry& entry, const std::optional<std::string>& filter) {
  return !filter || normalize_capability_token(*filter) == normalize_capability_token(entry.layer);
}

}  // namespace

// The filters combine: an entry must pass group, layer and search to be kept. The pointers lead
// into the catalog itself, so they are valid only as long as the catalog's storage is.
std::vector<const agent::CommandModelEntry*> select_capability_entries(const cli::CapabilitiesArgs& args) {
  std::vector<meta_kit::Scored<const agent::CommandModelEntry*>> kept;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    if (args.group && !matches_group_filter(entry, *args.group)) continue;
    if (!matches_layer_filter(entry, args.layer)) continue;
    // Without a search each entry gets the same placeholder score, so only the filters decide;
    // with one, an entry that has no score is dropped.
    auto score = args.search ? entry_score(*args.search, entry) : meta_kit::FieldScore{1.0, ""};
    if (score) kept.push_back({&entry, std::move(*score)});
  }
  // Ranking only on a search leaves the plain listing in catalog order.
  if (args.search) meta_kit::rank_by_score(kept);
  Selection selection;
  for (const auto& row : kept) selection.push_back(row.item);
  return selection;
}

platform::Expected<nlohmann::json, CliError> kelmor_capabilities_view(const cli::CapabilitiesArgs& args,
                                                                      std::string_view prefix) {
  const std::string& view = args.view;
  // "tree" is another name for "full", and the result reports it as "full".
  const bool full = view == "full" || view == "tree";
  if (!full && view != "groups" && view != "compact" && view != "text") {
    return Unexpected(CliError::validation("unsupported capabilities view '" + view +
                                           "': expected groups, text, compact, full, or tree"));
  }
  Selection selection = select_capability_entries(args);
  // These keys exist in each view. "capabilities" and "commands" start as empty arrays and are
  // filled only by compact and full, so a consumer can iterate over them without testing the view.
  nlohmann::json data = {
      {"capabilities", nlohmann::json::array()},
      {"commands", nlohmann::json::array()},
      {"groups", group_rows(selection)},
      {"search_scores", score_rows(selection, args.search)},
      {"service_name", "fep"},
      {"tool", "jov-kelmor"},
      {"version", platform::product_version()},
      {"view", full ? std::string("full") : view},
  };
  if (view == "groups" || full) {
    data["high_level_semantics"] = semantics_object();
    data["uri_format"] = "kelmor://instance/space/folder/file";
  }
  if (view == "text") data["lines"] = text_lines(selection);
  if (view == "compact") {
    data["capabilities"] = rows_of(selection, kelmor_capability_row);
    data["commands"] = command_rows(selection);
  }
  if (full) {
    // The prefix is used by this view alone. The lambda copies only the view of it, which suffices
    // because rows_of calls it before returning.
    data["capabilities"] = rows_of(selection, [prefix](const agent::CommandModelEntry& entry) {
      return kelmor_capability_detail(entry, prefix);
    });
    data["commands"] = command_rows(selection);
    data["parameters"] = uri_parameters();
  }
  return data;
}

// Picks the table columns for a view: the names are keys of the group rows for "groups" and
// capability columns otherwise. "text" has none, as its lines are plain strings. The name is not
// checked here, so an unknown view gets the capability columns; kelmor_capabilities_view is what
// rejects it.
std::optional<std::vector<std::string>> capabilities_columns(std::string_view view) {
  if (view == "groups") {
    return std::vector<std::string>{"name",   "group",       "command",      "layer",
                                    "description", "implemented", "command_count"};
  }
  if (view == "text") return std::nullopt;
  return std::vector<std::string>{"command",    "group",          "layer",          "description",
                                  "risk_level", "destructive", "supports_dry_run", "supports_force"};
}

}  // namespace zib::kelmor::handler
