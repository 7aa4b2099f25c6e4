#pragma once

// The `skill` command (list, export) and the `config` command (init, show,
// set).

#include <optional>
#include <string>
#include <variant>

#include "agent/utility_records.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// The records that every command set shares.
using agent::ConfigAction;
using agent::ConfigInit;
using agent::ConfigSet;
using agent::ConfigShow;
using agent::SkillLanguage;
using agent::SkillList;

struct SkillExport {
  std::optional<std::string> name;
  std::string dir = "./jov-kelmor-skills";
  SkillLanguage language = SkillLanguage::En;

  friend bool operator==(const SkillExport&, const SkillExport&) = default;
};

using SkillAction = std::variant<SkillList, SkillExport>;

// Always holds an action: `skill` requires one.
struct SkillCommand {
  SkillAction action;

  friend bool operator==(const SkillCommand&, const SkillCommand&) = default;
};

// `config` alone holds no action.
struct ConfigCommand {
  std::optional<ConfigAction> action;

  friend bool operator==(const ConfigCommand&, const ConfigCommand&) = default;
};

platform::cli::CommandDef skill_command();
platform::Expected<SkillCommand, platform::cli::ParseError> skill_command_from_matches(
    const platform::cli::Matches& matches);

platform::cli::CommandDef config_command();
platform::Expected<ConfigCommand, platform::cli::ParseError> config_command_from_matches(
    const platform::cli::Matches& matches);

// The word of the action: "list" or "export" for `skill`; "init", "show" or
// "set" for `config`, empty for `config` alone.
std::string words_after_command(const SkillCommand& command);
std::string words_after_command(const ConfigCommand& command);

}  // namespace zib::kelmor::cli
