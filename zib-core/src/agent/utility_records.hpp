#pragma once

// The records of the utility commands that every command set has alike —
// `capabilities`, `api`, `completion`, the three `config` subcommands and
// `skill list` — and the readers that take them out of the matches. Each
// set defines the arguments with its own help texts; the fields and the
// way they are read are the same everywhere.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/base/expected.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/option_rows.hpp"
#include "platform/cli/parse_error.hpp"
#include "platform/cli/record_fields.hpp"

namespace zib::agent {

enum class SkillLanguage { En, Zh };

}  // namespace zib::agent

// The values of --language, for the command-line parser.
namespace zib::platform::cli {

template <>
struct ClosedValues<agent::SkillLanguage> {
  static constexpr std::array<ClosedValue<agent::SkillLanguage>, 2> entries{{
      {agent::SkillLanguage::En, "en", ""},
      {agent::SkillLanguage::Zh, "zh", ""},
  }};
};

}  // namespace zib::platform::cli

namespace zib::agent {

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

// The words of the config actions and of the skill actions, in the order of
// their records' variants: the object-storage and compatibility sets' parser
// subcommands, the readers below and the command labels read them here.
inline constexpr std::string_view kConfigInitWord = "init";
inline constexpr std::string_view kConfigShowWord = "show";
inline constexpr std::string_view kConfigSetWord = "set";
inline constexpr std::array<std::string_view, 3> kConfigActionWords = {kConfigInitWord, kConfigShowWord,
                                                                       kConfigSetWord};
static_assert(kConfigActionWords.size() == std::variant_size_v<ConfigAction>);
inline constexpr std::string_view kSkillListWord = "list";
inline constexpr std::string_view kSkillExportWord = "export";
inline constexpr std::array<std::string_view, 2> kSkillActionWords = {kSkillListWord, kSkillExportWord};

// The word of a parsed config action ("init").
constexpr std::string_view config_action_word(const ConfigAction& action) {
  return kConfigActionWords[action.index()];
}

// The word of a parsed skill action: `list` or `export`.
template <typename SkillAction>
constexpr std::string_view skill_action_word(const SkillAction& action) {
  static_assert(std::variant_size_v<SkillAction> == kSkillActionWords.size());
  return kSkillActionWords[action.index()];
}

// Whether `word` is one of the config actions.
constexpr bool is_config_action_word(std::string_view word) {
  for (std::string_view listed : kConfigActionWords) {
    if (listed == word) return true;
  }
  return false;
}

struct SkillList {
  SkillLanguage language = SkillLanguage::En;

  friend bool operator==(const SkillList&, const SkillList&) = default;
};

// --language <en|zh>, "en" by default: the language of the skill documents.
platform::cli::OptionRow skill_language_row();

// `view` (defaulted), then the three filters.
platform::Expected<CapabilitiesArgs, platform::cli::ParseError> capabilities_args_from_matches(
    const platform::cli::Matches& matches);
// The two required positionals, then the request and the two switches.
platform::Expected<ApiArgs, platform::cli::ParseError> api_args_from_matches(
    const platform::cli::Matches& matches);
// The required shell name.
platform::Expected<CompletionArgs, platform::cli::ParseError> completion_args_from_matches(
    const platform::cli::Matches& matches);

// The chosen subcommand of `config` (init, show or set); fails when there is
// none or it is another one.
platform::Expected<ConfigAction, platform::cli::ParseError> config_action_from_matches(
    const platform::cli::Matches& matches);

// The `config` record of a set (one field holding the optional action):
// `config` alone, or with a subcommand other than the three, holds none.
template <typename ConfigCommand>
platform::Expected<ConfigCommand, platform::cli::ParseError> config_command_from_matches(
    const platform::cli::Matches& matches) {
  std::optional<std::string> name = matches.subcommand_name();
  if (!name || !is_config_action_word(*name)) return ConfigCommand{};
  auto action = config_action_from_matches(matches);
  if (!action) return platform::Unexpected(std::move(action.error()));
  return ConfigCommand{std::move(*action)};
}

// The `skill list` record.
platform::Expected<SkillList, platform::cli::ParseError> skill_list_from_matches(
    const platform::cli::Matches& matches);

// The chosen subcommand of `skill`: `list`, or `export` read into the set's
// own export record (`name`, the defaulted `dir`, `language`).
template <typename SkillExport>
platform::Expected<std::variant<SkillList, SkillExport>, platform::cli::ParseError> skill_action_from_matches(
    const platform::cli::Matches& matches) {
  using Action = std::variant<SkillList, SkillExport>;
  std::optional<std::string> name = matches.subcommand_name();
  const platform::cli::Matches* sub = matches.subcommand_matches();
  if (!name || sub == nullptr) return platform::Unexpected(platform::cli::missing_subcommand_error());
  if (*name == kSkillListWord) {
    auto list = skill_list_from_matches(*sub);
    if (!list) return platform::Unexpected(std::move(list.error()));
    return Action(*list);
  }
  if (*name == kSkillExportWord) {
    platform::cli::FieldReader read(*sub);
    SkillExport exported;
    exported.name = read.text("name");
    exported.dir = read.required_text("dir");
    exported.language = read.required_closed("language", exported.language);
    auto done = read.finish(std::move(exported));
    if (!done) return platform::Unexpected(std::move(done.error()));
    return Action(std::move(*done));
  }
  return platform::Unexpected(platform::cli::unrecognized_subcommand_error(*name));
}

// The `skill` record of a set (one field holding the action).
template <typename SkillCommand, typename SkillExport>
platform::Expected<SkillCommand, platform::cli::ParseError> skill_command_from_matches(
    const platform::cli::Matches& matches) {
  auto action = skill_action_from_matches<SkillExport>(matches);
  if (!action) return platform::Unexpected(std::move(action.error()));
  return SkillCommand{std::move(*action)};
}

}  // namespace zib::agent
