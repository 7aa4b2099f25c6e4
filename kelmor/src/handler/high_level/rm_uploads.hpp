#pragma once
// Removal of unfinished multipart uploads: every upload checkpoint in the
// checkpoint folders whose upload belongs to an `rm` target is aborted at
// the service and its file removed; each step is a report row.
#include <filesystem>
#include <optional>
#include <string>

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// The API note that an `rm --include-uploads` dry-run plan ends with.
inline constexpr std::string_view kRmUploadsPlanNote = "abort_multipart_upload for matching checkpointed uploads";

HighLevelResult<void> kelmor_rm_uploads(const domain::KelmorClient& client,
                                        const std::optional<std::string>& profile_checkpoint_dir,
                                        const std::optional<std::string>& option_checkpoint_dir,
                                        const KelmorUri& target, BatchReport& report);

}  // namespace zib::kelmor::handler
