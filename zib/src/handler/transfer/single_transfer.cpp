/*
 * Carries out one transfer item. The texts of the two ends pick a route, and the route's runner
 * parses the remote ends, fills the request of the matching transfer function and folds its result
 * into an ItemOutcome. Remote routes report through the outcome's response, a local copy through
 * its local field, and a marker folder through both. A runner returns at the first error it meets,
 * so later steps do not start after a failed one.
 */
#include "zib/src/handler/transfer/single_transfer.hpp"

#include "zib/src/domain/core/headers_json.hpp"
#include "zib/src/handler/transfer_batch/download_files.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/transfer/download_to_file.hpp"
#include "zib/src/handler/transfer/remote_copy.hpp"
#include "zib/src/handler/transfer/upload_file.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

using platform::Unexpected;

// Parses an end that has to name one object. The runners dereference the key without testing it,
// so they depend on the parse refusing a URI that has none.
HandlerResult<ZibUri> object_uri(std::string_view text) {
  auto uri = parse_zib_uri(text, false);
  if (!uri) return Unexpected(std::move(uri).error());
  return uri;
}

// Takes the result by value and moves the response out of it, so a caller that needs another field
// has to read it before handing the result over.
template <typename Result>
ItemOutcome outcome_of(Result result) {
  ItemOutcome outcome;
  outcome.skipped = result.skipped;
  outcome.response = std::move(result.response);
  return outcome;
}

// A directory marker's item makes its local folder; nothing is fetched.
// Its envelope goes back with the outcome, for the batch to print under
// --verbose like any other item's.
HandlerResult<ItemOutcome> make_marker_folder(const agent::GlobalArgs& args, const TransferItemSettings& settings,
                                              std::string_view source, std::string_view destination) {
  DownloadContext context;
  context.in_batch = true;
  // Without a root in the settings the context's bound stays unset.
  if (settings.local_root) context.within = std::filesystem::path(*settings.local_root);
  // A copy, because the caller's own verbose setting must survive for the printing of the returned
  // envelope; only this call is kept from printing it.
  agent::GlobalArgs unprinted = args;
  unprinted.verbose = false;
  const std::filesystem::path folder{std::string(destination)};
  auto made = make_local_directory(unprinted, source, folder, context, run_output_target(unprinted.run));
  if (!made) return Unexpected(std::move(made).error());
  ItemOutcome outcome;
  outcome.local = std::move(*made);
  outcome.response = local_directory_envelope(source, folder);
  return outcome;
}

// The record of a finished download: one GET gives its status, headers and
// bytes; a ranged one its bytes and number of ranges.
agent::Envelope download_envelope(std::string_view source, std::string_view destination,
                                  const DownloadResult& done) {
  nlohmann::json record = {{"source", source}, {"destination", destination}, {"bytes_written", done.bytes_written}};
  if (done.ranged) {
    record["range_parts"] = done.range_parts;
  } else {
    // An unknown status is left out of the record, not written as null, so a reader has to test
    // for the field.
    if (done.status_code) record["status_code"] = *done.status_code;
    record["headers"] = domain::headers_json(done.headers);
  }
  return agent::Envelope::success(registry_command("cp download"), std::move(record));
}

HandlerResult<ItemOutcome> run_download(const infra::ZibClient& client, const agent::GlobalArgs& args,
                                        const TransferItemSettings& settings, std::string_view source,
                                        std::string_view destination) {
  auto uri = object_uri(source);
  if (!uri) return Unexpected(std::move(uri).error());
  // This test comes before the item is built: a key such as photos/ would otherwise be downloaded
  // as a file to a path that is meant to be a folder.
  if (uri->key->ends_with('/')) return make_marker_folder(args, settings, source, destination);
  DownloadItem item;
  item.source = std::string(source);
  item.bucket = uri->bucket;
  item.key = *uri->key;
  item.destination = std::string(destination);
  item.overwrite = settings.overwrite;
  item.checkpoint = settings.checkpoint;
  item.checkpoint_threshold = settings.checkpoint_threshold;
  item.multipart_concurrency = settings.multipart_concurrency;
  // The setting that sizes an upload's parts sizes a download's ranges here.
  item.range_size = settings.part_size;
  if (settings.local_root) item.within = *settings.local_root;
  item.progress = settings.progress;
  item.companions = settings.companions;
  // A borrowed pointer: the run's error stream has to stay alive until the download returns.
  item.notes = &agent::error_stream(args.run);
  auto done = download_object_to_file(client, item);
  if (!done) return Unexpected(std::move(done).error());
  ItemOutcome outcome;
  outcome.skipped = done->skipped;
  // A skipped download has nothing to record, so response stays empty and callers must test it
  // before use.
  if (!done->skipped) outcome.response = download_envelope(source, destination, *done);
  return outcome;
}

HandlerResult<ItemOutcome> run_upload(const infra::ZibClient& client, const TransferItemSettings& settings,
                                      std::string_view source, std::string_view destination) {
  auto uri = object_uri(destination);
  if (!uri) return Unexpected(std::move(uri).error());
  UploadItem item{std::string(source), uri->bucket, *uri->key, settings};
  auto done = upload_local_file(client, item);
  if (!done) return Unexpected(std::move(done).error());
  // Copied out first, since the next line moves the whole result away.
  const auto sent_file = done->sent_file;
  ItemOutcome outcome = outcome_of(std::move(*done));
  outcome.sent_file = sent_file;
  return outcome;
}

HandlerResult<ItemOutcome> run_copy(const infra::ZibClient& client, const TransferItemSettings& settings,
                                    std::string_view source, std::string_view destination) {
  // Both ends are parsed before the copy is asked for, so a malformed destination fails without
  // any request.
  auto from = object_uri(source);
  if (!from) return Unexpected(std::move(from).error());
  auto to = object_uri(destination);
  if (!to) return Unexpected(std::move(to).error());
  CopyItem item{std::string(source), from->bucket, *from->key, to->bucket, *to->key, settings};
  auto done = copy_object_remote(client, item);
  if (!done) return Unexpected(std::move(done).error());
  return outcome_of(std::move(*done));
}

}  // namespace

TransferRoute single_transfer_route(std::string_view source, std::string_view destination) {
  if (is_remote_text(source)) return is_remote_text(destination) ? TransferRoute::RemoteCopy : TransferRoute::Download;
  return is_remote_text(destination) ? TransferRoute::Upload : TransferRoute::LocalCopy;
}

HandlerResult<ItemOutcome> execute_single_transfer(const infra::ZibClient& client, const agent::GlobalArgs& args,
                                                   const TransferItemSettings& settings, std::string_view source,
                                                   std::string_view destination) {
  // The local copy breaks out to the code below the switch. A route added later without a case of
  // its own would end up there too, and be treated as a copy between local paths.
  switch (single_transfer_route(source, destination)) {
    case TransferRoute::RemoteCopy: return run_copy(client, settings, source, destination);
    case TransferRoute::Download: return run_download(client, args, settings, source, destination);
    case TransferRoute::Upload: return run_upload(client, settings, source, destination);
    case TransferRoute::LocalCopy: break;
  }
  LocalCopyOptions options;
  options.overwrite = settings.overwrite;
  options.no_output = true;
  if (settings.local_root) options.within = *settings.local_root;
  auto copied = copy_local_file(args, std::string(source), std::string(destination), options,
                                run_output_target(args.run));
  if (!copied) return Unexpected(std::move(copied).error());
  ItemOutcome outcome;
  // Read before the next line moves the copy's outcome into the local field; response stays empty
  // on this route.
  outcome.skipped = copied->skipped;
  outcome.local = std::move(*copied);
  return outcome;
}

}  // namespace zib::jovzib::handler::transfer
