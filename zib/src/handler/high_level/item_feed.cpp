#include "zib/src/handler/high_level/item_feed.hpp"

#include <utility>

#include "handler_common/batch_engine.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/output/response_status.hpp"

namespace zib::jovzib::handler {

// One item of a batch back from its worker. Named, not anonymous: the feed's
// state holds a run of these.
struct FinishedItem {
  TransferItem item;
  TransferResult result;
  // The item's own result envelope, printed under --verbose.
  std::optional<agent::Envelope> own_envelope{};
};

namespace {

using platform::Unexpected;

FinishedItem transfer_one(const PlannedBatch& batch, TransferItem item) {
  // A refused item writes nothing; it becomes a failed row like any other.
  auto outcome = item.refused
                     ? HandlerResult<transfer::ItemOutcome>(Unexpected(agent::CliError::validation(*item.refused)))
                     : transfer::execute_single_transfer(batch.client, batch.args, batch.item, item.source,
                                                         item.destination);
  std::optional<agent::Envelope> own_envelope;
  if (batch.args.verbose && outcome && !outcome->skipped) own_envelope = outcome->response;
  return FinishedItem{std::move(item), transfer_result_of(outcome), std::move(own_envelope)};
}

// Under --verbose a finished item prints its own envelope as it is
// recorded, so the items' envelopes come one whole envelope after another,
// in completion order, before the batch's own. An envelope that cannot be
// printed fails its item.
TransferResult printed_result(const agent::GlobalArgs& args, FinishedItem& done) {
  if (done.own_envelope && done.result) {
    if (auto printed = output_result(args, *done.own_envelope, run_output_target(args.run)); !printed) return Unexpected(std::move(printed).error());
  }
  return std::move(done.result);
}

}  // namespace

TransferResult transfer_result_of(const HandlerResult<transfer::ItemOutcome>& outcome) {
  if (!outcome) return Unexpected(outcome.error());
  if (outcome->local) return *outcome->local;
  if (outcome->skipped) return TransferOutcome::skipped_item();
  TransferOutcome done = outcome->response ? outcome_from_envelope(*outcome->response) : TransferOutcome{};
  // A response envelope carries no status of its own: the last request's
  // status is the "status_code" of its data.
  if (!done.status_code && done.data) done.status_code = response_status_code(*done.data);
  done.sent_file = outcome->sent_file;
  return done;
}

struct ItemFeed::State {
  State(const PlannedBatch& from, ItemRecorder recorder)
      : companions(kPartialNaming),
        item(with_companions(from.item, companions)),
        batch{from.args, from.client, item, from.settings, from.concurrency},
        record(std::move(recorder)),
        running(from.concurrency, [this](FinishedItem done) {
          const TransferResult result = printed_result(batch.args, done);
          record(done.item, result);
        }) {
    running.watch_endpoint([](const FinishedItem& done) { return done.result ? nullptr : &done.result.error(); });
  }

  static transfer::TransferItemSettings with_companions(transfer::TransferItemSettings item,
                                                        handler_common::CompanionFolders& companions) {
    item.companions = &companions;
    return item;
  }

  handler_common::CompanionFolders companions;
  const transfer::TransferItemSettings item;
  const PlannedBatch batch;
  ItemRecorder record;
  // Last, so that it is destroyed first: its workers end before what they read goes.
  handler_common::BatchRun<FinishedItem> running;
};

ItemFeed::ItemFeed(const PlannedBatch& batch, ItemRecorder record)
    : state_(std::make_unique<State>(batch, std::move(record))) {}

ItemFeed::~ItemFeed() = default;

bool ItemFeed::start(TransferItem item) {
  auto not_started = [item](const agent::CliError& reason) { return FinishedItem{item, Unexpected(reason)}; };
  return state_->running.start(
      [state = state_.get(), item = std::move(item)]() mutable { return transfer_one(state->batch, std::move(item)); },
      std::move(not_started));
}

void ItemFeed::finish() { state_->running.finish(); }

std::optional<agent::CliError> ItemFeed::unreachable() const { return state_->running.unreachable(); }

std::optional<agent::CliError> run_compact_items(const PlannedBatch& batch, const CompactTransferItems& items,
                                                 const ItemRecorder& record) {
  ItemFeed feed(batch, record);
  auto cursor = items.cursor();
  for (TransferItem item; cursor.next(item) && feed.start(std::move(item));) item = TransferItem{};
  feed.finish();
  return feed.unreachable();
}

}  // namespace zib::jovzib::handler
