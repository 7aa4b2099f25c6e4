#pragma once

// The constant record that describes one command of a set. Each set keeps
// one table of these (its catalog), the single source that its capabilities,
// describe records, skills, MCP tools, completion, doctor and guards read.
// Entries are static read-only data: string views and spans into constant
// arrays that readers never own, copy or free.

#include <optional>
#include <span>
#include <string_view>

#include "agent/describe.hpp"

namespace zib::agent {

struct CommandModelParameter {
  std::string_view name{};  // as the command line spells it, without dashes
  std::string_view description{};
  bool required = false;
  ParameterLocation location = ParameterLocation::Flag;
};

struct CommandModelEntry {
  std::string_view command{};  // the whole path: "jov-kelmor cp", "zib cp", "jov-zib object upload"
  std::string_view name{};     // the command's own word ("cp"); empty where a set names none
  std::string_view group{};
  std::string_view layer{};  // as the set prints it: "high_level", "low_level", "utility" …
  std::string_view description{};
  // The highest risk of the command's invocations: its destructive flag and
  // its MCP hint follow from it (is_destructive_entry).
  RiskLevel risk_level = RiskLevel::Low;
  std::span<const std::string_view> api_actions{};
  std::optional<std::string_view> endpoint_kind{};  // "DataPlane"; absent where the set names none
  std::optional<std::string_view> method{};         // the one HTTP method the command sends, if one
  std::span<const CommandModelParameter> parameters{};
  // Written with the set's own program word; printed forms rewrite it to the
  // example prefix (agent/command_model_rows).
  std::span<const std::string_view> examples{};
  bool supports_describe = true;
  bool supports_force = false;
  bool supports_dry_run = false;
  bool supports_pipe = false;
  std::span<const std::string_view> output_formats{};
  std::optional<std::string_view> body_contract{};
  std::span<const std::string_view> consistency_guards{};
  std::span<const std::string_view> related_commands{};
  // The command changes something: a remote file, object or folder, or a
  // local file it is asked to write (a download, the configuration, an
  // exported skill pack). A command that writes nothing is offered to agents
  // as read-only.
  bool writes = false;
  // The command deletes data (a move's sources, a sync's extraneous files,
  // a removal): an MCP server runs such a call only when allowed at its start.
  bool deletes_data = false;
};

// True when the entry's risk is high or critical (agent/destructive_risk):
// the command takes --force and its high-risk invocations need it.
bool is_destructive_entry(const CommandModelEntry& entry);

// The entry of `table` whose command equals `command` byte for byte; nullptr
// for any other text (no trimming, case folding or prefix match).
const CommandModelEntry* find_command_model_entry(std::span<const CommandModelEntry> table,
                                                  std::string_view command);

}  // namespace zib::agent
