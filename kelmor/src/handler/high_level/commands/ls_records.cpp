#include "kelmor/src/handler/high_level/commands/ls_records.hpp"

#include <chrono>

#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {

HighLevelResult<cli::DriveTargetArgs> by_name_resolved(const domain::KelmorClient& client,
                                                       cli::DriveTargetArgs target, bool allow_instance_only) {
  if (!target.by_name) return target;
  auto resolved = resolve_target_args(client, target.path, target.instance, target.space, allow_instance_only);
  if (!resolved) return platform::Unexpected(resolved.error());
  return target;
}

std::int64_t unix_time_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

nlohmann::json instance_row(const domain::InstanceInfo& instance) {
  return nlohmann::json{{"created_at", instance.created_at}, {"display_name", instance.display_name},
                        {"instance_id", instance.instance_id}, {"name", instance.name},
                        {"run_state", instance.run_state},     {"space_count", instance.space_count},
                        {"status", instance.status},           {"updated_at", instance.updated_at}};
}

nlohmann::json space_row(const domain::SpaceInfo& space) {
  return nlohmann::json{{"created_at", space.created_at}, {"display_name", space.display_name},
                        {"name", space.name},             {"owner_id", space.owner_id},
                        {"owner_type", space.owner_type}, {"space_id", space.space_id},
                        {"updated_at", space.updated_at}};
}

ListedFile listed_file_of(const domain::FileInfo& file) {
  ListedFile listed;
  listed.file_path = file.file_path;
  listed.file_type = file.file_type;
  listed.size = file.size;
  listed.etag = file.etag;
  listed.crc64 = file.hash_crc64_ecma;
  listed.updated_at = file.updated_at;
  listed.storage_class = file.storage_class;
  return listed;
}

HighLevelResult<void> write_listing_manifest(std::string_view label, const std::optional<std::string>& path,
                                             std::vector<ManifestItem> items) {
  if (!path) return {};
  return write_manifest_file(ReportFilePath{*path, false}, label, summarize_manifest_items(std::move(items)));
}

}  // namespace zib::kelmor::handler
