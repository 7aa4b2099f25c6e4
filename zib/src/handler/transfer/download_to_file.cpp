/*
 * Turns one HEAD answer into a skip, a single streamed GET or a set of ranged GETs, and puts the
 * bytes at the destination path. The facts of the HEAD are gathered once, and the later steps lean
 * on them: the overwrite decision, the if-match value, the choice of path, and the length and
 * CRC64 checks. The overwrite decision comes before any folder is made, and the parent folder is
 * opened before either path runs, since both work through its handle. The whole-object path stacks
 * a size guard and a progress bar on the file's sink, while the ranged path fills in a job for the
 * shared range runner.
 */
#include "zib/src/handler/transfer/download_to_file.hpp"

#include <algorithm>
#include <memory>
#include <system_error>

#include "handler_common/announced_size.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/io/io_error.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/transfer_batch/download_files.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/transfer/object_head.hpp"
#include "zib/src/handler/transfer/range_download.hpp"
#include "zib/src/handler/transfer/resumable_multipart.hpp"
#include "zib/src/handler/transfer/streamed_file.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;
using handler_common::RangePart;

// What the HEAD said about the object. An empty size or crc64 turns off the check that needs it,
// and an empty size also rules out the ranged path.
struct HeadFacts {
  platform::HttpHeaders headers;
  std::optional<std::uint64_t> size;
  std::optional<std::uint64_t> crc64;
  std::optional<std::string> etag;
};

HandlerResult<HeadFacts> head_object(const infra::ZibClient& client, const DownloadItem& item) {
  auto headers = head_object_headers(client, item.bucket, item.key);
  if (!headers) return Unexpected(std::move(headers).error());
  // An empty optional stands for a 404 answer, which head_object_headers does not count as a
  // failure but a download source must.
  if (!*headers) return Unexpected(CliError::not_found("source '" + item.source + "' does not exist"));
  HeadFacts facts;
  facts.headers = std::move(**headers);
  // A missing or unreadable Content-Length leaves the size empty and the download goes on; only a
  // number that no file can have stops it here.
  auto size = read_head_size(facts.headers, item.source);
  if (!size) return Unexpected(std::move(size).error());
  facts.size = *size;
  facts.crc64 = response_crc64(facts.headers);
  facts.etag = facts.headers.get("etag");
  return facts;
}

CliError crc_mismatch(std::string_view prefix, std::uint64_t local, std::uint64_t remote) {
  return CliError::transfer_failed(std::string(prefix) + "local=" + std::to_string(local) +
                                   ", remote=" + std::to_string(remote));
}

// One attempt's sink, refusing the body once it passes the size the HEAD
// announced; the refusal is kept in `overrun` for the caller to report.
infra::ResponseSink held_to_size(infra::ResponseSink sink, std::optional<std::uint64_t> size, std::string label,
                                 std::optional<CliError>& overrun) {
  if (!size) return sink;
  // The count sits behind a shared pointer so that copies of the returned callable go on adding to
  // one total. `overrun` is held by reference and must outlive the sink; download_whole keeps it
  // in its own frame for the whole exchange.
  auto received = std::make_shared<std::uint64_t>(0);
  return [sink = std::move(sink), size = *size, label = std::move(label), received,
          &overrun](std::string_view chunk) -> platform::Expected<void, std::string> {
    *received += chunk.size();
    // The chunk is counted before it is passed on, so bytes beyond the limit do not reach the
    // file. With a size of 10 and chunks of 6 and 5, the first is written, and the second brings
    // the count to 11 and is refused whole.
    if (auto within = handler_common::within_announced_size(*received, size, label); !within) {
      overrun = within.error();
      return Unexpected(*within.error().text());
    }
    return sink(chunk);
  };
}

// One attempt's sink that also puts the bar at the bytes this attempt has
// taken: a retry starts again from nothing, and so does the bar.
infra::ResponseSink sink_shown_on(infra::ResponseSink sink, handler_common::ProgressHandle bar) {
  if (!bar) return sink;
  bar->set_position(0);
  auto taken = std::make_shared<std::uint64_t>(0);
  return [sink = std::move(sink), bar = std::move(bar),
          taken](std::string_view chunk) -> platform::Expected<void, std::string> {
    auto written = sink(chunk);
    // A chunk the inner sink refused leaves the bar where it was, so the bar shows only bytes that
    // were taken.
    if (!written) return written;
    *taken += chunk.size();
    bar->set_position(*taken);
    return written;
  };
}

HandlerResult<DownloadResult> download_whole(const infra::ZibClient& client, const DownloadItem& item,
                                             const HeadFacts& facts, const platform::FolderHandle& folder) {
  auto companion = item.companions != nullptr
                       ? handler_common::DownloadTempFile::create(item.destination, *item.companions, folder)
                       : handler_common::DownloadTempFile::create(item.destination, kPartialNaming, folder);
  if (!companion) return Unexpected(std::move(companion).error());
  StreamedFile file(std::move(companion).value());
  domain::ReplayableObjectBytesRequest request;
  request.method = "GET";
  request.bucket = item.bucket;
  request.key = item.key;
  // Dereferenced without a test because download_object_to_file turns away a HEAD without an ETag
  // before it picks a path.
  request.headers = {{"if-match", *facts.etag}};

  DownloadResult result;
  domain::ResponseConsumer<std::uint64_t> consumer;
  std::optional<CliError> overrun;
  // The chain is built anew for each attempt, so the counts of a failed attempt do not carry over
  // into the next. The size guard sits inside the bar's layer, which is why a refused chunk is not
  // shown as progress.
  consumer.sink_for_attempt = [&](std::uint32_t) {
    return sink_shown_on(held_to_size(file.restart_sink(), facts.size, item.source, overrun), item.progress);
  };
  consumer.consume = [&](infra::ZibResponse response) -> HandlerResult<std::uint64_t> {
    // Status and headers are copied out first, because check_response takes the response by move.
    result.status_code = static_cast<std::uint16_t>(response.status);
    result.headers = domain::extract_headers(response.headers);
    auto checked = client.check_response(std::move(response));
    // The status is judged before the file is, so an error answer is reported as itself and not as
    // a wrong length or checksum.
    if (!checked) return Unexpected(std::move(checked).error());
    auto written = file.finish();
    if (!written) return Unexpected(std::move(written).error());
    // The guard in the sink stops only a body that is too long. If 100 bytes were announced and 90
    // arrived, each chunk passed the guard and the gap shows only here.
    if (facts.size && *facts.size != *written) {
      return Unexpected(CliError::transfer_failed("download length mismatch: expected=" +
                                                  std::to_string(*facts.size) + ", actual=" + std::to_string(*written)));
    }
    if (facts.crc64 && *facts.crc64 != file.crc64()) {
      return Unexpected(crc_mismatch("download CRC64 mismatch: ", file.crc64(), *facts.crc64));
    }
    return *written;
  };
  auto written = domain::send_object_request_with_consumer<std::uint64_t>(client, request, consumer);
  // The companion file goes with `file` on every failure, the final
  // rename's included; it is moved into place in one step on success. A
  // body the disk could not take stopped the exchange: the reason is the
  // write's, not the exchange's.
  if (!written) {
    // Asked first, since a refused chunk also fails the exchange, and the error kept here is the
    // full one from the size check rather than just its text.
    if (overrun) return Unexpected(std::move(*overrun));
    if (file.write_failure()) return Unexpected(*file.write_failure());
    return Unexpected(std::move(written).error());
  }
  auto moved = file.commit();
  if (!moved) return Unexpected(std::move(moved).error());
  result.bytes_written = *written;
  return result;
}

HandlerResult<DownloadResult> download_ranged(const infra::ZibClient& client, const DownloadItem& item,
                                              const HeadFacts& facts, const platform::FolderHandle& folder) {
  // The ranged path is chosen only for a known size above zero, so this needs no test of its own.
  const std::uint64_t size = *facts.size;
  const fs::path base = ranged_download_base(item.destination, item.source, *facts.etag, size);
  handler_common::RangedDownloadJob job;
  // The naming callback holds `base` by reference, so `base` has to stay alive until the run below
  // has ended.
  job.files = {handler_common::range_data_path(base),
               [&base](std::uint32_t number) { return ranged_download_part_path(base, number); }};
  job.destination = item.destination;
  job.folder = folder;
  job.size = size;
  job.concurrency = item.multipart_concurrency;
  job.crc64 = facts.crc64;
  job.label = item.source;
  job.crc_mismatch_prefix = "download CRC64 mismatch for '" + item.source + "': ";
  job.crc_retries = client.max_retry_count();
  // The bar starts at what is already on disk.
  job.on_round = [&item](std::uint64_t held) { handler_common::progress_set_position(item.progress, held); };
  job.on_kept = [&item](const fs::path& data, std::uint64_t held) {
    // Ctrl-C has its own line, which says what a rerun does.
    if (platform::shutdown_requested() || item.notes == nullptr) return;
    *item.notes << "note: " << held << " bytes of '" << handler_common::warning_text(item.source)
                << "' already downloaded are kept in " << handler_common::warning_text(data.string())
                << " for the same command to resume; to give up instead, delete it and the "
                << handler_common::warning_text(data.stem().string()) << ".range-* files beside it\n"
                << std::flush;
  };
  // A size the destination cannot hold is refused before its plan is made.
  if (auto room = handler_common::check_room_for_ranged_download(job); !room) return Unexpected(std::move(room).error());
  // A range size set on the item wins over the size ladder.
  const auto plan = handler_common::plan_range_parts(size, item.range_size.value_or(download_range_size(size)));
  auto fetched = handler_common::run_ranged_download(
      job, plan, [&](const RangePart& part, handler_common::RangeWriter& writer) {
        auto fetched =
            download_range_part(client, {item.bucket, item.key, *facts.etag, part.offset, part.length}, writer);
        // The bar grows by a whole range, and only once that range has been fetched; a failed
        // range adds nothing.
        if (fetched) handler_common::progress_inc(item.progress, part.length);
        return fetched;
      });
  if (!fetched) return Unexpected(std::move(fetched).error());

  DownloadResult result;
  result.ranged = true;
  result.bytes_written = size;
  result.range_parts = static_cast<std::uint32_t>(plan.size());
  // Capped at the number of parts, so that range_parts minus ranges_fetched, the reused ranges,
  // cannot wrap below zero: a count of 7 for 5 parts is reported as 5.
  result.ranges_fetched = std::min<std::uint32_t>(*fetched, result.range_parts);
  return result;
}

}  // namespace

std::uint64_t download_range_size(std::uint64_t size) { return transfer_part_size(size); }

fs::path ranged_download_base(const fs::path& destination, std::string_view source, std::string_view etag,
                              std::uint64_t size) {
  // The shared base name hashes one text field: the source and the ETag
  // joined by a byte that neither can hold in a header or a URI.
  std::string identity(source);
  // Without a separator, source "a" with ETag "bc" and source "ab" with ETag "c" would give the
  // same text and so share a base name.
  identity.push_back('\xff');
  identity.append(etag);
  return handler_common::range_base_path(destination, identity, size, ".zib-range-");
}

HandlerResult<DownloadResult> download_object_to_file(const infra::ZibClient& client, const DownloadItem& item) {
  auto facts = head_object(client, item);
  if (!facts) return Unexpected(std::move(facts).error());
  auto current = local_file_is_current(item.destination, &facts->headers, item.overwrite);
  if (!current) return Unexpected(std::move(current).error());
  // A current file ends the work before any folder is created, and also before the ETag is
  // required.
  if (*current) {
    DownloadResult skipped;
    skipped.skipped = true;
    return skipped;
  }

  // Within a tree, the destination's folder comes back open: the files are
  // made relative to it, so a folder swapped for a link meanwhile cannot
  // carry them out of the tree.
  auto folder = create_parent_folders(item.destination, item.within);
  if (!folder) return Unexpected(std::move(folder).error());
  if (!facts->etag) {
    return Unexpected(CliError::validation("source '" + item.source +
                                           "' HEAD response did not include ETag; cannot download with if-match guard"));
  }
  // An unknown size goes the whole-object way. Zero is ruled out by itself because a threshold of
  // 0 would otherwise send an empty object to the ranged path. With a threshold of 100, an object
  // of 100 bytes is ranged and one of 99 is not.
  const bool ranged = item.checkpoint && facts->size && *facts->size > 0 &&
                      *facts->size >= item.checkpoint_threshold;
  return ranged ? download_ranged(client, item, *facts, *folder) : download_whole(client, item, *facts, *folder);
}

}  // namespace zib::jovzib::handler::transfer
