#include "zibcli/src/handler/meta/zib_cli_skill_pack.hpp"

#include <utility>
#include <variant>

#include "meta_kit/skill_pack_export.hpp"
#include "meta_kit/skill_pack_index.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"
#include "zibcli/src/handler/meta/zib_cli_zh.hpp"
#include "zibcli/src/handler/meta/zib_cli_print.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kSkillPath = "zib skill";

constexpr meta_kit::SkillPackWording kZibCliPackWording{"zib", "Morvane ZIB CLI", " Morvane ZIB CLI"};

bool chinese(SkillLanguage language) { return language == SkillLanguage::Zh; }

// The Chinese text of a command description (the English one where the
// Chinese table has none).
std::string zib_cli_skill_description_zh(const std::string& english) {
  std::optional<std::string_view> text = zib_cli_chinese_text(english);
  return text ? std::string(*text) : english;
}

// A copy of the schema, its descriptions in Chinese for zh.
json localize_zib_cli_schema(const json& schema, SkillLanguage language) {
  json copy = schema;
  if (chinese(language)) localize_zib_cli_output(copy);
  return copy;
}

// The nineteen descriptors, their examples under `example_prefix` (see
// cli::public_zib_cli_command); for zh with Chinese descriptions and
// schemas.
std::vector<ZibCliToolDescriptor> list_zib_cli_skills(SkillLanguage language, std::string_view example_prefix) {
  std::vector<ZibCliToolDescriptor> descriptors = zib_cli_tool_descriptors(example_prefix);
  if (!chinese(language)) return descriptors;
  for (ZibCliToolDescriptor& descriptor : descriptors) {
    descriptor.description = zib_cli_skill_description_zh(descriptor.description);
    descriptor.input_schema = localize_zib_cli_schema(descriptor.input_schema, language);
  }
  return descriptors;
}

// Every skill, or the one whose tool name or command path equals `name`
// exactly, its examples under `example_prefix`; "unknown zib skill '{}'"
// when none does.
platform::Expected<std::vector<ZibCliSkillTarget>, CliError> select_zib_cli_skills(
    const std::optional<std::string>& name, const std::string& dir, std::string_view example_prefix) {
  std::vector<ZibCliSkillTarget> targets;
  for (ZibCliToolDescriptor& descriptor : zib_cli_tool_descriptors(example_prefix)) {
    if (name && *name != descriptor.name && *name != descriptor.command) continue;
    std::filesystem::path path = meta_kit::skill_file_path(dir, descriptor.domain, descriptor.name);
    targets.push_back({std::move(descriptor), std::move(path)});
  }
  if (name && targets.empty()) {
    return Unexpected(CliError::validation("unknown zib skill '" + *name + "'"));
  }
  return targets;
}

std::string description_in(const std::string& english, SkillLanguage language) {
  return chinese(language) ? zib_cli_skill_description_zh(english) : english;
}

meta_kit::PackSkill pack_skill(const ZibCliToolDescriptor& descriptor, SkillLanguage language) {
  std::string_view sub = descriptor.command;
  if (sub.starts_with("zib ")) sub.remove_prefix(4);
  return {descriptor.domain,
          descriptor.name,
          descriptor.command,
          description_in(descriptor.description, language),
          descriptor.risk_level,
          localize_zib_cli_schema(descriptor.input_schema, language),
          descriptor.examples,
          "zib " + std::string(sub)};
}

std::vector<meta_kit::PackSkill> pack_skills(const std::vector<ZibCliSkillTarget>& targets,
                                             SkillLanguage language) {
  std::vector<meta_kit::PackSkill> skills;
  for (const ZibCliSkillTarget& target : targets) skills.push_back(pack_skill(target.descriptor, language));
  return skills;
}

platform::Expected<int, CliError> run_list(const agent::GlobalArgs& args,
                                           const jovzib::cli::SkillList& list,
                                           const jovzib::handler::OutputTarget& target) {
  json skills = json::array();
  for (const ZibCliToolDescriptor& descriptor : list_zib_cli_skills(list.language, args.run.example_prefixes.compatibility)) {
    skills.push_back(agent::to_json(descriptor));
  }
  return print_zib_cli_record(args, "zib skill list",
                              meta_kit::skill_list_data(std::move(skills), chinese(list.language)), target);
}

platform::Expected<int, CliError> run_export(const agent::GlobalArgs& args,
                                             const jovzib::cli::SkillExport& export_args,
                                             const jovzib::handler::OutputTarget& target) {
  auto targets = select_zib_cli_skills(export_args.name, export_args.dir, args.run.example_prefixes.compatibility);
  if (!targets) return Unexpected(std::move(targets.error()));
  const std::vector<meta_kit::PackSkill> skills = pack_skills(*targets, export_args.language);
  const bool zh = chinese(export_args.language);
  if (args.dry_run) {
    return print_zib_cli_record(args, "zib skill export",
                                meta_kit::plan_skill_pack(skills, export_args.dir, zh, /*mark_conflicts=*/true),
                                target);
  }
  auto written = meta_kit::write_skill_pack(skills, export_args.dir, kZibCliPackWording, zh);
  if (!written) return Unexpected(std::move(written.error()));
  return print_zib_cli_record(args, "zib skill export", std::move(*written), target);
}

}  // namespace

platform::Expected<int, CliError> run_zib_cli_skill(const agent::GlobalArgs& args,
                                                    const jovzib::cli::SkillCommand& skill,
                                                    const jovzib::handler::OutputTarget& target) {
  // A describe writes nothing: it is the skill command's record.
  if (args.describe) {
    const bool list = std::holds_alternative<jovzib::cli::SkillList>(skill.subcommand);
    const std::string path = std::string(kSkillPath) + (list ? " list" : " export");
    std::optional<agent::CommandDescription> schema = zib_cli_command_schema(path);
    if (!schema) return Unexpected(CliError::validation("no metadata registered for " + path));
    // The action's own --language chooses the language of its record.
    const jovzib::cli::SkillLanguage language =
        list ? std::get<jovzib::cli::SkillList>(skill.subcommand).language
             : std::get<jovzib::cli::SkillExport>(skill.subcommand).language;
    json record = agent::to_json(*schema);
    if (language == jovzib::cli::SkillLanguage::Zh) localize_zib_cli_output(record);
    return print_zib_cli_record(args, path, std::move(record), target);
  }
  if (const auto* list = std::get_if<jovzib::cli::SkillList>(&skill.subcommand)) {
    return run_list(args, *list, target);
  }
  return run_export(args, std::get<jovzib::cli::SkillExport>(skill.subcommand), target);
}

}  // namespace zib::zibcli::handler
