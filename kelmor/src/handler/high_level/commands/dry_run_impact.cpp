// The impact preview of the destructive plans: a read-only listing of what
// `rm` or `sync --delete` would remove, counted up to a fixed limit.

#include <limits>
#include <map>
#include <memory>
#include <type_traits>
#include <variant>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/high_level/commands/dry_run_plans.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"
#include "kelmor/src/handler/high_level/recursive_delete.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/model/catalog.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr std::uint64_t kMillisPerObject = 5;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

std::uint64_t listed_size(std::int64_t size) { return size < 0 ? 0 : static_cast<std::uint64_t>(size); }


// The single file a file target names, counted as one object; none when
// the path is not a file (a folder, or nothing at all).
std::optional<agent::Impact> file_impact(const domain::KelmorClient& client, const KelmorUri& uri) {
  auto head = domain::head_file(client, domain::HeadFileInput{uri.instance, uri.space, uri.path});
  if (!head || head->is_folder) return std::nullopt;
  domain::FileInfo file;
  file.file_path = uri.path;
  file.size = head->size;
  return count_preview_impact({file}, 0, false);
}

// What the bottom-up delete of the target removes: its plan from the listed
// tree, less what the filters keep and the folders above that.
agent::Impact bottom_up_impact(const RemoteTree& tree, const PreviewTarget& target) {
  const std::vector<PlannedDelete> plan = bottom_up_delete_plan(tree_delete_items(tree), target.uri.path);
  std::map<std::string_view, std::int64_t> sizes;
  for (const domain::FileInfo& file : tree.files) sizes.emplace(file.file_path, file.size);
  std::vector<domain::FileInfo> files;
  std::size_t folders = 0;
  for (const PlannedDelete& item : bottom_up_deletes(plan, target.include, target.exclude)) {
    if (item.kind == PlannedDelete::Kind::Folder) {
      ++folders;
      continue;
    }
    domain::FileInfo file;
    file.file_path = item.path;
    if (const auto found = sizes.find(item.path); found != sizes.end()) file.size = found->second;
    files.push_back(std::move(file));
  }
  agent::Impact impact = count_preview_impact(files, folders, true);
  impact.scanned_count = plan.size();
  return impact;
}

}  // namespace

std::optional<std::string> preview_duration(std::uint64_t affected_objects) {
  if (affected_objects == 0) return std::nullopt;
  const std::uint64_t millis = saturating_mul(affected_objects, kMillisPerObject);
  if (millis < 1000) return std::to_string(millis) + "ms";
  const std::uint64_t tenths = millis / 100 + (millis % 100 >= 50 ? 1 : 0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "s";
}

agent::Impact count_preview_impact(const std::vector<domain::FileInfo>& files, std::size_t folder_count,
                                   bool count_folders) {
  agent::Impact impact;
  std::uint64_t scanned = 0;
  for (const domain::FileInfo& file : files) {
    if (scanned < kPreviewCountLimit) {
      impact.affected_objects = saturating_add(impact.affected_objects, 1);
      impact.affected_bytes = saturating_add(impact.affected_bytes, listed_size(file.size));
    }
    ++scanned;
  }
  if (count_folders) {
    for (std::size_t i = 0; i < folder_count; ++i) {
      if (scanned < kPreviewCountLimit) impact.affected_objects = saturating_add(impact.affected_objects, 1);
      ++scanned;
    }
  }
  impact.scanned_count = scanned;
  impact.preview_truncated = scanned > kPreviewCountLimit;
  impact.estimated_duration = preview_duration(impact.affected_objects);
  return impact;
}

std::optional<PreviewTarget> preview_target(const cli::KelmorCommand& command) {
  return std::visit(
      [](const auto& options) { return handler_common::optional_hook<PreviewTarget>(dry_run_preview_hook, options); },
      command);
}

std::optional<agent::Impact> counted_impact(const domain::KelmorClient& client, const PreviewTarget& target) {
  if (target.planned_impact) return target.planned_impact(client);
  // A file target deletes that one file: listing it as a folder would find
  // nothing below it.
  if (target.may_be_file) {
    if (auto single = file_impact(client, target.uri)) return single;
  }
  const std::string folder = trim_trailing_slashes(target.uri.path);
  auto tree = list_remote_tree(client, target.uri.instance, target.uri.space, folder.empty() ? "" : folder + "/",
                               target.list_concurrency == 0 ? 1 : target.list_concurrency);
  if (!tree) return std::nullopt;
  if (!target.count_folders) return count_preview_impact(tree->files, tree->folders.size(), false);
  return bottom_up_impact(*tree, target);
}

namespace {

// The preview is a best guess that never fails the plan: each of its
// requests is sent once, so a service that cannot be reached costs a plan
// one attempt rather than a run of retries with their back-off waits.
domain::KelmorClient single_attempt_client(const domain::KelmorClient& client) {
  auto state = std::make_shared<domain::KelmorClient::State>(client.state());
  state->max_retry_count = 0;
  return domain::KelmorClient(std::move(state));
}

}  // namespace

std::optional<agent::Impact> preview_impact(const domain::KelmorClient& client, const PreviewTarget& target) {
  auto impact = counted_impact(single_attempt_client(client), target);
  // The command's one risk, as its catalog entry gives it.
  if (impact) impact->risk_level = std::string(kelmor_command_risk(target.command));
  return impact;
}

}  // namespace zib::kelmor::handler
