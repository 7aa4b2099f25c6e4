#pragma once

// The drive set's command catalog: one entry for each of its 21 top-level
// commands, the single source of the metadata that capabilities, describe
// records, skills and MCP tools show. Everything is static read-only data;
// readers never own, copy or free any of it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/command_model.hpp"

namespace zib::kelmor::handler {

// Every catalog command is the set's name, a blank and the command's words.
inline constexpr std::string_view kKelmorCommandPrefix = "jov-kelmor ";

inline constexpr std::string_view kKelmorHighLevelGroup = "High-Level";
inline constexpr std::string_view kKelmorUtilityGroup = "Capabilities / Utilities";
inline constexpr std::string_view kKelmorHighLevelLayer = "high-level";
inline constexpr std::string_view kKelmorUtilityLayer = "utility";

// The risk of the catalog entry `path` ("jov-kelmor rm"); "low" for a path
// the catalog does not hold.
std::string_view kelmor_command_risk(std::string_view path);
// The same risk as the describe records' level.
agent::RiskLevel kelmor_command_risk_level(std::string_view path);

// All 21 entries, in the order of the drive command list (cp … auth). An
// entry's name is its command word ("cp"), printed as its "domain". A
// parameter that the command line takes as a positional word (cp's source,
// ls's path, api's group, auth's action …) is at the path location, every
// other one is a flag. Each entry's examples are written
// with the program name "jov-kelmor-cli" (the last auth example excepted);
// printed forms put the example prefix in its place.
std::span<const agent::CommandModelEntry> kelmor_command_catalog();

// The entry whose command equals `path` byte for byte; nullptr for any other
// text (no trimming, case folding or prefix match). Allocates nothing.
const agent::CommandModelEntry* find_kelmor_catalog_entry(std::string_view path);

// The distinct command words (domains) of the entries, sorted.
std::vector<std::string> kelmor_catalog_domains();

}  // namespace zib::kelmor::handler
