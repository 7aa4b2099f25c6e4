// put: standard input stored as one object. Input shorter than the
// multipart threshold goes as one PUT; otherwise a multipart upload whose
// parts, each the threshold in size, are read and sent one at a time, so
// no more than one part is ever held in memory.

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "handler_common/progress.hpp"
#include "platform/io/io_error.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/transfer_object_requests.hpp"
#include "zib/src/handler/transfer/resumable_multipart.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

constexpr RegistryCommandLabel kPutLabel{"put"};
// Upper bound in bytes of a single read call, and of the memory reserved before any input has
// arrived.
constexpr std::size_t kReadBuffer = 65536;

// The object being written. Its uri() joins bucket and key as they stand, with no escaping, and is
// what the result reports as the destination.
struct PutTarget {
  std::string bucket;
  std::string key;
  std::string uri() const { return "zib://" + bucket + "/" + key; }
};

// All that is settled before the first byte of input is read. The threshold serves twice: as the
// limit that decides between one PUT and a multipart upload, and as the size of each part.
struct PutSetup {
  PutTarget target;
  std::uint64_t threshold = 0;
  bool show = false;
  UploadOptions options;
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;
};

// Standard input (or any descriptor) until `limit` bytes or its end: shorter
// than the limit only at the end of the input.
HandlerResult<std::string> read_stdin_up_to(int fd, std::uint64_t limit) {
  std::string collected;
  // The reservation is capped at the buffer size, so a large limit costs no memory when the input
  // is short; the string grows as data comes in.
  collected.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, kReadBuffer)));
  char buffer[kReadBuffer];
  while (collected.size() < limit) {
    // Never asks for more than is still missing, so bytes beyond the limit stay in the descriptor
    // for the next call. With a limit of 100000 and a full first read of 65536, the second asks
    // for 34464.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(limit - collected.size(), kReadBuffer));
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      // A signal that interrupts the read before any data came is no error; the read is simply
      // tried again.
      if (errno == EINTR) continue;
      return Unexpected(CliError::io(platform::io_error_from_errno(errno, "read standard input")));
    }
    // Zero from read means the end of input. A pipe may return fewer bytes than asked for, so a
    // short read alone doesn't end the loop.
    if (got == 0) break;
    collected.append(buffer, static_cast<std::size_t>(got));
  }
  return collected;
}

// Aborts the multipart upload; the response's content is ignored.
HandlerResult<void> abort_put_multipart_upload(const infra::ZibClient& client, agent::CommandSetKind command_set,
                                               std::string_view bucket, std::string_view key,
                                               std::string_view upload_id) {
  auto aborted = domain::execute_object_request(client, registry_command("put multipart abort"), "DELETE", bucket, key,
                                                upload_id_query(upload_id, command_set), {}, std::nullopt);
  if (!aborted) return Unexpected(std::move(aborted).error());
  return {};
}

// Resolves and checks the target, threshold and write options in turn and returns the first error.
// It runs before standard input is touched, so a bad argument is reported without consuming any
// input.
HandlerResult<PutSetup> prepare_put(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                    const cli::PutArgs& put) {
  auto text =
      resolve_high_level_target(put.path, put.bucket, put.key, current_display_command(args.run, kPutLabel));
  if (!text) return Unexpected(std::move(text).error());
  // False requires a key in the URI; the return below dereferences uri->key without a further
  // check.
  auto uri = parse_zib_uri(*text, false);
  if (!uri) return Unexpected(std::move(uri).error());
  auto threshold = handler_common::resolve_multipart_threshold(
      put.multipart_threshold, handler_common::transfer_profile_values(runtime.profile));
  if (!threshold) return Unexpected(std::move(threshold).error());
  const bool show = progress_display_enabled(args, runtime.profile, put.progress, put.no_progress);
  auto options = validate_object_write_options(put.content_type, put.storage_class, put.acl, put.meta);
  if (!options) return Unexpected(std::move(options).error());
  if (auto refused = reject_internal_upload_storage_class(kPutLabel, std::nullopt, *text,
                                                          put.storage_class.has_value(), runtime.command_set);
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  return PutSetup{{uri->bucket, *uri->key}, *threshold, show, std::move(*options), runtime.command_set};
}

// Builds the result shared by both upload paths: etag and crc64 come from the response headers,
// and each is null when its header gives no value. The caller passes the byte count because the
// body has been moved away by then.
nlohmann::json put_record(std::string_view operation, const PutTarget& target, std::uint64_t bytes,
                          const agent::Envelope& response) {
  const platform::HttpHeaders headers = envelope_headers(response);
  const auto etag = response_etag(headers);
  const auto crc = response_crc64(headers);
  const nlohmann::json* data = response.data();
  // The checksum is written as a string because many JSON readers hold numbers as doubles, which
  // lose exactness above 2^53, while a 64-bit value can be far larger.
  return nlohmann::json{{"operation", operation},
                        {"destination", target.uri()},
                        {"bytes", bytes},
                        {"etag", etag ? nlohmann::json(*etag) : nlohmann::json(nullptr)},
                        {"crc64", crc ? nlohmann::json(std::to_string(*crc)) : nlohmann::json(nullptr)},
                        {"status", "succeeded"},
                        {"response", data != nullptr ? *data : nlohmann::json(nullptr)}};
}

CommandResult print_put(const agent::GlobalArgs& args, nlohmann::json record,
                                const agent::Envelope& response) {
  auto envelope = agent::success_envelope_for_binary(args.run, kPutLabel, std::move(record));
  // The new envelope is built from the record alone, so the server's request id has to be carried
  // over from the response.
  if (response.request_id()) envelope.with_request_id(response.request_id());
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return Unexpected(std::move(printed).error());
  }
  return 0;
}

HandlerResult<agent::Envelope> put_single(const infra::ZibClient& client, const PutSetup& setup, bool no_clobber,
                                          std::string body) {
  platform::HttpHeaders headers = build_upload_headers(setup.options, false);
  // In HTTP this condition holds only while nothing exists under the name, so the server, not a
  // prior lookup here, decides whether the object is already there.
  if (no_clobber) headers.set("if-none-match", "*");
  return domain::execute_object_request(client, kPutLabel, "PUT", setup.target.bucket, setup.target.key, {},
                                        headers, std::move(body));
}

// Opens the multipart upload and returns its id. Content type, metadata and the other write
// options go with this request, since the part requests sent later carry no headers of their own.
HandlerResult<std::string> create_upload(const infra::ZibClient& client, const PutSetup& setup, bool no_clobber) {
  platform::HttpHeaders headers = build_upload_headers(setup.options, false);
  if (no_clobber) headers.set("if-none-match", "*");
  return transfer::create_multipart_upload(client, registry_command("put multipart create"), setup.target.bucket,
                                           setup.target.key, headers);
}

// Progress of one multipart upload. The caller owns it and send_parts fills it by reference, so
// the id is at hand for the abort, and the part count and total for the result.
struct MultipartPut {
  std::string upload_id;
  std::vector<domain::CompletedPart> parts;
  std::uint64_t total = 0;
};

// Sends every part, the first chunk first; the completion's envelope.
HandlerResult<agent::Envelope> send_parts(const infra::ZibClient& client, const PutSetup& setup,
                                          MultipartPut& upload, std::string first_chunk,
                                          const handler_common::ProgressHandle& spinner) {
  const agent::CommandSetKind command_set = setup.command_set;
  // The caller had to read the first chunk to choose the upload path, and standard input can't be
  // read twice, so that chunk is handed in and used up as part 1.
  std::optional<std::string> pending = std::move(first_chunk);
  // Numbering starts at 1, the lowest part number the multipart protocol allows. The loop has no
  // end condition of its own: it ends at an empty part or an error.
  for (std::uint32_t number = 1;; ++number) {
    std::string part;
    if (pending) {
      part = std::move(*pending);
      pending.reset();
    } else {
      auto read = read_stdin_up_to(STDIN_FILENO, setup.threshold);
      if (!read) return Unexpected(std::move(read).error());
      part = std::move(*read);
    }
    // An empty chunk means the input has ended. With a threshold of 8 MiB and 20 MiB of input the
    // parts are 8, 8 and 4 MiB, and the fourth round stops here. Input that is an exact multiple
    // ends the same way, without an empty part being sent.
    if (part.empty()) break;
    upload.total += part.size();
    // Taken now because the part is moved into the request below, and its size is needed again for
    // the progress display.
    const std::uint64_t length = part.size();
    auto sent = domain::execute_object_request(client, registry_command("put multipart upload-part"), "PUT",
                                               setup.target.bucket, setup.target.key,
                                               build_upload_part_query(upload.upload_id, number, command_set), {},
                                               std::move(part));
    if (!sent) return Unexpected(std::move(sent).error());
    // The completion request must list each part's number with the ETag the server gave it, so a
    // part without one can't be completed and ends the upload.
    auto etag = response_etag(envelope_headers(*sent));
    if (!etag) return Unexpected(CliError::validation("UploadPart response missing ETag"));
    upload.parts.push_back(domain::CompletedPart{number, *etag, std::nullopt});
    handler_common::progress_inc(spinner, length);
  }
  handler_common::progress_finish(spinner);
  // Sent only once every part has been accepted; until it succeeds the parts don't form an object.
  auto complete = build_complete_multipart_request(upload.upload_id, upload.parts, command_set);
  if (!complete) return Unexpected(std::move(complete).error());
  return domain::execute_object_request(client, registry_command("put multipart complete"), "POST", setup.target.bucket,
                                        setup.target.key, complete->query, complete->headers, complete->body);
}

}  // namespace

// Reads up to one threshold of input to choose the path, then either sends it as a single PUT or
// opens a multipart upload, sends the parts and completes it. An error after the upload was opened
// leads to an abort.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::PutArgs& put) {
  auto setup = prepare_put(args, runtime, put);
  if (!setup) return Unexpected(std::move(setup).error());
  auto first = read_stdin_up_to(STDIN_FILENO, setup->threshold);
  if (!first) return Unexpected(std::move(first).error());
  // A chunk shorter than the limit proves that the input has ended, so it is the whole object,
  // even when empty. A chunk of exactly the threshold leaves open whether more follows and takes
  // the multipart path.
  if (first->size() < setup->threshold) {
    // Must be read before the move on the next line empties the chunk.
    const std::uint64_t bytes = first->size();
    auto sent = put_single(client, *setup, put.no_clobber, std::move(*first));
    if (!sent) return Unexpected(std::move(sent).error());
    return print_put(args, put_record("stdin-upload", setup->target, bytes, *sent), *sent);
  }
  auto upload_id = create_upload(client, *setup, put.no_clobber);
  // No abort is made here, since there is no upload id to name in one.
  if (!upload_id) return Unexpected(std::move(upload_id).error());
  MultipartPut upload{*upload_id, {}, 0};
  const auto spinner = new_stdin_upload_spinner(args.run, setup->show, std::string(kPutLabel),
                                                handler_common::stderr_progress_target(args.no_color));
  auto completed = send_parts(client, *setup, upload, std::move(*first), spinner);
  if (!completed) {
    // The upload's own error is what the user needs; a failed abort adds
    // nothing. The abort goes out also after Ctrl-C stopped the parts.
    (void)abort_put_multipart_upload(*client.clean_up_client(), setup->command_set, setup->target.bucket,
                                     setup->target.key, upload.upload_id);
    return Unexpected(std::move(completed).error());
  }
  // The total was summed part by part in send_parts, as the length of the input is unknown until
  // it ends.
  nlohmann::json record = put_record("stdin-multipart-upload", setup->target, upload.total, *completed);
  record["parts"] = upload.parts.size();
  record["upload_id"] = upload.upload_id;
  return print_put(args, std::move(record), *completed);
}

// Input already consumed from standard input can't be read again, so no advice to resume is given.
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::PutArgs& put, std::string_view label) {
  return InterruptibleTransfer{std::string(label) + " " + put.path.value_or(""), handler_common::ResumeAdvice::None};
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::PutArgs& put) {
  auto traits = read_traits(run, "put", put, false);
  if (!traits) return traits;
  // Runs the same option and storage class checks as prepare_put, so a plan is refused for the
  // same arguments as the real run. The options it returns are dropped.
  if (auto options = validate_object_write_options(put.content_type, put.storage_class,
                                                   put.acl, put.meta);
      !options) {
    return platform::Unexpected(std::move(options).error());
  }
  if (auto internal = reject_internal_upload_storage_class(
          traits->label, std::nullopt, traits->target, put.storage_class.has_value(), run.set);
      !internal) {
    return platform::Unexpected(std::move(internal).error());
  }
  // There is no source path to name, so the fixed word stands for it, and the resolved target
  // doubles as the destination.
  traits->source = "stdin";
  traits->destination = traits->target;
  traits->risk_level = agent::RiskLevel::Medium;
  traits->list_echo = false;
  traits->no_list_echo = true;
  traits->progress = put.progress;
  traits->no_progress = put.no_progress;
  return traits;
}

}  // namespace zib::jovzib::handler
