/*
 * Uploads standard input to one drive file. The target, the optional absence check and the size
 * threshold are settled first, because piped input can be consumed only once. A first chunk of up
 * to the threshold is then read, and its length picks the route: a short chunk is taken as the
 * whole input and goes out in one request with a checksum check, while a full one is passed on,
 * together with the open stdin, to a multipart upload. Both routes yield a JSON record that is
 * printed in one envelope.
 */
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <unistd.h>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/domain/operations/upload_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/commands/ls_records.hpp"
#include "kelmor/src/handler/high_level/stdin_upload.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr const char* kPutLabel = "jov-kelmor put";

// --no-clobber: the destination must not exist yet.
HighLevelResult<void> require_absent(const domain::KelmorClient& client, const KelmorUri& destination) {
  auto head = domain::head_file(client, domain::HeadFileInput{destination.instance, destination.space,
                                                              destination.path});
  if (head) {
    return platform::Unexpected(
        agent::CliError::conflict("destination already exists: " + format_kelmor_uri(destination)));
  }
  const auto* refused = head.error().fep_error();
  // Only a 404 proves absence. A 403, or an error that carries no service answer at all, leaves
  // the question open, so it is returned as an error and nothing is uploaded.
  if (refused && refused->status_code == 404) return {};
  return platform::Unexpected(map_client_error(head.error()));
}

HighLevelResult<nlohmann::json> put_whole(const domain::KelmorClient& client, const KelmorUri& destination,
                                          std::string bytes, const std::optional<std::string>& content_type) {
  // Checksum and length are taken before the bytes are moved into the request; afterwards `bytes`
  // can no longer be relied on to hold them.
  const std::uint64_t local_crc = crc64_checksum(bytes);
  const std::uint64_t count = bytes.size();
  domain::PutFileInput input;
  input.instance_id = destination.instance;
  input.space_id = destination.space;
  input.file_path = destination.path;
  input.body.content = std::move(bytes);
  input.content_type = content_type;
  auto answer = domain::put_file(client, input);
  if (!answer) return platform::Unexpected(map_client_error(answer.error()));
  // The service has already answered the put with success when this runs, so a mismatch makes the
  // command fail but does not take the file back.
  if (auto checked = check_crc64(answer->hash_crc64_ecma, local_crc, "stdin upload"); !checked) {
    return platform::Unexpected(checked.error());
  }
  return nlohmann::json{{"bytes", count},
                        {"crc64", answer->hash_crc64_ecma},
                        {"destination", format_kelmor_uri(destination)},
                        {"etag", answer->etag},
                        {"operation", "stdin-upload"},
                        {"request_id", answer->response.request_id},
                        {"size", answer->size},
                        {"status", "succeeded"}};
}

// The spinner of a multipart upload: the switches, the profile's drive
// setting over its shared one, and whether standard error is a terminal.
bool put_progress_shown(const agent::GlobalArgs& args, const infra::Profile& profile, const cli::PutArgs& put) {
  std::optional<bool> enabled = profile.progress_enabled;
  if (profile.kelmor && profile.kelmor->progress_enabled) enabled = profile.kelmor->progress_enabled;
  return progress_shown(args, enabled, put.progress, put.no_progress);
}

// `first_chunk` has already been taken from stdin, so it must be handed over along with the
// descriptor, or the start of the file would be lost.
HighLevelResult<nlohmann::json> put_in_parts(const agent::GlobalArgs& args, const CommandContext& context,
                                             const cli::PutArgs& put, const KelmorUri& destination,
                                             std::string first_chunk) {
  ProgressHandle spinner = upload_stdin_spinner(kPutLabel, put_progress_shown(args, context.profile, put));
  auto record = kelmor_put_stdin(context.client, std::move(first_chunk), STDIN_FILENO,
                                 RemoteFileTarget{destination.instance, destination.space, destination.path},
                                 put.content_type);
  // The spinner is ended before anyone looks at the result, so a failed upload does not leave it
  // running either.
  finish_progress(spinner);
  return record;
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::PutArgs& put,
                                      std::ostream& out) {
  auto resolved_target = by_name_resolved(context.client, put.target, false);
  if (!resolved_target) return platform::Unexpected(resolved_target.error());
  const cli::DriveTargetArgs& target = *resolved_target;
  auto destination = resolve_file_target(target);
  if (!destination) return platform::Unexpected(destination.error());
  if (put.no_clobber) {
    if (auto absent = require_absent(context.client, *destination); !absent) {
      return platform::Unexpected(absent.error());
    }
  }
  auto threshold = resolve_multipart_threshold(context.profile, put.multipart_threshold);
  if (!threshold) return platform::Unexpected(threshold.error());

  // With a threshold of 8 MiB, 5 MiB of input gives a 5 MiB chunk and goes through put_whole.
  // Exactly 8 MiB fills the chunk and goes in parts, even if nothing follows, because a full chunk
  // does not show whether the input has ended.
  auto first = read_stdin_up_to(STDIN_FILENO, *threshold);
  if (!first) return platform::Unexpected(first.error());
  // The length is tested before the chunk is moved, and only the chosen branch is evaluated, so
  // the chunk is moved once.
  HighLevelResult<nlohmann::json> record =
      first->size() < *threshold
          ? put_whole(context.client, *destination, std::move(*first), put.content_type)
          : put_in_parts(args, context, put, *destination, std::move(*first));
  if (!record) return platform::Unexpected(record.error());
  auto envelope = agent::Envelope::success(kPutLabel, std::move(*record));
  if (auto printed = output_envelope(args, envelope, out); !printed) return platform::Unexpected(printed.error());
  return 0;
}

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::PutArgs& put) {
  return named_transfer("put", put.target.path.value_or(""), handler_common::ResumeAdvice::None);
}

// Planning does not read stdin, so the size is unknown and both upload routes are listed.
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::PutArgs& put) {
  auto target = resolve_file_target(put.target);
  if (!target) return platform::Unexpected(std::move(target.error()));
  // The base shape is a read-only one, so `mutates` has to be set below or the plan would present
  // the upload as a read.
  HighLevelPlanShape shape = read_only_shape("jov-kelmor put", "Upload stdin -> " + format_kelmor_uri(*target), "");
  shape.request_plan = {"put_file when stdin is below --multipart-threshold",
                        "initiate_multipart_upload + upload_part + complete_multipart_upload when stdin reaches "
                        "--multipart-threshold",
                        "abort_multipart_upload when stdin multipart upload fails before completion",
                        "CRC64 validation when the service returns checksum headers"};
  shape.mutates = true;
  shape.progress = in.progress(put.progress, put.no_progress);
  return shape;
}

}  // namespace zib::kelmor::handler
