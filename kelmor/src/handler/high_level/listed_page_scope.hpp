#pragma once
// What every drive walker does for each folder level it lists: it asks for
// pages of 1000 entries, one level at a time, and checks each page it
// receives: each file path and folder must lie below the prefix the page
// was asked for, or the page is refused before any of it is deleted,
// copied, downloaded, shown or counted.
#include <cstdint>
#include <string>

#include "kelmor/src/domain/operations/operation_inputs.hpp"
#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

inline constexpr std::int32_t kWalkPageSize = 1000;

// The first page request of the folder level `prefix` ("" for the space
// root, which is asked for without a prefix): delimiter "/", pages of
// kWalkPageSize entries.
domain::ListFilesInput folder_level_request(const std::string& instance, const std::string& space,
                                            const std::string& prefix);

// The validation error "Kelmor ListFiles response listed \"{path}\" outside
// the requested prefix \"{prefix}\"" for the first stray entry of `page`
// (files in page order, then folders). A folder entry among the files (a
// path ending with "/" or of type folder) and a folder may name the listed
// folder itself.
HighLevelResult<void> check_listed_page(const domain::ListFilesInput& asked, const domain::ListFilesOutput& page);

}  // namespace zib::kelmor::handler
