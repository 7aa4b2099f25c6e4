#pragma once

// Everything under a source, as single transfers: the objects under a
// bucket prefix (listed flat page by page, or level by level with a bounded
// number of levels at once), or the files under a local folder; each item
// with its destination derived. Keys become local paths only through the
// common layer's safe join, so no key can write outside the destination.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infra/client/zib_client.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

namespace zib::jovzib::handler::transfer {

struct SourcePlanRequest {
  std::string source;
  std::string destination;
  bool hierarchical = false;
  std::size_t list_concurrency = 4;
  bool include_parent = false;
};

// The links a local source's walk passed over come back apart.
HandlerResult<SourceItems> plan_source_transfers(const infra::ZibClient& client,
                                                               const SourcePlanRequest& request);

}  // namespace zib::jovzib::handler::transfer
