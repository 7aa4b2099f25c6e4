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

platform::Expected<int, agent::CliError> run_zib_cli_skill(
    const agent::GlobalArgs& args, const jovzib::cli::SkillCommand& skill,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
