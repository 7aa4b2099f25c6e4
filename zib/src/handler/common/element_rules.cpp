/*
 * Produces the completion words of a command name and the JSON row of a skill export; only the row
 * touches the file system.
 */
#include "zib/src/handler/common/element_rules.hpp"

#include <system_error>

#include "handler_common/home_path.hpp"

namespace zib::jovzib::handler {

std::array<std::string, 3> fish_completion_lines(std::string_view name) {
  const std::string word(name);
  return {"complete -c jov-zib -f -a " + word, "complete -c jov-zib-cli -f -a " + word,
          "complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from jov-zib' -f -a " +
              word};
}

std::string powershell_word(std::string_view name) {
  std::string word = "'";
  for (const char c : name) {
    word += c;
    if (c == '\'') word += '\'';
  }
  return word + "'";
}

nlohmann::json skill_export_row(const SkillExport& pack) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling symlink still counts as a conflict. A
  // failed lookup does not throw, and yields no conflict.
  const bool conflict = std::filesystem::exists(std::filesystem::symlink_status(pack.path, ec));
  return {{"skill", pack.skill},
          {"domain", pack.domain},
          {"command", pack.command},
          {"path", handler_common::path_to_text(pack.path)},
          {"conflict", conflict}};
}

}  // namespace zib::jovzib::handler
