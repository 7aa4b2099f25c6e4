#pragma once

// The compatibility set's command catalog: one entry for each of its
// nineteen commands, the single source of what the set says about itself
// (capabilities, describe records, completion words, tool descriptors, skill
// packs, MCP tools). Static read-only data; every routine below is a pure
// function of it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"

namespace zib::zibcli::handler {

inline constexpr std::string_view kZibCliHighLevelGroup = "high_level";
inline constexpr std::string_view kZibCliUtilitiesGroup = "utilities";

struct ZibCliCatalogParameter {
  std::string_view name{};  // spelled with hyphens: "include-parent"
  std::string_view description{};
  bool required = false;
};

struct ZibCliCatalogEntry {
  std::string_view command{};  // "zib cp"
  std::string_view name{};     // "cp"
  std::string_view group{};    // kZibCliHighLevelGroup or kZibCliUtilitiesGroup
  std::string_view layer{};    // equal to group
  std::string_view description{};
  // The command's risk: the highest of its invocations. Copy and upload
  // are high (they replace objects) though they delete nothing.
  std::string_view risk_level{};  // "low", "medium", "high" or "critical"
  std::span<const std::string_view> api_actions{};
  std::span<const ZibCliCatalogParameter> parameters{};
  // Written with the example prefix "zib-cli".
  std::span<const std::string_view> examples{};
  // The command deletes data (mv its sources, sync with --delete, rm): the
  // MCP server executes such a call only when allowed to at its start.
  bool deletes_data = false;
  bool supports_force = false;
  bool supports_dry_run = false;
  // The command changes something: an object or folder marker, or a local
  // file it is asked to write (a download, the configuration, an exported
  // skill pack). A command that writes nothing is offered to agents as
  // read-only.
  bool writes = false;
};

// True when the command's risk is high or critical (agent/destructive_risk):
// its high-risk invocations run only with --force.
bool zib_cli_entry_destructive(const ZibCliCatalogEntry& entry);

// The nineteen entries: cp, mv, sync, mkdir, rm, ls, stat, du, find, cat,
// put, presign, capabilities, api, config, completion, serve, skill, doctor.
std::span<const ZibCliCatalogEntry> zib_cli_catalog();

// The entry whose command equals `path` byte for byte; nullptr otherwise
// ("zib config show", "ZIB CP" and "zib  cp" find nothing).
const ZibCliCatalogEntry* find_zib_cli_catalog_entry(std::string_view path);

// The entry's examples rewritten for the active example prefix.
std::vector<std::string> public_zib_cli_examples(const ZibCliCatalogEntry& entry);

// {command, group, layer, description, risk_level, destructive,
// supports_force, supports_dry_run, api_actions, parameters, examples}.
nlohmann::json zib_cli_catalog_full_row(const ZibCliCatalogEntry& entry);
// {command, group, layer, description, risk_level}.
nlohmann::json zib_cli_catalog_compact_row(const ZibCliCatalogEntry& entry);

// "zib-transfer" for the high-level commands, "zib-admin" for capabilities
// and doctor, "zib-shared" for every other path, catalog or not.
std::string_view zib_cli_skill_domain(std::string_view path);

// The distinct skill domains of the catalog in byte order.
std::vector<std::string> zib_cli_catalog_skill_names();

// The describe record of a catalog command, or of an action of config
// (init, set, show) or skill (export, list) under its own path; nothing for
// any other path.
std::optional<agent::CommandDescription> zib_cli_command_schema(std::string_view path);

}  // namespace zib::zibcli::handler
