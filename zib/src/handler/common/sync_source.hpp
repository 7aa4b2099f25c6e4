#pragma once

// A sync source item seen as a listed object, for the up-to-date comparison.

#include "zib/src/handler/common/listing.hpp"
#include "zib/src/handler/common/targets.hpp"
#include "zib/src/handler/common/transfer_items.hpp"

namespace zib::jovzib::handler {

// The listed form of a sync source, for the up-to-date comparison.
HandlerResult<ListedObject> sync_source_record(const TransferItem& item);

}  // namespace zib::jovzib::handler
