#pragma once
// The batch checkpoint of a folder transfer (cp, mv or sync) records what
// an earlier run transferred, not what the destination holds now: a file
// removed or replaced there since must be transferred again. So before a
// checkpointed folder transfer resumes, each item the checkpoint records as
// done is looked up at the destination, and the items whose destination
// file is gone or has another size than the source it was made from leave
// the checkpoint.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/high_level/directory_plan.hpp"

namespace zib::kelmor::handler {

// The size of the file at a destination address (a "kelmor://" text or a
// local path); none when no file is there.
using DestinationFileSize = std::function<std::optional<std::uint64_t>(std::string_view address)>;

// Of the completed keys ("{operation}|{source}|{destination}#{size}:{...}"),
// those whose destination, an address that begins with `destination_root`,
// holds a file of the recorded size. A key that does not read so is
// dropped: its item is simply transferred again.
std::vector<std::string> keys_still_done(std::vector<std::string> completed, std::string_view destination_root,
                                         const DestinationFileSize& size_at);

// Rewrites the transfer's batch checkpoint without the items the
// destination no longer shows as done. The destination is listed (a local
// one: its files looked at) only when the checkpoint records items.
HighLevelResult<void> forget_items_undone_at_destination(const domain::KelmorClient& client,
                                                         const DirectoryTransfer& transfer);

}  // namespace zib::kelmor::handler
