#pragma once

// The transfer commands cp, put, mv and sync, and the pieces their batches
// share: the settings of one item transfer, the outcome of an item as the
// reports read it, the ETag-guarded delete of an object, and the planned
// batch that runs items concurrently behind one progress bar.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/envelope.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "zib/src/cli/object_options.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/handler/transfer_batch/batch_outcomes.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/transfer_batch/compact_transfer_items.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"
#include "zib/src/handler/high_level/interruptible_transfer.hpp"
#include "zib/src/handler/transfer/item_settings.hpp"
#include "zib/src/handler/transfer/single_transfer.hpp"

namespace zib::jovzib::handler {

using TransferCommandResult = platform::Expected<int, agent::CliError>;

// cp, put, mv and sync: each one's run, its traits (checked before anything
// is sent), and what else the entry and the dispatcher ask of it (see
// high_level_commands.hpp).
TransferCommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::CpArgs& cp);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::CpArgs& cp);
std::optional<TransferCommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                        const cli::CpArgs& cp);
std::optional<std::string> bandwidth_limit(const cli::CpArgs& cp);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CpArgs& cp, std::string_view label);

TransferCommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::PutArgs& put);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::PutArgs& put);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::PutArgs& put, std::string_view label);

TransferCommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::MvArgs& mv);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MvArgs& mv);
std::optional<TransferCommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                        const cli::MvArgs& mv);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::MvArgs& mv, std::string_view label);

TransferCommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::SyncArgs& sync);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::SyncArgs& sync);
std::optional<TransferCommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                        const cli::SyncArgs& sync);
std::optional<std::string> bandwidth_limit(const cli::SyncArgs& sync);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::SyncArgs& sync, std::string_view label);
// What its dry run lists to estimate its impact: the objects it would copy.
std::optional<DryRunScan> dry_run_preview(const cli::SyncArgs& sync, const HighLevelCommandTraits& traits);

// Standard input (or any descriptor) until `limit` bytes or its end: shorter
// than the limit only at the end of the input.
HandlerResult<std::string> read_stdin_up_to(int fd, std::uint64_t limit);
// Aborts the multipart upload of put; the response's content is ignored.
HandlerResult<void> abort_put_multipart_upload(const infra::ZibClient& client, agent::CommandSetKind surface,
                                               std::string_view bucket, std::string_view key,
                                               std::string_view upload_id);

// A cp, mv or sync with no "zib://" side runs without the service.
bool is_local_only_transfer(std::string_view source, std::string_view destination);

// The settings of every item transfer of one command; `progress_on`: the
// command shows its progress (and the progress lines of finished parts).
transfer::TransferItemSettings item_settings(const UploadOptions& options,
                                             const handler_common::TransferSettings& settings,
                                             bool checkpoint, const std::optional<std::string>& checkpoint_dir,
                                             const agent::GlobalArgs& args, bool progress_on);

// The settings of a recursive batch toward `destination`: a local folder
// becomes the folder every created folder must stay below.
transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view destination);
// The same, and a local `source` folder becomes the folder every source
// file is read below.
transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view source,
                                            std::string_view destination);

// The bucket names of a batch's remote ends, checked before anything is
// listed or sent: a name no bucket can have fails the command once, not
// every item of it.
HandlerResult<void> check_batch_buckets(std::string_view source, std::string_view destination);

// The engine's outcome of one item as the reports and envelopes read it.
TransferResult transfer_result_of(const HandlerResult<transfer::ItemOutcome>& outcome);

// The bytes of one transfer's source, for its bar: a local file's size,
// else the object's size from a HEAD; 0 when neither can be had.
std::uint64_t single_transfer_size(const infra::ZibClient& client, std::string_view source);

// DELETE of one object, with "if-match" when the ETag is known: an object
// changed since it was seen answers 412 (a conflict) and stays.
HandlerResult<agent::Envelope> delete_object_if_match(const infra::ZibClient& client, std::string_view label,
                                                      std::string_view bucket, std::string_view key,
                                                      const std::optional<std::string>& etag);

// The response headers of a raw request envelope.
platform::HttpHeaders envelope_headers(const agent::Envelope& envelope);

// The settings and options shared by every write of mv, cp and sync.
handler_common::BatchOnlyOptions batch_only_options_of(const cli::TransferFields& fields);
HandlerResult<UploadOptions> upload_options_of(const cli::TransferFields& fields);

// The report file and the planned manifest of a batch (none with --no-manifest).
struct BatchPaths {
  std::optional<std::string> report;
  std::optional<std::string> manifest;
};
HandlerResult<BatchPaths> resolve_batch_paths(const ZibRuntime& runtime, const cli::TransferFields& fields,
                                              std::string_view label);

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

// Advances a batch bar by one finished item's share.
void advance_batch_bar(BatchProgress& progress, const TransferItem& item,
                       const handler_common::TransferSettings& settings, bool checkpoint);

// The bar of a planned batch of these items.
BatchProgress new_batch_progress(agent::CommandSetKind surface, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path,
                                 const std::vector<TransferItem>& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show);

// The same bar for a compact plan.
BatchProgress new_batch_progress(agent::CommandSetKind surface, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path, const CompactTransferItems& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show);

// The planning of a recursive command: the source tree listed or walked
// behind a scan spinner, the items kept by --include/--exclude, then the
// path-traversal check over them.
struct SourcePlanning {
  std::string_view label;  // "jov-zib cp"
  std::string_view source;
  std::string_view destination;
  bool include_parent = false;
  std::optional<cli::RecursiveListMode> list_mode;
  std::uint64_t list_concurrency = 4;
  std::optional<std::string> include;
  std::optional<std::string> exclude;
  bool force = false;
  bool destructive = false;      // mv and sync --delete only warn at a terminal
  std::string_view confirm_target;
  bool list_echo = false;
};
// The planning of a command's source, destination, filters and listing
// mode; `settings` gives the listing concurrency.
SourcePlanning source_planning(std::string_view label, const cli::TransferFields& fields,
                               const handler_common::TransferSettings& settings, bool force, bool destructive,
                               std::string_view confirm_target, bool list_echo);

// The same plan held compact: a flat listing or a local walk goes into it
// as it is read; a level-by-level listing is collected (and sorted) first.
struct CompactSource {
  CompactTransferItems items;
  std::vector<SkippedLink> links;
};
HandlerResult<CompactSource> plan_compact_source(const agent::GlobalArgs& args, const infra::ZibClient& client,
                                                 const SourcePlanning& planning);

// The source of a batch without a plan, found group by group as it is
// listed or walked: each page of a flat listing, each level of a
// level-by-level one (a folder marker met twice is handed over once), or
// each thousand files of a local walk, its links (never followed) as a last
// group. An error of `on_group` ends the walk with that error; the groups
// handed over before it stay handed over.
struct StreamedSource {
  std::string_view source;
  std::string_view destination;
  bool include_parent = false;
  std::optional<cli::RecursiveListMode> list_mode;
  std::uint64_t list_concurrency = 4;
};
using SourceGroupSink = std::function<HandlerResult<void>(SourceItems)>;
HandlerResult<void> stream_source_groups(const agent::RunContext& run, const infra::ZibClient& client,
                                         const StreamedSource& source,
                                         const SourceGroupSink& on_group);

// The items whose relative key passes --include and --exclude.
std::vector<TransferItem> kept_by_filters(std::vector<TransferItem> items, const std::optional<std::string>& include,
                                          const std::optional<std::string>& exclude);

}  // namespace zib::jovzib::handler
