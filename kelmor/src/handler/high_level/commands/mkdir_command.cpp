#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

// The flag form: --instance, --space and --folder, the folder with exactly
// one "/" at its end.
platform::Expected<KelmorUri, CliError> mkdir_flag_target(const cli::DriveTargetArgs& target) {
  if (!target.instance) {
    return Unexpected(CliError::validation("missing target: provide kelmor://instance/space/folder or --instance"));
  }
  if (!target.space) return Unexpected(CliError::validation("missing --space: required with --instance"));
  auto folder = require_folder_arg(target.folder);
  if (!folder) return Unexpected(std::move(folder.error()));
  return KelmorUri{*target.instance, *target.space, trim_trailing_slashes(*folder) + "/"};
}

platform::Expected<KelmorUri, CliError> mkdir_target(const cli::DriveTargetArgs& target) {
  if (target.path) return parse_kelmor_uri(*target.path, false);
  return mkdir_flag_target(target);
}

std::string strip_outer_slashes(std::string_view path) {
  const std::size_t first = path.find_first_not_of('/');
  if (first == std::string_view::npos) return {};
  const std::size_t last = path.find_last_not_of('/');
  return std::string(path.substr(first, last - first + 1));
}

struct CreatedFolders {
  std::vector<std::string> paths;
  std::optional<std::int64_t> created_at;
  std::optional<std::string> request_id;
};

// One creation per chain entry, each awaited before the next; the first
// failure ends the chain and leaves the earlier folders in place.
platform::Expected<CreatedFolders, CliError> create_chain(const domain::KelmorClient& client, const KelmorUri& target,
                                                         const std::vector<std::string>& chain) {
  CreatedFolders created;
  for (const std::string& folder : chain) {
    auto answer = domain::create_folder(client, domain::CreateFolderRequest{target.instance, target.space, folder});
    if (!answer) return Unexpected(map_client_error(answer.error()));
    created.paths.push_back(answer->folder_path);
    created.created_at = answer->created_at;
    created.request_id = answer->response.request_id;
  }
  return created;
}

nlohmann::json optional_json(const auto& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::MkdirArgs& mkdir, std::ostream& out) {
  cli::DriveTargetArgs target_args = mkdir.target;
  if (target_args.by_name) {
    auto resolved = resolve_target_args(context.client, target_args.path, target_args.instance, target_args.space,
                                        false);
    if (!resolved) return Unexpected(std::move(resolved.error()));
  }
  auto target = mkdir_target(target_args);
  if (!target) return Unexpected(std::move(target.error()));
  const std::string folder_path = strip_outer_slashes(target->path);
  if (folder_path.empty()) {
    return Unexpected(CliError::validation("jov-kelmor mkdir requires a non-empty folder path"));
  }
  auto created = create_chain(context.client, *target, mkdir_path_chain(folder_path, mkdir.parents));
  if (!created) return Unexpected(std::move(created.error()));
  nlohmann::json record = {{"created", created->paths},
                           {"created_at", optional_json(created->created_at)},
                           {"created_count", created->paths.size()},
                           {"folder_path", folder_path},
                           {"parents", mkdir.parents},
                           {"request_id", optional_json(created->request_id)},
                           {"status", "succeeded"},
                           {"target", format_kelmor_uri(*target)}};
  auto printed = output_envelope(args, agent::Envelope::success("jov-kelmor mkdir", std::move(record)), out);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

PlanShapeResult plan_high_level_command(const PlanInputs&, const cli::MkdirArgs& mkdir) {
  const std::string folder = mkdir.target.path.value_or(mkdir.target.folder.value_or("<missing>"));
  HighLevelPlanShape shape = read_only_shape("jov-kelmor mkdir", "Create folder " + folder,
                                             mkdir.parents ? "create_folder for each parent prefix" : "create_folder");
  shape.mutates = true;
  shape.recursive = mkdir.parents;
  return shape;
}

}  // namespace zib::kelmor::handler
