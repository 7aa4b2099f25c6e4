#pragma once

// The utility commands of the object-storage set: `capabilities`, `api`,
// `config`, `completion`, `serve`, `skill` and `doctor`. The compatibility
// set shares the records and the definitions; its `serve`, `completion` and
// `skill` differ only in their texts, which it passes in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "agent/utility_records.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/value_types.hpp"

namespace zib::jovzib::cli {

// The records that every command set shares.
using agent::ApiArgs;
using agent::CapabilitiesArgs;
using agent::CompletionArgs;
using agent::ConfigInit;
using agent::ConfigSet;
using agent::ConfigShow;
using agent::SkillList;

struct ServeArgs {
  bool mcp = false;
  std::string transport = "stdio";
  std::uint16_t port = 8080;

  friend bool operator==(const ServeArgs&, const ServeArgs&) = default;
};

struct DoctorArgs {
  std::optional<std::string> check;
  std::optional<std::string> bucket;
  bool live_network = false;
  std::uint64_t network_timeout_ms = 3000;

  friend bool operator==(const DoctorArgs&, const DoctorArgs&) = default;
};

using ConfigSubcommand = agent::ConfigAction;

// `config` alone holds no subcommand.
struct ConfigCommand {
  std::optional<ConfigSubcommand> subcommand;

  friend bool operator==(const ConfigCommand&, const ConfigCommand&) = default;
};

struct SkillExport {
  std::optional<std::string> name;
  std::string dir;
  SkillLanguage language = SkillLanguage::En;

  friend bool operator==(const SkillExport&, const SkillExport&) = default;
};

using SkillSubcommand = std::variant<SkillList, SkillExport>;

// Always holds a subcommand: `skill` requires one.
struct SkillCommand {
  SkillSubcommand subcommand;

  friend bool operator==(const SkillCommand&, const SkillCommand&) = default;
};

// The texts in which the two sets' `serve`, `completion` and `skill` differ.
struct UtilityTexts {
  std::string_view serve_examples;
  std::string_view completion_examples;
  std::string_view skill_examples;
  std::string_view skill_export_about;
  std::string_view skill_default_dir;
};

// The object-storage set's texts.
const UtilityTexts& jov_zib_utility_texts();

// A set's definition step for `serve`, `completion` or `skill`: `Augment`
// given the set's `Texts`.
template <void (*Augment)(platform::cli::CommandDef&, const UtilityTexts&),
          const UtilityTexts& (*Texts)()>
void augment_with_texts(platform::cli::CommandDef& command) {
  Augment(command, Texts());
}

// `capabilities`, `api` and `completion` are read by the shared readers
// (agent::capabilities_args_from_matches and its peers).
void zib_capabilities_args_augment(platform::cli::CommandDef& command);
void zib_api_args_augment(platform::cli::CommandDef& command);

void zib_config_command_augment(platform::cli::CommandDef& command);
platform::Expected<ConfigCommand, platform::cli::ParseError> zib_config_command_from_matches(
    const platform::cli::Matches& matches);

void zib_completion_args_augment(platform::cli::CommandDef& command, const UtilityTexts& texts);

void zib_serve_args_augment(platform::cli::CommandDef& command, const UtilityTexts& texts);
platform::Expected<ServeArgs, platform::cli::ParseError> zib_serve_args_from_matches(
    const platform::cli::Matches& matches);

void zib_skill_command_augment(platform::cli::CommandDef& command, const UtilityTexts& texts);
platform::Expected<SkillCommand, platform::cli::ParseError> zib_skill_command_from_matches(
    const platform::cli::Matches& matches);

void zib_doctor_args_augment(platform::cli::CommandDef& command);
platform::Expected<DoctorArgs, platform::cli::ParseError> zib_doctor_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::jovzib::cli
