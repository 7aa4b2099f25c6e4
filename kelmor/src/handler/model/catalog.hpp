#pragma once

// The drive set's command catalog: one entry for each of its 21 top-level
// commands, the single source of the metadata that capabilities, describe
// records, skills and MCP tools show. Everything is static read-only data;
// readers never own, copy or free any of it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/describe.hpp"

namespace zib::kelmor::handler {

// Every catalog command is the set's name, a blank and the command's words.
inline constexpr std::string_view kKelmorCommandPrefix = "jov-kelmor ";

inline constexpr std::string_view kKelmorHighLevelGroup = "High-Level";
inline constexpr std::string_view kKelmorUtilityGroup = "Capabilities / Utilities";
inline constexpr std::string_view kKelmorHighLevelLayer = "high_level";
inline constexpr std::string_view kKelmorUtilityLayer = "utility";

struct KelmorCatalogParameter {
  std::string_view name{};  // as the command line spells it, without dashes
  std::string_view description{};
  bool required = false;
};

struct KelmorCatalogEntry {
  std::string_view command{};      // "jov-kelmor cp"
  std::string_view domain{};       // "cp"
  std::string_view group{};        // kKelmorHighLevelGroup or kKelmorUtilityGroup
  std::string_view layer{};        // kKelmorHighLevelLayer or kKelmorUtilityLayer
  std::string_view description{};  // one-line summary
  // The highest risk of the command's invocations: its destructive flag and
  // its MCP hint follow from it (kelmor_entry_destructive).
  std::string_view risk_level{};   // "low", "medium" or "critical"
  std::span<const std::string_view> api_actions{};
  std::span<const KelmorCatalogParameter> parameters{};
  // Written with the program name "jov-kelmor-cli" (the last auth example
  // excepted); printed forms put the example prefix in its place.
  std::span<const std::string_view> examples{};
  bool supports_force = false;
  bool supports_dry_run = false;
  // The command changes something: a remote file or folder, or a local file
  // it is asked to write (a download, the configuration, the credentials,
  // an exported skill pack); the raw api command may send any request. A
  // command that writes nothing is offered to agents as read-only.
  bool writes = false;
};

// True when the entry's risk is high or critical (agent/destructive_risk):
// the command takes --force and its high-risk invocations need it.
bool kelmor_entry_destructive(const KelmorCatalogEntry& entry);

// The risk of the catalog entry `path` ("jov-kelmor rm"); "low" for a path
// the catalog does not hold.
std::string_view kelmor_command_risk(std::string_view path);
// The same risk as the describe records' level.
agent::RiskLevel kelmor_command_risk_level(std::string_view path);

// All 21 entries, in the order of the drive command list (cp … auth).
std::span<const KelmorCatalogEntry> kelmor_command_catalog();

// The entry whose command equals `path` byte for byte; nullptr for any other
// text (no trimming, case folding or prefix match). Allocates nothing.
const KelmorCatalogEntry* find_kelmor_catalog_entry(std::string_view path);

// The distinct command words (domains) of the entries, sorted.
std::vector<std::string> kelmor_catalog_domains();

// The entry as one JSON object: every field, examples as stored.
nlohmann::json serialize_kelmor_catalog_entry(const KelmorCatalogEntry& entry);
// {"description", "name", "required"}.
nlohmann::json serialize_kelmor_catalog_parameter(const KelmorCatalogParameter& row);
// One object per row, in row order.
nlohmann::json serialize_kelmor_catalog_parameters(std::span<const KelmorCatalogParameter> rows);

}  // namespace zib::kelmor::handler
