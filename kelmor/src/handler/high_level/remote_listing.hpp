#pragma once
// The recursive listing of a drive folder for the folder transfers (cp,
// mv, sync): of each file only what their plans and comparisons read (path,
// entity tag, size, modification time, CRC-64), held in a compact sorted
// index instead of full file records, so a tree of a million files costs
// about a hundred bytes a file while it is planned.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "handler_common/sorted_listing_index.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

struct ListedRemoteTree {
  handler_common::SortedListingIndex files;  // every depth, by path, each once
  std::vector<std::string> folders;         // sorted, without the trailing "/"

  std::size_t file_count() const { return files.size(); }
  // The file as a record with the fields above filled in.
  domain::FileInfo file(std::size_t index) const;
};

// Walks `prefix` ("" for the space root, else ending with "/") level by
// level, `list_concurrency` folders at once, following every page; of a
// path listed twice the first listing stays.
HighLevelResult<ListedRemoteTree> list_remote_files(const domain::KelmorClient& client, const std::string& instance,
                                                    const std::string& space, const std::string& prefix,
                                                    std::uint64_t list_concurrency);

}  // namespace zib::kelmor::handler
