#pragma once

// The two extra phases of `rm --recursive`: --all-versions deletes every
// version and delete marker under the prefix by version id, and
// --include-uploads aborts the incomplete multipart uploads under it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/domain/object/version_pager.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/high_level/rm_context.hpp"

namespace zib::jovzib::handler {

// Every version under the prefix: one flat listing, or a walk of the prefix
// levels with up to `list_concurrency` listed at once; sorted by key and
// version id, each entry once.
infra::ClientResult<std::vector<domain::VersionEntry>> list_versions_under_prefix(
    const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    bool hierarchical, std::uint64_t list_concurrency);

// The --all-versions run: prints its summary; 1 when a delete failed.
HandlerResult<int> rm_remove_all_versions(const RmContext& context, ScanSpinner& spinner);

// Aborts each listed upload, one after another, into the run's report. Fails
// on a listing error or a report row that could not be written.
HandlerResult<void> rm_abort_incomplete_uploads(const RmContext& context, BatchReport& report);

}  // namespace zib::jovzib::handler
