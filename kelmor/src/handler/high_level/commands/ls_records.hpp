#pragma once
// What the drive reading commands share: the target with --by-name names
// turned into identifiers; the rows and manifest items of the listings
// (`ls`, `du`, `find`): instance and space rows, the common layer's view of
// a listed file, and the listing manifest written at an optional, already
// expanded path; the clock of the time conditions and cost estimates.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelmor/src/cli/target_options.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/domain/types/namespace_records.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/listing/listed_entries.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// The target as given, or with --by-name its instance and space names
// replaced by identifiers.
HighLevelResult<cli::DriveTargetArgs> by_name_resolved(const domain::KelmorClient& client,
                                                       cli::DriveTargetArgs target, bool allow_instance_only);

// {created_at, display_name, instance_id, name, run_state, space_count, status, updated_at}.
nlohmann::json instance_row(const domain::InstanceInfo& instance);
// {created_at, display_name, name, owner_id, owner_type, space_id, updated_at}.
nlohmann::json space_row(const domain::SpaceInfo& space);

ListedFile listed_file_of(const domain::FileInfo& file);

// Nothing without a path; otherwise the manifest CSV of `items`.
HighLevelResult<void> write_listing_manifest(std::string_view label, const std::optional<std::string>& path,
                                             std::vector<ManifestItem> items);

// Milliseconds since the UNIX epoch, now.
std::int64_t unix_time_ms();

}  // namespace zib::kelmor::handler
