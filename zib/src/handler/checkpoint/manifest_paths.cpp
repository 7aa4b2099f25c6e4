#include "zib/src/handler/checkpoint/manifest_paths.hpp"

#include <unistd.h>

#include "platform/time/unix_time.hpp"
#include "zib/src/handler/batch/batch_report.hpp"

namespace zib::jovzib::handler {

std::optional<std::string> expanded_path_string(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  return expand_home_path(*path);
}

HandlerResult<std::optional<std::string>> resolve_manifest_path(
    const infra::Profile& profile, const std::optional<std::string>& manifest_path,
    bool no_manifest, std::string_view label, agent::CommandSetKind command_set) {
  using Path = std::optional<std::string>;
  if (no_manifest) return Path{};
  if (manifest_path) return expanded_path_string(manifest_path);
  const std::string dir = profile.batch_report_dir.value_or(std::string(kDefaultReportDir));
  auto folder = prepare_report_dir(scope_default_dir(dir, kDefaultReportDir, command_set));
  if (!folder) return platform::Unexpected(std::move(folder).error());
  const std::string name = command_file_stem(label) + "-manifest-" + std::to_string(::getpid()) +
                           "-" + std::to_string(platform::unix_millis_now()) + ".csv";
  return Path((*folder / name).string());
}

}  // namespace zib::jovzib::handler
