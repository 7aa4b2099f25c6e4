/*
 * Decides whether an object needs copying on the server, then copies it with one request or
 * through the resumable multipart runner. copy_object_remote passes its gates in order: region,
 * source HEAD, overwrite strategy, ETag, size. The headers of that one source HEAD feed each later
 * decision, and its ETag goes into each copy request, so a source replaced midway makes the copy
 * fail instead of mixing two versions. Errors return to the caller at the first failing step.
 */
#include "zib/src/handler/transfer/remote_copy.hpp"

#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/domain/core/headers_json.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/checkpoint/checkpoint_files.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/transfer/object_head.hpp"
#include "zib/src/handler/transfer/range_download.hpp"
#include "zib/src/handler/transfer/resumable_multipart.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

using agent::CliError;
using platform::Unexpected;

// Whether the destination stays (no-clobber: it exists; newer: it is at
// least as recent as the source).
HandlerResult<bool> destination_is_current(const infra::ZibClient& client, const CopyItem& item,
                                           const platform::HttpHeaders& source_head) {
  // Force never needs to know what the destination holds, so it saves the HEAD request.
  if (item.settings.overwrite == handler_common::OverwriteStrategy::Force) return false;
  auto head = head_object_headers(client, item.bucket, item.key);
  if (!head) return Unexpected(std::move(head).error());
  if (!*head) return false;
  if (item.settings.overwrite == handler_common::OverwriteStrategy::NoClobber) return true;
  const auto source_time = head_last_modified(source_head);
  const auto destination_time = head_last_modified(**head);
  // Without both times there is nothing to compare, and the object is copied rather than skipped.
  if (!source_time || !destination_time) return false;
  // Equal times count as current: source and destination both at 10:00 skip the copy, while a
  // source at 10:01 is copied.
  return *source_time <= *destination_time;
}

// Headers shared by both copy paths. The ETag condition is left out because single_copy adds it to
// its one request, while the multipart path puts it on each part through part_copy_headers.
HandlerResult<platform::HttpHeaders> copy_headers(const CopyItem& item) {
  platform::HttpHeaders headers = build_upload_headers(item.settings.options, true);
  auto source = copy_source_header_value(item.source_bucket, item.source_key, item.settings.command_set);
  if (!source) return Unexpected(std::move(source).error());
  headers.set("x-zib-copy-source", *source);
  // The destination HEAD was taken earlier, so another writer may have created the object since;
  // this condition has the service refuse the write in that case.
  if (item.settings.overwrite == handler_common::OverwriteStrategy::NoClobber) headers.set("if-none-match", "*");
  return headers;
}

HandlerResult<CopyResult> single_copy(const infra::ZibClient& client, const CopyItem& item, const std::string& etag) {
  auto headers = copy_headers(item);
  if (!headers) return Unexpected(std::move(headers).error());
  headers->set("x-zib-copy-source-if-match", etag);
  const auto target = copy_object_query(item.settings.command_set);
  auto copied = domain::execute_object_request(client, registry_command("cp copy"), target.method, item.bucket, item.key,
                                               target.query, *headers, std::nullopt);
  if (!copied) return Unexpected(std::move(copied).error());
  CopyResult result;
  result.response = std::move(*copied);
  return result;
}

// Runs inside the runner's concurrent tasks, so it reads only const inputs and builds its own
// headers and query. An error returned here cancels the parts that have not started yet.
HandlerResult<domain::CompletedPart> copy_one_part(const infra::ZibClient& client, const CopyItem& item,
                                                   const std::string& etag, const std::string& upload_id,
                                                   const handler_common::RangePart& range) {
  auto headers = part_copy_headers(item, etag, range);
  if (!headers) return Unexpected(std::move(headers).error());
  const auto command_set = item.settings.command_set;
  // This test must match the one in part_copy_headers: the range goes in the query for the
  // compatibility set and in a header otherwise. If the two disagreed, a part would name its range
  // twice or not at all.
  const QueryMap query = command_set == agent::CommandSetKind::Compatibility
                             ? build_upload_part_copy_query(upload_id, range.number, range.offset, range.length,
                                                            command_set)
                             : build_upload_part_query(upload_id, range.number, command_set);
  auto copied = domain::execute_object_request(client, registry_command("cp multipart upload-part-copy"), "PUT", item.bucket,
                                               item.key, query, *headers, std::nullopt);
  if (!copied) return Unexpected(std::move(copied).error());
  const nlohmann::json* data = copied->data();
  std::optional<std::string> part_etag;
  // The body is passed along with the headers as a second place for the ETag, but is looked at
  // only when the envelope has a headers entry.
  if (data != nullptr && data->contains("headers")) {
    std::optional<nlohmann::json> body;
    if (data->contains("body")) body = (*data)["body"];
    part_etag = copy_part_etag(domain::headers_of_json((*data)["headers"]), body);
  }
  // The completion request is built from the recorded parts, so a part without an ETag fails here
  // and is never recorded as done.
  if (!part_etag) return Unexpected(CliError::validation("UploadPartCopy response missing ETag"));
  return domain::CompletedPart{range.number, *part_etag, std::nullopt};
}

HandlerResult<CopyResult> multipart_copy(const infra::ZibClient& client, const CopyItem& item, const std::string& etag,
                                         std::uint64_t size, const platform::HttpHeaders& source_head) {
  auto headers = copy_headers(item);
  if (!headers) return Unexpected(std::move(headers).error());
  // These headers go to the request that creates the upload, which copies nothing itself; the
  // source is named on each part request instead.
  headers->remove("x-zib-copy-source");
  const std::optional<std::string> last_modified = source_head.get("last-modified");
  // The ETag enters both the identity and the fingerprint, so the checkpoint is described by the
  // source's version and not just its name. The last-modified value may be absent.
  MultipartJob job = multipart_job(client, item.settings, copy_checkpoint_identity(item.source, etag),
                                   SourceVersion{0, remote_copy_fingerprint(item.source, etag, last_modified)},
                                   item.bucket, item.key, size, *headers);
  // multipart_job leaves the labels, the mismatch text and the CRC source unset, and the runner
  // reads them, so they are filled in before the run starts.
  job.create_label = registry_command("cp multipart-copy create");
  job.complete_label = registry_command("cp multipart-copy complete");
  job.part_operation = "copy-part";
  job.mismatch_message = "checkpoint metadata does not match this remote copy; remove the checkpoint to restart";
  // The runner uses this CRC when the upload turns out to be gone, to tell whether the destination
  // already holds the source. Without it, a resumed run starts a new upload, and a completion
  // answered "not found" stays an error.
  if (const auto source_crc = response_crc64(source_head)) {
    job.source_crc64 = [crc = *source_crc]() -> HandlerResult<std::uint64_t> { return crc; };
  }
  // Capturing by reference works because the runner waits for all its part tasks before it
  // returns.
  auto done = run_resumable_multipart(client, job, [&](const std::string& upload_id, const auto& range) {
    return copy_one_part(client, item, etag, upload_id, range);
  });
  if (!done) return Unexpected(std::move(done).error());
  CopyResult result;
  result.multipart = true;
  // Counts this run's parts only: with 10 planned and 7 kept from the checkpoint, it is 3.
  result.parts_sent = done->parts_sent;
  result.response = std::move(done->response);
  return result;
}

HandlerResult<std::string> bucket_region(const infra::ZibClient& client, std::string_view bucket) {
  auto location = domain::get_bucket_location(client, bucket);
  if (!location) return Unexpected(std::move(location).error());
  const nlohmann::json* data = location->data();
  // An answer without a usable Region is not an error. Two buckets that both give "" compare as
  // equal and pass, while "" against a named region is refused.
  if (data == nullptr || !data->is_object()) return std::string();
  const auto region = data->find("Region");
  return region != data->end() && region->is_string() ? region->get<std::string>() : std::string();
}

}  // namespace

HandlerResult<void> check_same_region(const infra::ZibClient& client, std::string_view source_bucket,
                                      std::string_view destination_bucket, agent::CommandSetKind command_set) {
  if (source_bucket == destination_bucket) return {};
  auto source_region = bucket_region(client, source_bucket);
  if (!source_region) return Unexpected(std::move(source_region).error());
  auto destination_region = bucket_region(client, destination_bucket);
  if (!destination_region) return Unexpected(std::move(destination_region).error());
  if (*source_region == *destination_region) return {};
  return Unexpected(CliError::validation(
      display_command_label(registry_command("cp"), command_set) +
      " remote copy only supports buckets in the same region: source bucket '" +
      std::string(source_bucket) + "' is '" + *source_region + "', destination bucket '" +
      std::string(destination_bucket) + "' is '" + *destination_region +
      "'; automatic cross-region dual-client streaming is not supported, use explicit download+upload or "
      "cat|put instead"));
}

HandlerResult<platform::HttpHeaders> part_copy_headers(const CopyItem& item, std::string_view etag,
                                                       const handler_common::RangePart& range) {
  auto source = copy_source_header_value(item.source_bucket, item.source_key, item.settings.command_set);
  if (!source) return Unexpected(std::move(source).error());
  platform::HttpHeaders headers{{"x-zib-copy-source", *source}, {"x-zib-copy-source-if-match", std::string(etag)}};
  if (item.settings.command_set != agent::CommandSetKind::Compatibility) {
    // A second part of 20 MiB has offset 20971520 and length 20971520, which gives
    // "bytes=20971520-41943039".
    headers.set("x-zib-copy-source-range", range_header_value(range.offset, range.length));
  }
  return headers;
}

HandlerResult<CopyResult> copy_object_remote(const infra::ZibClient& client, const CopyItem& item) {
  // Comes first, so a refused pair of buckets costs no object request.
  if (auto same = check_same_region(client, item.source_bucket, item.bucket, item.settings.command_set); !same) {
    return Unexpected(std::move(same).error());
  }
  auto head = head_object_headers(client, item.source_bucket, item.source_key);
  if (!head) return Unexpected(std::move(head).error());
  if (!*head) return Unexpected(CliError::not_found("source '" + item.source + "' does not exist"));
  // Refers into head, which must therefore stay alive and unmoved until the copy returns.
  const platform::HttpHeaders& source_head = **head;
  // Runs before the ETag and size checks, so a destination that stays is reported as skipped even
  // when the source HEAD lacks an ETag.
  auto current = destination_is_current(client, item, source_head);
  if (!current) return Unexpected(std::move(current).error());
  if (*current) {
    CopyResult skipped;
    skipped.skipped = true;
    return skipped;
  }
  const std::optional<std::string> etag = source_head.get("etag");
  if (!etag) {
    return Unexpected(CliError::validation("source '" + item.source +
                                           "' HEAD response did not include ETag; cannot copy with "
                                           "copy-source-if-match guard"));
  }
  const auto read_size = read_head_size(source_head, item.source);
  if (!read_size) return Unexpected(read_size.error());
  const std::optional<std::uint64_t> size = *read_size;
  // An unknown or zero size takes the single request, since an empty object has no byte range to
  // split. With checkpoints on and a threshold of 100 MiB, an object of exactly 100 MiB goes
  // multipart; with them off, only a size strictly above kSingleRequestLimit does.
  const bool multipart = size && *size > 0 &&
                         (*size > kSingleRequestLimit || (item.settings.checkpoint && *size >= item.settings.checkpoint_threshold));
  if (multipart) return multipart_copy(client, item, *etag, *size, source_head);
  return single_copy(client, item, *etag);
}

}  // namespace zib::jovzib::handler::transfer
