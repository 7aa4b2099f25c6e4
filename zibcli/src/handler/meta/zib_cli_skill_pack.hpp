#pragma once

// `zib skill list` and `zib skill export`: the tool descriptors as skills,
// listed as JSON or written as a pack of Markdown files (a root SKILL.md
// that groups the skills by domain, and DIR/DOMAIN/NAME/SKILL.md per
// skill), in English or Chinese. Under --dry-run, export only plans.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

namespace zib::zibcli::handler {

using jovzib::cli::SkillLanguage;

struct ZibCliSkillTarget {
  ZibCliToolDescriptor descriptor;
  std::filesystem::path path;  // DIR/DOMAIN/NAME/SKILL.md
};

// The Chinese text of a command description (the English one where the
// Chinese table has none).
std::string zib_cli_skill_description_zh(const std::string& english);

// A copy of the schema, its descriptions in Chinese for zh.
nlohmann::json localize_zib_cli_schema(const nlohmann::json& schema, SkillLanguage language);

// The nineteen descriptors, their examples under `example_prefix` (see
// cli::public_zib_cli_command); for zh with Chinese descriptions and
// schemas.
std::vector<ZibCliToolDescriptor> list_zib_cli_skills(SkillLanguage language, std::string_view example_prefix);

// Every skill, or the one whose tool name or command path equals `name`
// exactly, its examples under `example_prefix`; "unknown zib skill '{}'"
// when none does.
platform::Expected<std::vector<ZibCliSkillTarget>, agent::CliError> select_zib_cli_skills(
    const std::optional<std::string>& name, const std::string& dir, std::string_view example_prefix);

platform::Expected<int, agent::CliError> run_zib_cli_skill(
    const agent::GlobalArgs& args, const jovzib::cli::SkillCommand& skill,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
