#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

#include <algorithm>
#include <array>

#include "agent/command_model_rows.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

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

const agent::CommandModelEntry* find_zib_cli_catalog_entry(std::string_view path) {
  return agent::find_command_model_entry(zib_cli_catalog(), path);
}

namespace {

agent::ExampleRewrite zib_cli_example_rewrite(std::string_view prefix) {
  return [prefix](std::string_view example) { return cli::public_zib_cli_command(example, prefix); };
}

}  // namespace

std::vector<std::string> public_zib_cli_examples(const agent::CommandModelEntry& entry, std::string_view prefix) {
  return agent::printed_examples(entry, zib_cli_example_rewrite(prefix));
}

json zib_cli_catalog_full_row(const agent::CommandModelEntry& entry, std::string_view prefix) {
  return agent::catalog_full_row(entry, {.rewrite_example = zib_cli_example_rewrite(prefix)});
}

json zib_cli_catalog_compact_row(const agent::CommandModelEntry& entry) {
  return agent::catalog_summary_row(entry);
}

std::string_view zib_cli_skill_domain(std::string_view path) {
  const agent::CommandModelEntry* entry = find_zib_cli_catalog_entry(path);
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
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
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
  const agent::CommandModelEntry* entry =
      find_zib_cli_catalog_entry(subcommand != nullptr ? subcommand->group : path);
  if (entry == nullptr) return std::nullopt;
  agent::CommandDescription description;
  description.command = std::string(subcommand != nullptr ? subcommand->path : entry->command);
  description.description =
      std::string(subcommand != nullptr ? subcommand->description : entry->description);
  description.layer = entry->layer == kZibCliHighLevelGroup ? agent::CommandLayer::HighLevel
                                                            : agent::CommandLayer::Meta;
  description.risk_level = entry->risk_level;
  description.supports_dry_run = entry->supports_dry_run;
  description.supports_pipe = entry->supports_pipe;
  description.low_level_apis = std::vector<std::string>(entry->api_actions.begin(), entry->api_actions.end());
  // A command's own options (its --force among them) are named; the
  // actions of config and skill and the commands without options list none.
  if (subcommand == nullptr && !entry->parameters.empty()) {
    std::vector<agent::CommandParameter> parameters;
    for (const agent::CommandModelParameter& parameter : entry->parameters) {
      parameters.push_back(agent::parameter(std::string(parameter.name), parameter.location, parameter.required,
                                            std::string(parameter.description)));
    }
    description.parameters = std::move(parameters);
  }
  return agent::fill_wraps_apis(std::move(description));
}

}  // namespace zib::zibcli::handler
