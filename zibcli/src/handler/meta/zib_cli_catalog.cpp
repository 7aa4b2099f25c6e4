#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

#include <algorithm>
#include <array>

#include "agent/destructive_risk.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

json text_array(std::span<const std::string_view> texts) {
  json out = json::array();
  for (std::string_view text : texts) out.push_back(text);
  return out;
}

std::vector<std::string> text_list(std::span<const std::string_view> texts) {
  return {texts.begin(), texts.end()};
}

json parameter_rows(std::span<const ZibCliCatalogParameter> parameters) {
  json out = json::array();
  for (const ZibCliCatalogParameter& parameter : parameters) {
    out.push_back({{"name", parameter.name},
                   {"required", parameter.required},
                   {"description", parameter.description}});
  }
  return out;
}

agent::RiskLevel risk_level_of(std::string_view text) {
  if (text == "high") return agent::RiskLevel::High;
  if (text == "medium") return agent::RiskLevel::Medium;
  if (text == "critical") return agent::RiskLevel::Critical;
  return agent::RiskLevel::Low;
}

// The second blank-separated word of a path, or the whole path when it has
// only one.
std::string_view second_word(std::string_view path) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  std::size_t first_end = path.find_first_of(kBlanks, path.find_first_not_of(kBlanks));
  if (first_end == std::string_view::npos) return path;
  std::size_t start = path.find_first_not_of(kBlanks, first_end);
  if (start == std::string_view::npos) return path;
  std::size_t end = path.find_first_of(kBlanks, start);
  return path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

const ZibCliCatalogEntry* find_zib_cli_catalog_entry(std::string_view path) {
  for (const ZibCliCatalogEntry& entry : zib_cli_catalog()) {
    if (entry.command == path) return &entry;
  }
  return nullptr;
}

bool zib_cli_entry_destructive(const ZibCliCatalogEntry& entry) {
  return agent::is_destructive_risk(entry.risk_level);
}

std::vector<std::string> public_zib_cli_examples(const ZibCliCatalogEntry& entry) {
  std::vector<std::string> out;
  for (std::string_view example : entry.examples) out.push_back(cli::public_zib_cli_command(example));
  return out;
}

json zib_cli_catalog_full_row(const ZibCliCatalogEntry& entry) {
  json row = zib_cli_catalog_compact_row(entry);
  row["destructive"] = zib_cli_entry_destructive(entry);
  row["supports_force"] = entry.supports_force;
  row["supports_dry_run"] = entry.supports_dry_run;
  row["api_actions"] = text_array(entry.api_actions);
  row["parameters"] = parameter_rows(entry.parameters);
  row["examples"] = public_zib_cli_examples(entry);
  return row;
}

json zib_cli_catalog_compact_row(const ZibCliCatalogEntry& entry) {
  return {{"command", entry.command},
          {"group", entry.group},
          {"layer", entry.layer},
          {"description", entry.description},
          {"risk_level", entry.risk_level}};
}

std::string_view zib_cli_skill_domain(std::string_view path) {
  const ZibCliCatalogEntry* entry = find_zib_cli_catalog_entry(path);
  if (entry == nullptr) return "zib-shared";
  if (entry->group == kZibCliHighLevelGroup) return "zib-transfer";
  const std::string_view word = second_word(path);
  if (entry->group == kZibCliUtilitiesGroup && (word == "doctor" || word == "capabilities")) {
    return "zib-admin";
  }
  return "zib-shared";
}

std::vector<std::string> zib_cli_catalog_skill_names() {
  std::vector<std::string> domains;
  for (const ZibCliCatalogEntry& entry : zib_cli_catalog()) {
    domains.emplace_back(zib_cli_skill_domain(entry.command));
  }
  std::sort(domains.begin(), domains.end());
  domains.erase(std::unique(domains.begin(), domains.end()), domains.end());
  return domains;
}

namespace {

struct SubcommandText {
  std::string_view path;
  std::string_view group;
  std::string_view description;
};

// The actions of the config and skill commands: each is described under its
// own path, with its own summary and its group's catalog metadata.
constexpr std::array<SubcommandText, 5> kSubcommands = {{
    {"zib config init", "zib config", "Initialize configuration"},
    {"zib config set", "zib config", "Set configuration value"},
    {"zib config show", "zib config", "Show effective configuration"},
    {"zib skill export", "zib skill", "Export ZIB Markdown SKILL.md files"},
    {"zib skill list", "zib skill", "List ZIB skill metadata"},
}};

const SubcommandText* find_subcommand(std::string_view path) {
  for (const SubcommandText& row : kSubcommands) {
    if (row.path == path) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<agent::CommandDescription> zib_cli_command_schema(std::string_view path) {
  const SubcommandText* subcommand = find_subcommand(path);
  const ZibCliCatalogEntry* entry =
      find_zib_cli_catalog_entry(subcommand != nullptr ? subcommand->group : path);
  if (entry == nullptr) return std::nullopt;
  agent::CommandDescription description;
  description.command = std::string(subcommand != nullptr ? subcommand->path : entry->command);
  description.description =
      std::string(subcommand != nullptr ? subcommand->description : entry->description);
  description.layer = entry->layer == kZibCliHighLevelGroup ? agent::CommandLayer::HighLevel
                                                            : agent::CommandLayer::Meta;
  description.risk_level = risk_level_of(entry->risk_level);
  description.supports_dry_run = entry->supports_dry_run;
  description.supports_pipe = entry->name == "cat";
  description.low_level_apis = text_list(entry->api_actions);
  description.wraps_apis = text_list(entry->api_actions);
  return description;
}

}  // namespace zib::zibcli::handler
