#pragma once

// The `skill` command (list, export) and the `config` command (init, show,
// set).

#include <optional>
#include <string>
#include <variant>

#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

enum class SkillLanguage { En, Zh };


struct SkillList {
  SkillLanguage language = SkillLanguage::En;

  friend bool operator==(const SkillList&, const SkillList&) = default;
};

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

struct ConfigInit {
  std::optional<std::string> profile;

  friend bool operator==(const ConfigInit&, const ConfigInit&) = default;
};

struct ConfigShow {
  friend bool operator==(const ConfigShow&, const ConfigShow&) = default;
};

struct ConfigSet {
  std::string key;
  std::string value;

  friend bool operator==(const ConfigSet&, const ConfigSet&) = default;
};

using ConfigAction = std::variant<ConfigInit, ConfigShow, ConfigSet>;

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

}  // namespace zib::kelmor::cli

namespace zib::platform::cli {

template <>
struct ClosedValues<kelmor::cli::SkillLanguage> {
  static constexpr std::array<ClosedValue<kelmor::cli::SkillLanguage>, 2> entries{{
      {kelmor::cli::SkillLanguage::En, "en", ""},
      {kelmor::cli::SkillLanguage::Zh, "zh", ""},
  }};
};

}  // namespace zib::platform::cli
