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

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/value_types.hpp"

namespace zib::jovzib::cli {

struct CapabilitiesArgs {
  std::string view = "groups";
  std::optional<std::string> group;
  std::optional<std::string> search;
  std::optional<std::string> layer;

  friend bool operator==(const CapabilitiesArgs&, const CapabilitiesArgs&) = default;
};

struct ApiArgs {
  std::string group;
  std::string action;
  std::optional<std::string> request;
  bool describe = false;
  bool force = false;

  friend bool operator==(const ApiArgs&, const ApiArgs&) = default;
};

struct CompletionArgs {
  std::string shell;

  friend bool operator==(const CompletionArgs&, const CompletionArgs&) = default;
};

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

using ConfigSubcommand = std::variant<ConfigInit, ConfigShow, ConfigSet>;

// `config` alone holds no subcommand.
struct ConfigCommand {
  std::optional<ConfigSubcommand> subcommand;

  friend bool operator==(const ConfigCommand&, const ConfigCommand&) = default;
};

struct SkillList {
  SkillLanguage language = SkillLanguage::En;

  friend bool operator==(const SkillList&, const SkillList&) = default;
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

void zib_capabilities_args_augment(platform::cli::CommandDef& command);
platform::Expected<CapabilitiesArgs, platform::cli::ParseError> zib_capabilities_args_from_matches(
    const platform::cli::Matches& matches);

void zib_api_args_augment(platform::cli::CommandDef& command);
platform::Expected<ApiArgs, platform::cli::ParseError> zib_api_args_from_matches(
    const platform::cli::Matches& matches);

void zib_config_command_augment(platform::cli::CommandDef& command);
platform::Expected<ConfigCommand, platform::cli::ParseError> zib_config_command_from_matches(
    const platform::cli::Matches& matches);
// Reads the chosen subcommand of `config`; fails when there is none or it
// is not one of the three.
platform::Expected<ConfigSubcommand, platform::cli::ParseError> zib_config_subcommand_from_matches(
    const platform::cli::Matches& matches);

void zib_completion_args_augment(platform::cli::CommandDef& command, const UtilityTexts& texts);
platform::Expected<CompletionArgs, platform::cli::ParseError> zib_completion_args_from_matches(
    const platform::cli::Matches& matches);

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
