#include "zib/src/handler/common/skill_export.hpp"

#include <system_error>

#include "handler_common/home_path.hpp"

namespace zib::jovzib::handler {

std::filesystem::path skill_file_path(const std::filesystem::path& export_dir,
                                      std::string_view domain, std::string_view name) {
  return export_dir / std::string(domain) / std::string(name) / "SKILL.md";
}

nlohmann::json skill_export_row(const SkillExport& pack) {
  std::error_code ec;
  const bool conflict = std::filesystem::exists(std::filesystem::symlink_status(pack.path, ec));
  return {{"skill", pack.skill},
          {"domain", pack.domain},
          {"command", pack.command},
          {"path", handler_common::path_to_text(pack.path)},
          {"conflict", conflict}};
}

}  // namespace zib::jovzib::handler
