#pragma once
// The rows and manifest items of the drive listings (`ls`, `du`, `find`):
// instance and space rows, the common layer's view of a listed file, and
// the listing manifest written at an optional, already expanded path.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/domain/types/namespace_records.hpp"
#include "kelmor/src/handler/common/batch_report.hpp"
#include "kelmor/src/handler/common/listing_filters.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// {created_at, display_name, instance_id, name, run_state, space_count, status, updated_at}.
nlohmann::json instance_row(const domain::InstanceInfo& instance);
// {created_at, display_name, name, owner_id, owner_type, space_id, updated_at}.
nlohmann::json space_row(const domain::SpaceInfo& space);

ListedFile listed_file_of(const domain::FileInfo& file);

// Nothing without a path; otherwise the manifest CSV of `items`.
HighLevelResult<void> write_listing_manifest(std::string_view label, const std::optional<std::string>& path,
                                             std::vector<ManifestItem> items);

}  // namespace zib::kelmor::handler
