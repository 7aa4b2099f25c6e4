#include "zibcli/src/handler/meta/zib_cli_capabilities.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/version/version.hpp"
#include "meta_kit/capability_search.hpp"
#include "zibcli/src/handler/meta/zib_cli_print.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kCapabilitiesPath = "zib capabilities";

// The search keeps an entry whose command, description or name holds it,
// ASCII case folded.
bool found_by_search(const agent::CommandModelEntry& entry, const std::string& search) {
  const meta_kit::SearchFields fields = {{"command", std::string(entry.command)},
                                         {"description", std::string(entry.description)},
                                         {"name", std::string(entry.name)}};
  return meta_kit::score_search_fields(fields, search, meta_kit::ContainedScore::Flat,
                                       meta_kit::SearchMatch::AsciiContained)
      .has_value();
}

bool selected(const agent::CommandModelEntry& entry, const jovzib::cli::CapabilitiesArgs& args) {
  if (args.group && *args.group != entry.group && *args.group != entry.name) return false;
  if (args.layer && *args.layer != entry.layer) return false;
  return !args.search || found_by_search(entry, *args.search);
}

json fixed_keys(std::string_view view) {
  return {{"tool", "zib"}, {"version", platform::product_version()}, {"service_name", "wob_zib"}, {"view", view}};
}

json rows(const std::vector<const agent::CommandModelEntry*>& entries,
          const std::function<json(const agent::CommandModelEntry&)>& row) {
  json out = json::array();
  for (const agent::CommandModelEntry* entry : entries) out.push_back(row(*entry));
  return out;
}

json group_row(std::string_view group, std::string_view command, std::string_view description,
               const std::vector<const agent::CommandModelEntry*>& entries) {
  const auto count = std::count_if(entries.begin(), entries.end(),
                                   [&](const agent::CommandModelEntry* entry) { return entry->group == group; });
  return {{"name", group},         {"group", group},       {"layer", group},
          {"command", command},    {"description", description},
          {"implemented", true},   {"command_count", count}};
}

json groups_view(const std::vector<const agent::CommandModelEntry*>& entries) {
  json view = fixed_keys("groups");
  view["uri_format"] = "zib://bucket/key";
  view["implemented_layers"] = json::array({"high_level", "utilities"});
  view["unimplemented_layers"] = json::array({"low_level"});
  view["listing_semantics"] = {{"delimiter", "/"},
                               {"recursive", "expand common prefixes with delimiter=\"/\""}};
  view["groups"] = json::array(
      {group_row(kZibCliHighLevelGroup, "zib", "High-level object and bucket workflows", entries),
       group_row(kZibCliUtilitiesGroup, "zib capabilities",
                 "Discovery, configuration, diagnostics, completion, skill, API passthrough, and "
                 "serve utilities",
                 entries)});
  view["capabilities"] = json::array();
  view["commands"] = json::array();
  return view;
}

json text_view(const std::vector<const agent::CommandModelEntry*>& entries) {
  json view = fixed_keys("text");
  json lines = json::array();
  for (const agent::CommandModelEntry* entry : entries) {
    lines.push_back(std::string(entry->command) + "\t" + std::string(entry->description));
  }
  view["lines"] = std::move(lines);
  return view;
}

json compact_view(const std::vector<const agent::CommandModelEntry*>& entries) {
  json view = fixed_keys("compact");
  view["capabilities"] = rows(entries, zib_cli_catalog_compact_row);
  view["commands"] = zib_cli_catalog_skill_names();
  return view;
}

json full_view(const std::vector<const agent::CommandModelEntry*>& entries, std::string_view example_prefix) {
  json view = fixed_keys("full");
  view["uri_format"] = "zib://bucket/key";
  view["capabilities"] = rows(entries, [example_prefix](const agent::CommandModelEntry& entry) {
    return zib_cli_catalog_full_row(entry, example_prefix);
  });
  view["commands"] = zib_cli_catalog_skill_names();
  view["high_level_semantics"] = {
      {"list", "All object/prefix listing scenarios use delimiter=\"/\"."},
      {"delete",
       "Recursive deletes use planned object deletes; bottom-up directory delete ordering is not "
       "required."}};
  return view;
}

// The entries every given filter keeps, sorted by command path.
std::vector<const agent::CommandModelEntry*> select_zib_cli_capabilities(
    const jovzib::cli::CapabilitiesArgs& args) {
  std::vector<const agent::CommandModelEntry*> out;
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
    if (selected(entry, args)) out.push_back(&entry);
  }
  std::sort(out.begin(), out.end(), [](const agent::CommandModelEntry* a, const agent::CommandModelEntry* b) {
    return a->command < b->command;
  });
  return out;
}

}  // namespace

platform::Expected<json, CliError> zib_cli_capabilities_view(
    const jovzib::cli::CapabilitiesArgs& args, std::string_view example_prefix) {
  const std::string& view = args.view;
  if (view != "groups" && view != "text" && view != "compact" && view != "tree" &&
      view != "full") {
    return Unexpected(CliError::validation("unsupported capabilities view '" + view +
                                           "': expected groups, text, compact, full, or tree"));
  }
  const std::vector<const agent::CommandModelEntry*> entries = select_zib_cli_capabilities(args);
  if (view == "text") return text_view(entries);
  if (view == "compact" || view == "tree") return compact_view(entries);
  if (view == "full") return full_view(entries, example_prefix);
  return groups_view(entries);
}

platform::Expected<int, CliError> run_zib_cli_capabilities(
    const agent::GlobalArgs& args, const jovzib::cli::CapabilitiesArgs& capabilities,
    const jovzib::handler::OutputTarget& target) {
  auto view = zib_cli_capabilities_view(capabilities, args.run.example_prefixes.compatibility);
  if (!view) return Unexpected(std::move(view.error()));
  return print_zib_cli_record(args, std::string(kCapabilitiesPath), std::move(*view), target);
}

}  // namespace zib::zibcli::handler
