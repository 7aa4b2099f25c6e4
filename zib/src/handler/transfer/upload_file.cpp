#include "zib/src/handler/transfer/upload_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <vector>

#include "handler_common/range_parts.hpp"
#include "platform/concurrency/bounded_task_group.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/io/io_error.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/multipart/part_pager.hpp"
#include "zib/src/handler/common/checkpoint_files.hpp"
#include "zib/src/handler/common/config_binary_kind.hpp"
#include "zib/src/handler/common/request_builders.hpp"
#include "zib/src/handler/transfer/file_body.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

CliError io_failure(int error, const std::string& what) {
  return CliError::io(platform::io_error_from_errno(error, what));
}

HandlerResult<std::uint64_t> local_file_size(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return Unexpected(io_failure(error.value(), "stat " + path.string()));
  return size;
}

// Whether the destination object stays (no-clobber: it exists; newer: it
// is at least as recent as the local file).
HandlerResult<bool> destination_is_current(const infra::ZibClient& client, const UploadItem& item) {
  if (item.overwrite == handler_common::OverwriteStrategy::Force) return false;
  auto answer = domain::send_object_request(client, "HEAD", item.bucket, item.key, {}, {}, std::nullopt);
  if (!answer) return Unexpected(std::move(answer).error());
  if (answer->status == 404) return false;
  auto checked = client.check_response(std::move(*answer));
  if (!checked) return Unexpected(std::move(checked).error());
  if (item.overwrite == handler_common::OverwriteStrategy::NoClobber) return true;
  const auto remote = head_last_modified(domain::extract_headers(checked->headers));
  if (!remote) return false;
  std::error_code error;
  const auto local = fs::last_write_time(item.source, error);
  if (error) return Unexpected(io_failure(error.value(), "stat " + item.source));
  const auto local_system = std::chrono::file_clock::to_sys(local);
  return *remote >= local_system;
}

HeaderMap write_headers(const UploadItem& item) {
  HeaderMap headers = build_upload_headers(item.options, false);
  if (item.overwrite == handler_common::OverwriteStrategy::NoClobber) headers["if-none-match"] = "*";
  return headers;
}

HandlerResult<UploadResult> put_whole_file(const infra::ZibClient& client, const UploadItem& item,
                                           std::uint64_t size) {
  auto hash = file_range_sha256(item.source, 0, std::nullopt);
  if (!hash) return Unexpected(std::move(hash).error());
  domain::ReplayableObjectRequest request{"jov-zib cp upload", "PUT", item.bucket, item.key, {}, write_headers(item),
                                          *hash};
  request.headers["content-length"] = std::to_string(size);
  auto sent = domain::execute_object_replayable_streaming_request(client, request,
                                                                  file_range_body(item.source, 0, size));
  if (!sent) return Unexpected(std::move(sent).error());
  UploadResult result;
  result.response = std::move(*sent);
  return result;
}

struct PartOutcome {
  domain::CompletedPart part;
};

HandlerResult<domain::CompletedPart> upload_one_part(const infra::ZibClient& client, const UploadItem& item,
                                                     const std::string& upload_id,
                                                     const handler_common::RangePart& range) {
  auto hash = file_range_sha256(item.source, range.offset, range.length);
  if (!hash) return Unexpected(std::move(hash).error());
  domain::ReplayableObjectRequest request{"jov-zib cp multipart upload-part", "PUT", item.bucket, item.key,
                                          build_upload_part_query(upload_id, range.number, config_binary_kind()),
                                          {{"content-length", std::to_string(range.length)}}, *hash};
  auto sent = domain::execute_object_replayable_streaming_request(
      client, request, file_range_body(item.source, range.offset, range.length));
  if (!sent) return Unexpected(std::move(sent).error());
  const nlohmann::json* data = sent->data();
  if (data == nullptr || !data->contains("headers")) {
    return Unexpected(CliError::validation("UploadPart missing response data"));
  }
  const auto headers = (*data)["headers"].get<HeaderMap>();
  auto etag = response_etag(headers);
  if (!etag) return Unexpected(CliError::validation("UploadPart response missing ETag"));
  return domain::CompletedPart{range.number, *etag, std::nullopt};
}

// Sends the parts not yet recorded, at most `multipart_concurrency` at a
// time; every finished part is recorded and the checkpoint saved at once.
HandlerResult<std::uint32_t> send_missing_parts(const infra::ZibClient& client, const UploadItem& item,
                                                const fs::path& checkpoint_path, domain::Checkpoint& checkpoint) {
  std::vector<handler_common::RangePart> missing;
  for (const auto& range : handler_common::plan_range_parts(checkpoint.file_size, checkpoint.part_size)) {
    const bool done = std::any_of(checkpoint.completed_parts.begin(), checkpoint.completed_parts.end(),
                                  [&](const domain::CompletedPart& part) { return part.part_number == range.number; });
    if (!done) missing.push_back(range);
  }
  std::mutex mutex;
  std::optional<CliError> first_failure;
  std::uint32_t sent = 0;
  {
    platform::BoundedTaskGroup<bool> group(item.multipart_concurrency);
    for (const auto& range : missing) {
      group.spawn([&, range](const platform::CancellationToken& token) {
        if (token.is_cancelled()) return false;
        auto part = upload_one_part(client, item, *checkpoint.upload_id, range);
        const std::lock_guard lock(mutex);
        if (first_failure) return false;
        if (part) {
          checkpoint.completed_parts.push_back(std::move(*part));
          std::stable_sort(checkpoint.completed_parts.begin(), checkpoint.completed_parts.end(),
                           [](const auto& a, const auto& b) { return a.part_number < b.part_number; });
          auto saved = save_checkpoint_atomic(checkpoint_path, checkpoint);
          if (saved) {
            ++sent;
            return true;
          }
          first_failure = std::move(saved).error();
        } else {
          first_failure = std::move(part).error();
        }
        token.cancel();
        return false;
      });
    }
    group.wait_all();
  }
  if (first_failure) return Unexpected(std::move(*first_failure));
  return sent;
}

HandlerResult<std::string> create_multipart_upload(const infra::ZibClient& client, const UploadItem& item) {
  auto created = domain::execute_object_request(client, "jov-zib cp multipart create", "POST", item.bucket, item.key,
                                                {{"uploads", ""}}, write_headers(item), std::nullopt);
  if (!created) return Unexpected(std::move(created).error());
  const nlohmann::json* data = created->data();
  std::optional<std::string> id;
  if (data != nullptr && data->contains("body")) id = extract_upload_id((*data)["body"]);
  if (!id) return Unexpected(CliError::validation("CreateMultipartUpload response did not include UploadId"));
  return *id;
}

HandlerResult<UploadResult> multipart_upload(const infra::ZibClient& client, const UploadItem& item) {
  auto size = local_file_size(item.source);
  if (!size) return Unexpected(std::move(size).error());
  auto mtime = file_mtime_nanos(item.source);
  if (!mtime) return Unexpected(std::move(mtime).error());
  const std::uint64_t part_size = item.part_size.value_or(upload_part_size(*size));
  const CheckpointTask task{item.source, item.bucket, item.key, *size, *mtime, part_size,
                            upload_options_fingerprint(item.options), item.profile, client.service_endpoint()};
  auto path = upload_checkpoint_path(item.checkpoint_dir, config_binary_kind(), task);
  if (!path) return Unexpected(std::move(path).error());
  auto lock = acquire_checkpoint_lock(*path);
  if (!lock) return Unexpected(std::move(lock).error());
  auto loaded = load_checkpoint(*path);
  if (!loaded) return Unexpected(std::move(loaded).error());
  domain::Checkpoint checkpoint;
  if (*loaded) {
    checkpoint = std::move(**loaded);
    if (checkpoint.file_size != *size || checkpoint.part_size != part_size) {
      return Unexpected(
          CliError::validation("checkpoint metadata does not match the local file; remove the checkpoint to restart"));
    }
  } else {
    checkpoint = domain::Checkpoint{item.bucket, item.key, item.source, *size, part_size, std::nullopt, {}};
  }
  if (!checkpoint.upload_id) {
    auto id = create_multipart_upload(client, item);
    if (!id) return Unexpected(std::move(id).error());
    checkpoint.upload_id = *id;
    if (auto saved = save_checkpoint_atomic(*path, checkpoint); !saved) return Unexpected(std::move(saved).error());
  }
  // Keep only the recorded parts the service still holds.
  auto held = domain::list_all_parts(client, item.bucket, item.key, *checkpoint.upload_id);
  if (!held) return Unexpected(std::move(held).error());
  std::erase_if(checkpoint.completed_parts,
                [&](const domain::CompletedPart& part) { return !held->contains(part.part_number); });
  if (auto saved = save_checkpoint_atomic(*path, checkpoint); !saved) return Unexpected(std::move(saved).error());

  auto sent = send_missing_parts(client, item, *path, checkpoint);
  if (!sent) return Unexpected(std::move(sent).error());

  auto complete = build_complete_multipart_request(*checkpoint.upload_id, checkpoint.completed_parts,
                                                   config_binary_kind());
  if (!complete) return Unexpected(std::move(complete).error());
  auto completed = domain::execute_object_request(client, "jov-zib cp multipart complete", "POST", item.bucket,
                                                  item.key, complete->query, complete->headers, complete->body);
  if (!completed) return Unexpected(std::move(completed).error());
  std::error_code error;
  fs::remove(*path, error);
  if (error) return Unexpected(io_failure(error.value(), "remove " + path->string()));

  UploadResult result;
  result.multipart = true;
  result.parts_sent = *sent;
  result.response = std::move(*completed);
  return result;
}

}  // namespace

std::uint64_t upload_part_size(std::uint64_t size) {
  if (size <= 5 * kGiB) return 20 * kMiB;
  if (size < 10 * kGiB) return 50 * kMiB;
  return 100 * kMiB;
}

bool upload_is_multipart(std::uint64_t size, bool checkpoint, std::uint64_t threshold) {
  if (size > 5 * kGiB) return true;
  return checkpoint && size > 0 && size >= threshold;
}

HandlerResult<std::string> file_range_sha256(const fs::path& path, std::uint64_t offset,
                                             std::optional<std::uint64_t> length) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Unexpected(io_failure(errno, "open " + path.string()));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
  if (offset > 0 && fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
    return Unexpected(io_failure(errno, "seek " + path.string()));
  }
  platform::Sha256Hasher hasher;
  std::vector<char> buffer(kMiB);
  std::uint64_t left = length.value_or(UINT64_MAX);
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
    const std::size_t got = std::fread(buffer.data(), 1, want, file);
    if (got == 0) {
      if (std::ferror(file)) return Unexpected(io_failure(errno ? errno : EIO, "read " + path.string()));
      break;
    }
    hasher.update(std::string_view(buffer.data(), got));
    left -= got;
  }
  return hasher.finish_hex();
}

HandlerResult<UploadResult> upload_local_file(const infra::ZibClient& client, const UploadItem& item) {
  auto size = local_file_size(item.source);
  if (!size) return Unexpected(std::move(size).error());
  auto current = destination_is_current(client, item);
  if (!current) return Unexpected(std::move(current).error());
  if (*current) {
    UploadResult skipped;
    skipped.skipped = true;
    return skipped;
  }
  if (upload_is_multipart(*size, item.checkpoint, item.checkpoint_threshold)) return multipart_upload(client, item);
  return put_whole_file(client, item, *size);
}

}  // namespace zib::jovzib::handler::transfer
