#pragma once

// The progress bar of a planned batch of cp, mv or sync.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/command_set_kind.hpp"
#include "handler_common/transfer_settings.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/transfer_batch/compact_transfer_items.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

namespace zib::jovzib::handler {

// Advances a batch bar by one finished item's share.
void advance_batch_bar(BatchProgress& progress, const TransferItem& item,
                       const handler_common::TransferSettings& settings, bool checkpoint);

// The bar of a planned batch of these items.
BatchProgress new_batch_progress(agent::CommandSetKind command_set, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path,
                                 const std::vector<TransferItem>& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show);

// The same bar for a compact plan.
BatchProgress new_batch_progress(agent::CommandSetKind command_set, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path, const CompactTransferItems& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show);

}  // namespace zib::jovzib::handler
