/*
 * Plans the items of a transfer command, runs them on workers and turns their outcomes into
 * results and progress. There are two ways to plan: plan_compact_source collects the whole source,
 * filters it and asks about risky local paths before returning, while stream_source_groups hands
 * over unfiltered groups as they are found. A collected plan goes through run_compact_items into
 * an ItemFeed, whose workers call transfer_one and whose finished items reach the caller's
 * recorder. The feed must be finished before its unreachable verdict is read, as run_compact_items
 * does.
 */
#include "zib/src/handler/high_level/transfer_commands.hpp"

#include <filesystem>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "handler_common/home_path.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/sorted_file_walk.hpp"
#include "infra/client_core/endpoints.hpp"
#include "handler_common/batch_engine.hpp"
#include "zib/src/domain/core/headers_json.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/output/response_status.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/transfer_batch/traversal_guard.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/transfer/object_head.hpp"
#include "zib/src/handler/transfer/source_plan.hpp"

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

bool byte_mode(const handler_common::TransferSettings& settings) {
  return settings.progress_granularity == handler_common::ProgressGranularity::Byte;
}

// Runs one item and packs the outcome as a value, so a failure travels to the recorder like a
// success. The item's source and destination are read by the transfer before the item itself is
// moved into the result.
FinishedItem transfer_one(const PlannedBatch& batch, TransferItem item) {
  // A refused item writes nothing; it becomes a failed row like any other.
  auto outcome = item.refused
                     ? HandlerResult<transfer::ItemOutcome>(Unexpected(agent::CliError::validation(*item.refused)))
                     : transfer::execute_single_transfer(batch.client, batch.args, batch.item, item.source,
                                                         item.destination);
  std::optional<agent::Envelope> own_envelope;
  // The envelope is copied only when it will be printed: under verbose, for an item that succeeded
  // and was not skipped. An outcome without a response leaves it empty.
  if (batch.args.verbose && outcome && !outcome->skipped) own_envelope = outcome->response;
  return FinishedItem{std::move(item), transfer_result_of(outcome), std::move(own_envelope)};
}

// Under --verbose a finished item prints its own envelope as it is
// recorded, so the items' envelopes come one whole envelope after another,
// in completion order, before the batch's own. An envelope that cannot be
// printed fails its item.
TransferResult printed_result(const agent::GlobalArgs& args, FinishedItem& done) {
  // A failed item prints nothing and keeps its own error. When printing fails, the print error
  // replaces a successful result, although the transfer itself has already happened and is not
  // undone.
  if (done.own_envelope && done.result) {
    if (auto printed = output_result(args, *done.own_envelope, run_output_target(args.run)); !printed) return Unexpected(std::move(printed).error());
  }
  return std::move(done.result);
}

// Remote text never counts as risky here, even when its key has a traversal component, because
// only local text names a path on this machine.
bool risky_local_text(std::string_view text) { return !is_remote_text(text) && has_traversal_component(text); }

// Refused items are left out because transfer_one fails them without touching either path.
bool puts_a_local_path_at_risk(const TransferItem& item) {
  return !item.refused && (risky_local_text(item.source) || risky_local_text(item.destination));
}

// Feeds a compact plan: each item kept by the filters goes in; the first
// one with a risky local path is kept aside for the traversal guard.
struct CompactPlanSink {
  // The sink borrows both the planning and the source it fills, so both must outlive it.
  // first_risky holds no item or exactly one.
  const SourcePlanning& planning;
  CompactSource& source;
  std::vector<TransferItem> first_risky;

  void take(const TransferItem& item) {
    // The filters come first, so an excluded item with a risky path is neither planned nor brought
    // to the traversal guard.
    if (!passes_include_exclude(item.relative_key, planning.include, planning.exclude)) return;
    if (first_risky.empty() && puts_a_local_path_at_risk(item)) first_risky.push_back(item);
    source.items.push_back(item);
  }
};

HandlerResult<void> plan_flat_listing(const infra::ZibClient& client, const SourcePlanning& planning,
                                      CompactPlanSink& sink) {
  auto uri = parse_zib_uri(planning.source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  // A remote destination is parsed up front, so a malformed one fails before the first page is
  // requested. The parsed value is not needed again, since planning works from the destination
  // text.
  if (is_remote_text(planning.destination)) {
    if (auto destination = parse_zib_uri(planning.destination, true); !destination) {
      return Unexpected(std::move(destination).error());
    }
  }
  const std::string prefix = normalize_prefix(uri->key);
  auto parent = include_parent_prefix(planning.source, planning.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  // Each page is planned and fed to the sink before the callback returns, so the full listing is
  // never held here as listed objects. An empty prefix is passed as no prefix at all.
  auto paged = domain::for_each_listing_page(
      client, uri->bucket, prefix.empty() ? std::nullopt : std::optional<std::string>(prefix), std::nullopt,
      [&](domain::ListObjectsPage& page) -> infra::ClientResult<void> {
        auto items = plan_listed_transfers(uri->bucket, prefix, planning.destination, *parent, page.objects);
        if (!items) return Unexpected(std::move(items).error());
        for (const auto& item : *items) sink.take(item);
        return {};
      });
  if (!paged) return Unexpected(std::move(paged).error());
  return {};
}

HandlerResult<void> plan_local_walk(const SourcePlanning& planning, CompactPlanSink& sink) {
  const std::filesystem::path root(std::string(planning.source));
  std::error_code error;
  // With an error code this call returns false instead of throwing, so a missing or unreadable
  // path gets the same validation error as a plain file.
  if (!std::filesystem::is_directory(root, error)) {
    return Unexpected(agent::CliError::validation("recursive source '" + std::string(planning.source) +
                                                  "' must be a local directory or zib:// prefix"));
  }
  auto parent = include_parent_prefix(planning.source, planning.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  // Files are planned as the walk meets them; links come after the files.
  std::vector<platform::LocalEntry> links;
  // The walk's callback can only answer whether to go on, so a planning error is parked here and
  // the callback returns false to stop.
  HandlerResult<void> planned;
  auto walked = handler_common::walk_sorted_files(
      root, [&](const std::filesystem::path& path, platform::LocalEntryKind kind) {
        if (platform::is_passed_over(kind)) {
          links.push_back({path, kind});
          return true;
        }
        auto item = derive_sync_destination(root, path, planning.destination, *parent);
        if (!item) {
          planned = Unexpected(std::move(item).error());
          return false;
        }
        sink.take(*item);
        return true;
      });
  // The walk's own error is tested first and wins over a parked planning error.
  if (!walked) return Unexpected(agent::CliError::io(std::move(walked).error()));
  if (!planned) return planned;
  // Links pass the same filters as files but go into their own list with their kind. They never
  // become transfer items, and they do not take part in the search for a risky path.
  for (const auto& link : links) {
    auto relative = local_relative_key(root, link.path, *parent);
    if (!relative) return Unexpected(std::move(relative).error());
    if (!passes_include_exclude(*relative, planning.include, planning.exclude)) continue;
    sink.source.links.push_back({std::move(*relative), handler_common::path_to_text(link.path), link.kind});
  }
  return {};
}

// A level-by-level listing comes back sorted only once it is whole.
HandlerResult<void> plan_collected_listing(const infra::ZibClient& client, const SourcePlanning& planning,
                                           CompactPlanSink& sink) {
  transfer::SourcePlanRequest request;
  request.source = std::string(planning.source);
  request.destination = std::string(planning.destination);
  request.include_parent = planning.include_parent;
  // A concurrency of 0 is raised to 1 before it reaches the listing.
  request.list_concurrency = static_cast<std::size_t>(std::max<std::uint64_t>(1, planning.list_concurrency));
  request.hierarchical = true;
  auto planned = transfer::plan_source_transfers(client, request);
  if (!planned) return Unexpected(std::move(planned).error());
  // The exchange leaves an empty item behind and the taken one is destroyed at the end of the
  // statement. The expanded plan therefore gives up its strings while the compact one grows,
  // instead of both being held in full.
  for (auto& item : planned->items) sink.take(std::exchange(item, TransferItem{}));
  return {};
}

}  // namespace

bool is_local_only_transfer(std::string_view source, std::string_view destination) {
  return !is_remote_text(source) && !is_remote_text(destination);
}

transfer::TransferItemSettings item_settings(const UploadOptions& options,
                                             const handler_common::TransferSettings& settings,
                                             bool checkpoint, const std::optional<std::string>& checkpoint_dir,
                                             const agent::GlobalArgs& args, bool progress_on) {
  transfer::TransferItemSettings item;
  item.surface = args.run.set;
  item.options = options;
  item.overwrite = settings.overwrite_strategy;
  item.checkpoint = checkpoint;
  item.checkpoint_threshold = settings.checkpoint_threshold;
  item.checkpoint_dir = checkpoint_dir;
  // The value is capped while still 64 bits wide. Without the cap, 4,294,967,296 would be cast to
  // 0.
  item.multipart_concurrency = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(settings.multipart_concurrency, std::numeric_limits<std::uint32_t>::max()));
  item.profile = args.profile;
  item.progress_lines = progress_on;
  return item;
}

transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view destination) {
  // A remote destination leaves local_root as it came in, since there is no local folder to stay
  // below.
  if (!is_remote_text(destination)) item.local_root = std::string(destination);
  return item;
}

transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view source,
                                            std::string_view destination) {
  // An upload gets only source_root from this call, a download only local_root, and a local copy
  // both.
  if (!is_remote_text(source)) item.source_root = std::string(source);
  return contained_in(std::move(item), destination);
}

HandlerResult<void> check_batch_buckets(std::string_view source, std::string_view destination) {
  for (const std::string_view end : {source, destination}) {
    // Local ends have no bucket, so a batch between two local paths passes without any check.
    if (!is_remote_text(end)) continue;
    auto uri = parse_zib_uri(end, true);
    if (!uri) return Unexpected(std::move(uri).error());
    if (auto valid = infra::validate_bucket_name(uri->bucket); !valid) return Unexpected(std::move(valid).error());
  }
  return {};
}

// Maps an outcome to a result, and the order of the tests matters: an error first, then a finished
// local result returned as it is, then a skip, and only then the response. An outcome with none of
// these yields an otherwise empty success that still carries sent_file.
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

HandlerResult<agent::Envelope> delete_object_if_match(const infra::ZibClient& client, std::string_view label,
                                                      std::string_view bucket, std::string_view key,
                                                      const std::optional<std::string>& etag) {
  platform::HttpHeaders headers;
  // With an etag, the If-Match header asks the server to delete the object only while it still has
  // that etag, so a version written in the meantime is not the one removed. Without an etag the
  // delete is unconditional.
  if (etag) headers.set("if-match", *etag);
  return domain::execute_object_request(client, label, "DELETE", bucket, key, {}, headers, std::nullopt);
}

platform::HttpHeaders envelope_headers(const agent::Envelope& envelope) {
  const nlohmann::json* data = envelope.data();
  // The test for the key has to come before the lookup, because reading a missing key from a const
  // JSON value is undefined. Data that is not a JSON object also fails the test and gives empty
  // headers.
  if (data == nullptr || !data->contains("headers")) return {};
  return domain::headers_of_json((*data)["headers"]);
}

handler_common::BatchOnlyOptions batch_only_options_of(const cli::TransferFields& fields) {
  handler_common::BatchOnlyOptions given;
  given.report_path = fields.report_path.has_value();
  given.report_failures_only = fields.report_failures_only;
  given.manifest_path = fields.manifest_path.has_value();
  given.no_manifest = fields.no_manifest;
  given.batch_concurrency = fields.batch_concurrency.has_value();
  given.list_concurrency = fields.list_concurrency.has_value();
  return given;
}

HandlerResult<UploadOptions> upload_options_of(const cli::TransferFields& fields) {
  return validate_object_write_options(fields.content_type, fields.storage_class, fields.acl, fields.meta);
}

HandlerResult<BatchPaths> resolve_batch_paths(const ZibRuntime& runtime, const cli::TransferFields& fields,
                                              std::string_view label) {
  auto report = resolve_batch_report_path(runtime.profile, fields.report_path, label, runtime.surface);
  if (!report) return Unexpected(std::move(report).error());
  auto manifest = resolve_manifest_path(runtime.profile, fields.manifest_path, fields.no_manifest, label,
                                        runtime.surface);
  if (!manifest) return Unexpected(std::move(manifest).error());
  return BatchPaths{std::move(*report), std::move(*manifest)};
}

// Everything the workers share for the length of one feed. The members are initialised in the
// order they are declared, and that order is needed: item takes the address of companions, batch
// is built from that item, and running starts with a callback that uses batch and record. The
// callback captures this, so a State must stay at one address; the feed holds it through a
// pointer.
struct ItemFeed::State {
  State(const PlannedBatch& from, ItemRecorder recorder)
      : companions(kPartialNaming),
        item(with_companions(from.item, companions)),
        batch{from.args, from.client, item, from.settings, from.concurrency},
        record(std::move(recorder)),
        running(from.concurrency, [this](FinishedItem done) {
          // Printing comes before recording so that the recorder sees a print failure as the
          // item's result. The result has been moved out of done by then, which is why the local
          // one is passed along with done.item.
          const TransferResult result = printed_result(batch.args, done);
          record(done.item, result);
        }) {
    // The pointer refers to the error inside the finished item, so it is valid only as long as
    // that item. A success is reported as null.
    running.watch_endpoint([](const FinishedItem& done) { return done.result ? nullptr : &done.result.error(); });
  }

  // Works on a copy, so the caller's settings stay without the pointer. The returned settings must
  // not outlive the companions they point to.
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

// Defined here because destroying the owned State needs its complete type, which exists only in
// this source file.
ItemFeed::~ItemFeed() = default;

bool ItemFeed::start(TransferItem item) {
  // This copy of the item must be made in its own statement, before the item is moved into the job
  // below. Were both lambdas written as arguments of one call, their order would be unspecified
  // and the failed row could be built from an emptied item.
  auto not_started = [item](const agent::CliError& reason) { return FinishedItem{item, Unexpected(reason)}; };
  // The job takes the bare State pointer, which holds because the run is destroyed before the
  // other members. It is mutable and moves its item out, so it can do its work only once.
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
  // Items are expanded from the compact list one at a time, just before they are started. The item
  // is moved away by the start and then replaced with a fresh one, so the cursor never fills a
  // moved-from object. The loop ends when the cursor runs out or the feed refuses a start.
  for (TransferItem item; cursor.next(item) && feed.start(std::move(item));) item = TransferItem{};
  // Reached after a refused start as well, so the items already started are finished before the
  // verdict is read.
  feed.finish();
  return feed.unreachable();
}

// Outside byte mode the bar moves by the same per-item length that new_batch_progress added to its
// total, so settings and checkpoint must be the ones used there. Items of 3 and 5 parts give a
// total of 8, reached in steps of 3 and 5. In byte mode only the byte count is reported from here.
void advance_batch_bar(BatchProgress& progress, const TransferItem& item,
                       const handler_common::TransferSettings& settings, bool checkpoint) {
  if (!byte_mode(settings)) {
    handler_common::progress_inc(progress.bar(), progress_length_for_size(item.size, settings, checkpoint));
  }
  progress.add_bytes(item.size);
}

BatchProgress new_batch_progress(agent::CommandSetKind surface, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path,
                                 const std::vector<TransferItem>& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show) {
  BatchProgressSetup setup;
  setup.command = std::string(label);
  setup.surface = surface;
  setup.source = std::string(source);
  setup.destination = std::string(destination);
  setup.report_path = report_path;
  setup.manifest_path = manifest_path;
  setup.items = items.size();
  // Both totals are needed up front, so the plan is walked once before any item runs.
  for (const auto& item : items) {
    setup.total_bytes += item.size;
    setup.total_parts += progress_length_for_size(item.size, settings, checkpoint);
  }
  setup.byte_mode = byte_mode(settings);
  setup.show = show;
  return BatchProgress(std::move(setup), handler_common::stderr_progress_target(false));
}

BatchProgress new_batch_progress(agent::CommandSetKind surface, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path, const CompactTransferItems& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show) {
  BatchProgressSetup setup;
  setup.command = std::string(label);
  setup.surface = surface;
  setup.source = std::string(source);
  setup.destination = std::string(destination);
  setup.report_path = report_path;
  setup.manifest_path = manifest_path;
  setup.items = items.size();
  setup.total_bytes = items.total_bytes();
  // The byte total is already kept by the compact list, but the part total depends on each item's
  // own size and cannot be worked out from the sum. The items are therefore expanded one by one
  // into a single reused item.
  auto cursor = items.cursor();
  TransferItem item;
  while (cursor.next(item)) setup.total_parts += progress_length_for_size(item.size, settings, checkpoint);
  setup.byte_mode = byte_mode(settings);
  setup.show = show;
  return BatchProgress(std::move(setup), handler_common::stderr_progress_target(false));
}

SourcePlanning source_planning(std::string_view label, const cli::TransferFields& fields,
                               const handler_common::TransferSettings& settings, bool force, bool destructive,
                               std::string_view confirm_target, bool list_echo) {
  SourcePlanning planning;
  planning.label = label;
  planning.source = fields.source;
  planning.destination = fields.destination;
  planning.include_parent = fields.include_parent;
  planning.list_mode = fields.recursive_list_mode;
  // The concurrency comes from the resolved settings, while the listing mode is taken from the
  // command's own fields.
  planning.list_concurrency = settings.list_concurrency;
  planning.include = fields.include;
  planning.exclude = fields.exclude;
  planning.force = force;
  planning.destructive = destructive;
  planning.confirm_target = confirm_target;
  planning.list_echo = list_echo;
  return planning;
}

// Collects the filtered plan of a whole source and returns it only if the traversal guard lets it
// pass. A remote source is planned through the hierarchical or the flat listing, a local one
// through a folder walk, and each of them writes through the same sink.
HandlerResult<CompactSource> plan_compact_source(const agent::GlobalArgs& args, const infra::ZibClient& client,
                                                 const SourcePlanning& planning) {
  const std::string label = std::string(planning.label);
  ScanSpinner spinner(args.run, planning.list_echo, label + " plan", planning.source,
                      handler_common::stderr_progress_target(args.no_color));
  CompactSource source;
  CompactPlanSink sink{planning, source, {}};
  HandlerResult<void> planned;
  if (is_remote_text(planning.source)) {
    auto uri = parse_zib_uri(planning.source, true);
    if (!uri) return Unexpected(std::move(uri).error());
    auto hierarchical = recursive_listing_is_hierarchical(args.run, client, uri->bucket, planning.list_mode);
    if (!hierarchical) return Unexpected(std::move(hierarchical).error());
    planned = *hierarchical ? plan_collected_listing(client, planning, sink) : plan_flat_listing(client, planning, sink);
  } else {
    planned = plan_local_walk(planning, sink);
  }
  if (!planned) {
    spinner.clear();
    return Unexpected(std::move(planned).error());
  }
  // The count covers the items kept by the filters: 10 found and 3 excluded shows 7. Links are not
  // included in it.
  spinner.finish(source.items.size(), "item(s)");
  // The guard runs once, after planning and before the plan is returned, so a refusal stops the
  // command with no item of this plan started. It is given the first risky item only, not a list
  // of them.
  if (auto guard = confirm_traversal_risk(args, planning.label, planning.force, planning.destructive,
                                          planning.confirm_target, sink.first_risky);
      !guard) {
    return Unexpected(std::move(guard).error());
  }
  return source;
}

std::vector<TransferItem> kept_by_filters(std::vector<TransferItem> items, const std::optional<std::string>& include,
                                          const std::optional<std::string>& exclude) {
  // Uses the same filter test as the compact plan and keeps the order of the remaining items.
  std::erase_if(items, [&](const TransferItem& item) {
    return !passes_include_exclude(item.relative_key, include, exclude);
  });
  return items;
}

// Gives 0 for an unknown size as well as for an empty object. A missing file, a source without a
// key, a failed head request and an absent length all end in 0, so the caller gets no error and
// cannot tell these cases apart.
std::uint64_t single_transfer_size(const infra::ZibClient& client, std::string_view source) {
  if (!is_remote_text(source)) {
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(std::filesystem::path(std::string(source)), error);
    // On failure file_size returns the largest unsigned value, so the error code has to be tested
    // before the size is used.
    return error ? 0 : size;
  }
  auto uri = parse_zib_uri(source, false);
  if (!uri || !uri->key) return 0;
  auto headers = transfer::head_object_headers(client, uri->bucket, *uri->key);
  if (!headers || !*headers) return 0;
  return transfer::head_content_length(**headers).value_or(0);
}

namespace {

// Hands over remote items as the listing produces them, one group for each level or page. Unlike
// the collected plan, a hierarchical listing is not sorted as a whole first.
HandlerResult<void> stream_remote_groups(const agent::RunContext& run, const infra::ZibClient& client,
                                         const StreamedSource& source,
                                         const SourceGroupSink& on_group) {
  auto uri = parse_zib_uri(source.source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  const std::string prefix = normalize_prefix(uri->key);
  auto parent = include_parent_prefix(source.source, source.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  auto hierarchical = recursive_listing_is_hierarchical(run, client, uri->bucket, source.list_mode);
  if (!hierarchical) return Unexpected(std::move(hierarchical).error());
  const auto listed_prefix = prefix.empty() ? std::nullopt : std::optional<std::string>(prefix);
  // Plans one batch of listed objects and passes it on with no links. There is no test for an
  // empty batch, so the receiver can be given a group without items. An error from the receiver is
  // returned to the listing.
  const auto hand_over = [&](const std::vector<ListedObject>& objects) -> infra::ClientResult<void> {
    auto items = plan_listed_transfers(uri->bucket, prefix, source.destination, *parent, objects);
    if (!items) return Unexpected(std::move(items).error());
    return on_group({std::move(*items), {}});
  };
  if (*hierarchical) {
    // Each level as it is listed. Only a folder marker can come back twice
    // (with the level above and with its own), so only markers are remembered.
    std::unordered_set<std::string> markers_seen;
    domain::WalkOptions options;
    options.list_concurrency = static_cast<std::size_t>(std::max<std::uint64_t>(1, source.list_concurrency));
    auto walked = domain::walk_objects_hierarchical(
        client, uri->bucket, listed_prefix, options, [&](domain::ScannedLevel& level) -> infra::ClientResult<void> {
          // The first "logs/" is inserted and kept; when it comes back with its own level the
          // insert fails and it is dropped. A key such as "logs/a.txt" fails the first test and is
          // never stored.
          std::erase_if(level.objects, [&](const ListedObject& object) {
            return object.key.ends_with('/') && !markers_seen.insert(object.key).second;
          });
          return hand_over(level.objects);
        });
    if (!walked) return Unexpected(std::move(walked).error());
    return {};
  }
  auto paged = domain::for_each_listing_page(client, uri->bucket, listed_prefix, std::nullopt,
                                             [&](domain::ListObjectsPage& page) { return hand_over(page.objects); });
  if (!paged) return Unexpected(std::move(paged).error());
  return {};
}

// Walks a local folder and hands over its files in groups of up to 1000, then the links with the
// last group. With 2,500 files the groups hold 1000, 1000 and 500.
HandlerResult<void> stream_local_groups(const StreamedSource& source, const SourceGroupSink& on_group) {
  constexpr std::size_t kGroupFiles = 1000;
  const std::filesystem::path root{std::string(source.source)};
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    return Unexpected(agent::CliError::validation("recursive source '" + std::string(source.source) +
                                                  "' must be a local directory or zib:// prefix"));
  }
  auto parent = include_parent_prefix(source.source, source.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  SourceItems group;
  std::vector<platform::LocalEntry> links;
  HandlerResult<void> streaming;
  // A folder's files start before any file of its subfolders.
  auto walked = handler_common::walk_sorted_files(
      root, [&](const std::filesystem::path& path, platform::LocalEntryKind kind) {
        if (platform::is_passed_over(kind)) {
          links.push_back({path, kind});
          return true;
        }
        auto item = derive_sync_destination(root, path, source.destination, *parent);
        if (!item) {
          streaming = Unexpected(std::move(item).error());
          return false;
        }
        group.items.push_back(std::move(*item));
        if (group.items.size() < kGroupFiles) return true;
        // The exchange hands the full group away and leaves an empty one to fill. A failing
        // receiver is remembered in streaming, and the false returned below stops the walk.
        streaming = on_group(std::exchange(group, SourceItems{}));
        return streaming.has_value();
      },
      handler_common::FolderOrder::FilesFirst);
  if (!walked) return Unexpected(agent::CliError::io(std::move(walked).error()));
  if (!streaming) return streaming;
  // Links are held back until the walk is over and are not filtered here. Their number does not
  // count toward the group size.
  for (const auto& link : links) {
    auto relative = local_relative_key(root, link.path, *parent);
    if (!relative) return Unexpected(std::move(relative).error());
    group.links.push_back({std::move(*relative), handler_common::path_to_text(link.path), link.kind});
  }
  // The last group is handed over even when it has no items, as with an empty folder or exactly
  // 2000 files. On success the receiver is therefore called at least once.
  return on_group(std::move(group));
}

}  // namespace

HandlerResult<void> stream_source_groups(const agent::RunContext& run, const infra::ZibClient& client,
                                         const StreamedSource& source,
                                         const SourceGroupSink& on_group) {
  // Only a remote source needs the run context and the client; a local walk uses neither.
  if (is_remote_text(source.source)) return stream_remote_groups(run, client, source, on_group);
  return stream_local_groups(source, on_group);
}

}  // namespace zib::jovzib::handler
