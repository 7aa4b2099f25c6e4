#pragma once

// One transfer item, routed by the schemes of its two ends (upload,
// download, server-side copy or local copy).

#include <optional>
#include <string>
#include <string_view>

#include "agent/envelope.hpp"
#include "agent/global_args.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/transfer/item_settings.hpp"

namespace zib::jovzib::handler::transfer {

enum class TransferRoute { RemoteCopy, Download, Upload, LocalCopy };

// "zib://" exactly (byte comparison) at the start makes a remote end.
TransferRoute single_transfer_route(std::string_view source, std::string_view destination);

struct ItemOutcome {
  bool skipped = false;
  std::optional<agent::Envelope> response;  // remote routes
  std::optional<TransferOutcome> local;     // the local copy
  // An upload's source file, when it was held below the batch's root.
  std::optional<platform::FileIdentity> sent_file;
};

HandlerResult<ItemOutcome> execute_single_transfer(const infra::ZibClient& client, const agent::GlobalArgs& args,
                                                   const TransferItemSettings& settings, std::string_view source,
                                                   std::string_view destination);

}  // namespace zib::jovzib::handler::transfer
