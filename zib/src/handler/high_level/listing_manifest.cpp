/*
 * Expands the optional manifest path and passes it, with the rows and their counts by type, to the
 * writer shared by the listing commands.
 */
#include "zib/src/handler/high_level/listing_manifest.hpp"

#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/listing_reports/listing_requests.hpp"

namespace zib::jovzib::handler {

platform::Expected<void, agent::CliError> write_manifest_rows(const agent::RunContext& run,
                                                       const std::optional<std::string>& path,
                                                       std::string_view label,
                                                       std::vector<ListingManifestItem> rows) {
  // The rows are moved into the counting step, so the caller's vector is spent after this call.
  return write_listing_manifest(expanded_path_string(path), label, count_listing_item_types(std::move(rows)),
                                run.set);
}

}  // namespace zib::jovzib::handler
