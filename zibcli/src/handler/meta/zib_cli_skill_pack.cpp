#include "zibcli/src/handler/meta/zib_cli_skill_pack.hpp"

#include <map>
#include <utility>
#include <variant>

#include "meta_kit/skill_pack_index.hpp"
#include "handler_common/skill_pack_files.hpp"
#include "zibcli/src/handler/meta/zib_cli_zh.hpp"
#include "zibcli/src/handler/meta/zib_cli_print.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

bool chinese(SkillLanguage language) { return language == SkillLanguage::Zh; }

std::string_view language_code(SkillLanguage language) { return chinese(language) ? "zh" : "en"; }

// The words of a skill file that differ between the two languages.
struct SkillFileTexts {
  std::string_view use_before;
  std::string_view use_after;
  std::string_view description_heading;
  std::string_view command_heading;
  std::string_view risk_before;
  std::string_view inputs_heading;
  std::string_view examples_heading;
  std::string_view execution_heading;
  std::string_view no_examples;
};

constexpr SkillFileTexts kEnglishTexts{
    "Use this skill when the user wants to run `",
    "` with the Morvane ZIB CLI.",
    "## Description",
    "## Command",
    "Risk level: `",
    "## Inputs",
    "## Examples",
    "## Execution",
    "- Run with `--describe` first to inspect the command contract.",
};

constexpr SkillFileTexts kChineseTexts{
    "当用户需要通过 Morvane ZIB CLI 运行 `",
    "` 时使用此 Skill。",
    "## 说明",
    "## 命令",
    "风险等级：`",
    "## 输入",
    "## 示例",
    "## 执行建议",
    "- 先运行 `--describe` 检查命令契约，再决定是否执行。",
};

std::string execution_advice(std::string_view sub, SkillLanguage language) {
  const std::string command = "zib " + std::string(sub);
  if (chinese(language)) {
    return "执行会写入或删除数据的命令前，优先运行 `" + command + " --describe` 或 `" + command +
           " --dry-run --output json`。破坏性命令必须包含必需的 `--force` 和精确匹配目标的 "
           "`--confirm`。";
  }
  return "Prefer `" + command + " --describe` or `" + command +
         " --dry-run --output json` before executing a command that writes or deletes data. "
         "Destructive commands must include the required `--force` and exact `--confirm` target.";
}

std::string examples_text(const std::vector<std::string>& examples, const SkillFileTexts& texts) {
  if (examples.empty()) return std::string(texts.no_examples);
  std::string out;
  for (const std::string& example : examples) {
    if (!out.empty()) out += "\n";
    out += "- `" + example + "`";
  }
  return out;
}

std::string description_in(const std::string& english, SkillLanguage language) {
  return chinese(language) ? zib_cli_skill_description_zh(english) : english;
}

json path_texts(const std::vector<std::filesystem::path>& paths) {
  json out = json::array();
  for (const std::filesystem::path& path : paths) out.push_back(path.string());
  return out;
}

json plan_entries(const std::vector<ZibCliSkillTarget>& targets) {
  json entries = json::array();
  for (const ZibCliSkillTarget& target : targets) {
    entries.push_back({{"command", target.descriptor.command},
                       {"conflict", handler_common::has_path_entry(target.path)},
                       {"domain", target.descriptor.domain},
                       {"path", target.path.string()},
                       {"skill", target.descriptor.name}});
  }
  return entries;
}

platform::Expected<int, CliError> run_list(const agent::GlobalArgs& args,
                                           const jovzib::cli::SkillList& list,
                                           const jovzib::handler::OutputTarget& target) {
  json skills = json::array();
  for (const ZibCliToolDescriptor& descriptor : list_zib_cli_skills(list.language)) {
    skills.push_back(agent::to_json(descriptor));
  }
  return print_zib_cli_record(
      args, "zib skill list",
      {{"language", language_code(list.language)}, {"skills", std::move(skills)}}, target);
}

platform::Expected<int, CliError> run_export(const agent::GlobalArgs& args,
                                             const jovzib::cli::SkillExport& export_args,
                                             const jovzib::handler::OutputTarget& target) {
  auto targets = select_zib_cli_skills(export_args.name, export_args.dir);
  if (!targets) return Unexpected(std::move(targets.error()));
  if (args.dry_run) {
    return print_zib_cli_record(
        args, "zib skill export",
        plan_zib_cli_skill_export(*targets, export_args.dir, export_args.language), target);
  }
  auto written = export_zib_cli_skills(*targets, export_args.dir, export_args.language);
  if (!written) return Unexpected(std::move(written.error()));
  return print_zib_cli_record(args, "zib skill export", std::move(*written), target);
}

}  // namespace

std::string zib_cli_skill_description_zh(const std::string& english) {
  std::optional<std::string_view> text = zib_cli_chinese_text(english);
  return text ? std::string(*text) : english;
}

json localize_zib_cli_schema(const json& schema, SkillLanguage language) {
  json copy = schema;
  if (chinese(language)) localize_zib_cli_output(copy);
  return copy;
}

std::vector<ZibCliToolDescriptor> list_zib_cli_skills(SkillLanguage language) {
  std::vector<ZibCliToolDescriptor> descriptors = zib_cli_tool_descriptors();
  if (!chinese(language)) return descriptors;
  for (ZibCliToolDescriptor& descriptor : descriptors) {
    descriptor.description = zib_cli_skill_description_zh(descriptor.description);
    descriptor.input_schema = localize_zib_cli_schema(descriptor.input_schema, language);
  }
  return descriptors;
}

platform::Expected<std::vector<ZibCliSkillTarget>, CliError> select_zib_cli_skills(
    const std::optional<std::string>& name, const std::string& dir) {
  std::vector<ZibCliSkillTarget> targets;
  for (ZibCliToolDescriptor& descriptor : zib_cli_tool_descriptors()) {
    if (name && *name != descriptor.name && *name != descriptor.command) continue;
    std::filesystem::path path = meta_kit::skill_file_path(dir, descriptor.domain, descriptor.name);
    targets.push_back({std::move(descriptor), std::move(path)});
  }
  if (name && targets.empty()) {
    return Unexpected(CliError::validation("unknown zib skill '" + *name + "'"));
  }
  return targets;
}

std::vector<std::filesystem::path> zib_cli_skill_export_paths(
    const std::string& dir, const std::vector<ZibCliSkillTarget>& targets) {
  std::vector<std::filesystem::path> paths{meta_kit::skill_pack_index_path(dir)};
  for (const ZibCliSkillTarget& target : targets) paths.push_back(target.path);
  return paths;
}

json plan_zib_cli_skill_export(const std::vector<ZibCliSkillTarget>& targets,
                               const std::string& dir, SkillLanguage language) {
  const std::vector<std::filesystem::path> paths = zib_cli_skill_export_paths(dir, targets);
  return {{"dir", dir},
          {"dry_run", true},
          {"entries", plan_entries(targets)},
          {"format", "markdown_skill"},
          {"language", language_code(language)},
          {"paths", path_texts(paths)},
          {"root_file", paths.front().string()},
          {"selected", targets.size()},
          {"skill_count", targets.size()},
          {"skill_paths", path_texts({paths.begin() + 1, paths.end()})},
          {"status", "planned_not_written"}};
}

platform::Expected<json, CliError> export_zib_cli_skills(const std::vector<ZibCliSkillTarget>& targets,
                                                         const std::string& dir,
                                                         SkillLanguage language) {
  const std::vector<std::filesystem::path> paths = zib_cli_skill_export_paths(dir, targets);
  std::vector<handler_common::SkillPackFile> files;
  files.push_back({paths.front(), zib_cli_skill_index_text(targets, language)});
  for (const ZibCliSkillTarget& target : targets) {
    files.push_back({target.path, zib_cli_skill_file_text(target.descriptor, language)});
  }
  auto written = handler_common::write_skill_pack_files(std::filesystem::path(dir), files);
  if (!written) return Unexpected(std::move(written.error()));
  return json{{"dir", dir},
              {"dry_run", false},
              {"files", path_texts(*written)},
              {"format", "markdown_skill"},
              {"language", language_code(language)},
              {"root_file", written->front().string()},
              {"selected", written->size() - 1}};
}

std::string zib_cli_skill_index_text(const std::vector<ZibCliSkillTarget>& targets,
                                     SkillLanguage language) {
  std::vector<meta_kit::SkillIndexEntry> entries;
  for (const ZibCliSkillTarget& target : targets) {
    const ZibCliToolDescriptor& descriptor = target.descriptor;
    entries.push_back({descriptor.domain, descriptor.name, descriptor.command,
                       description_in(descriptor.description, language)});
  }
  return meta_kit::skill_pack_index_text("zib", entries, chinese(language));
}

std::string zib_cli_skill_file_text(const ZibCliToolDescriptor& descriptor,
                                    SkillLanguage language) {
  const SkillFileTexts& texts = chinese(language) ? kChineseTexts : kEnglishTexts;
  std::string_view sub = descriptor.command;
  if (sub.starts_with("zib ")) sub.remove_prefix(4);
  const std::string& command = descriptor.command;
  const std::vector<std::string> lines = {
      "# " + descriptor.name,
      "",
      std::string(texts.use_before) + command + std::string(texts.use_after),
      "",
      std::string(texts.description_heading),
      "",
      description_in(descriptor.description, language),
      "",
      std::string(texts.command_heading),
      "",
      "`" + command + "`",
      "",
      std::string(texts.risk_before) + descriptor.risk_level + "`",
      "",
      std::string(texts.inputs_heading),
      "",
      "```json",
      localize_zib_cli_schema(descriptor.input_schema, language).dump(2),
      "```",
      "",
      std::string(texts.examples_heading),
      "",
      examples_text(descriptor.examples, texts),
      "",
      std::string(texts.execution_heading),
      "",
      execution_advice(sub, language),
  };
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

platform::Expected<int, CliError> run_zib_cli_skill(const agent::GlobalArgs& args,
                                                    const jovzib::cli::SkillCommand& skill,
                                                    const jovzib::handler::OutputTarget& target) {
  if (const auto* list = std::get_if<jovzib::cli::SkillList>(&skill.subcommand)) {
    return run_list(args, *list, target);
  }
  return run_export(args, std::get<jovzib::cli::SkillExport>(skill.subcommand), target);
}

}  // namespace zib::zibcli::handler
