#pragma once

// How the items of a batch run: at most `concurrency` at once, each
// finished item handed back one at a time, in completion order.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/transfer_batch/batch_outcomes.hpp"
#include "zib/src/handler/transfer_batch/compact_transfer_items.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"
#include "zib/src/handler/transfer/item_settings.hpp"
#include "zib/src/handler/transfer/single_transfer.hpp"

namespace zib::jovzib::handler {

// The engine's outcome of one item as the reports and envelopes read it.
TransferResult transfer_result_of(const HandlerResult<transfer::ItemOutcome>& outcome);

// Runs the items with at most `concurrency` in flight and hands each
// finished item to `record`, one at a time, in completion order; a bar
// shows the batch when asked.
struct PlannedBatch {
  const agent::GlobalArgs& args;
  const infra::ZibClient& client;
  const transfer::TransferItemSettings& item;
  const handler_common::TransferSettings& settings;
  std::uint64_t concurrency = 1;
};
using ItemRecorder = std::function<void(const TransferItem& item, const TransferResult& result)>;

// The same for a compact plan, each item rebuilt only when it starts: no
// more than twice `concurrency` items are held whole at any time. The
// result is the reason when the endpoint was found unreachable (see
// ItemFeed); the command ends with it once every row is recorded.
[[nodiscard]] std::optional<agent::CliError> run_compact_items(const PlannedBatch& batch,
                                                               const CompactTransferItems& items,
                                                               const ItemRecorder& record);

// Items started one at a time as a listing or walk finds them, at most
// `concurrency` running and twice that started; each finished item goes to
// `record` on the thread that feeds them, in completion order. The
// downloads of one feed read each destination folder once for leftovers of
// killed runs. After Ctrl-C no item is started. Once an item's retries
// found the endpoint refusing every connection, no further item is
// attempted: each is recorded at once as failed with the one reason.
class ItemFeed {
 public:
  ItemFeed(const PlannedBatch& batch, ItemRecorder record);
  ~ItemFeed();
  ItemFeed(const ItemFeed&) = delete;
  ItemFeed& operator=(const ItemFeed&) = delete;

  // Records finished items until there is room, then starts this one (or
  // records it failed when the endpoint is unreachable); false (and nothing
  // started) once Ctrl-C came.
  bool start(TransferItem item);
  // Waits for and records every item still running.
  void finish();
  // The reason every unstarted item ended with, once the endpoint was
  // found unreachable.
  std::optional<agent::CliError> unreachable() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zib::jovzib::handler
