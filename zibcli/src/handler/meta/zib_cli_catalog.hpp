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

#include "agent/command_model.hpp"
#include "agent/describe.hpp"

namespace zib::zibcli::handler {

inline constexpr std::string_view kZibCliHighLevelGroup = "high_level";
inline constexpr std::string_view kZibCliUtilitiesGroup = "utilities";

// The nineteen entries: cp, mv, sync, mkdir, rm, ls, stat, du, find, cat,
// put, presign, capabilities, api, config, completion, serve, skill, doctor.
// An entry's name is its command word ("cp"), its layer equals its group
// (kZibCliHighLevelGroup or kZibCliUtilitiesGroup), its examples are
// written with the example prefix "zib-cli", and its risk is the highest of
// its invocations.
std::span<const agent::CommandModelEntry> zib_cli_catalog();

// The entry whose command equals `path` byte for byte; nullptr otherwise
// ("zib config show", "ZIB CP" and "zib  cp" find nothing).
const agent::CommandModelEntry* find_zib_cli_catalog_entry(std::string_view path);

// The entry's examples rewritten for the example prefix `prefix` (see
// cli::public_zib_cli_command).
std::vector<std::string> public_zib_cli_examples(const agent::CommandModelEntry& entry, std::string_view prefix);

// {command, group, layer, description, risk_level, destructive,
// supports_force, supports_dry_run, api_actions, parameters, examples},
// the examples under `prefix`.
nlohmann::json zib_cli_catalog_full_row(const agent::CommandModelEntry& entry, std::string_view prefix);
// {command, group, layer, description, risk_level}.
nlohmann::json zib_cli_catalog_compact_row(const agent::CommandModelEntry& entry);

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
