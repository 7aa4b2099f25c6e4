// `jov-kelmor cp kelmor://... kelmor://...`: one drive file copied by the
// service to another place of the same instance; no bytes pass through
// the client. The copy carries the source's entity tag as its condition,
// so a source changed since it was looked at is not copied.
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/cp_routes.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/remote_move.hpp"

namespace zib::kelmor::handler {

// Parsing, the instance check, the look at the source and the overwrite check all come before the
// copy, and each returns its own error at once, so a request that fails one of them copies
// nothing.
CommandOutcome kelmor_cp_remote_copy(const agent::GlobalArgs& args, const CommandContext& context,
                                     const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out) {
  auto source = parse_kelmor_file_uri(cp.source);
  if (!source) return platform::Unexpected(source.error());
  auto destination = parse_kelmor_uri(cp.destination, false);
  if (!destination) return platform::Unexpected(destination.error());
  if (source->instance != destination->instance) {
    return platform::Unexpected(agent::CliError::validation(
        "jov-kelmor remote copy requires source and destination in the same instance"));
  }
  // The parsed destination path is not final: it is settled here with the help of the source, and
  // the later steps use this path instead of destination->path.
  auto path = resolve_remote_copy_destination(*destination, *source);
  if (!path) return platform::Unexpected(path.error());
  const std::string source_uri = format_kelmor_uri(*source);
  const std::string destination_uri = format_kelmor_path_uri(*destination, *path);

  // One answer supplies both the update time for the overwrite check and the entity tag for the
  // copy, so the decision and the condition describe the same state of the source.
  auto head = domain::head_file(context.client, domain::HeadFileInput{source->instance, source->space, source->path});
  if (!head) return platform::Unexpected(map_client_error(head.error()));
  const std::int64_t source_updated_at = head->updated_at;
  auto current = check_remote_overwrite(
      context.client, destination->instance, destination->space, *path,
      [&]() -> platform::Expected<std::int64_t, agent::CliError> { return source_updated_at; },
      settings.overwrite_strategy);
  if (!current) return platform::Unexpected(current.error());
  // True means the overwrite strategy keeps the existing file. That counts as success: a "skipped"
  // row if a report was asked for, no envelope, exit code 0.
  if (*current) {
    auto reported = write_cp_single_report(cp, "remote-copy", source_uri, destination_uri, "skipped");
    if (!reported) return platform::Unexpected(reported.error());
    return 0;
  }

  auto copied = copy_remote_file(
      context.client, {source->instance, source->space, source->path, destination->space, *path, head->etag}, false);
  if (!copied) return platform::Unexpected(copied.error());
  // The copy is done at this point, so a report that cannot be written gives an error without
  // undoing it.
  auto reported = write_cp_single_report(cp, "remote-copy", source_uri, destination_uri, "succeeded");
  if (!reported) return platform::Unexpected(reported.error());
  nlohmann::json data = {{"operation", "remote-copy"},
                         {"source", source_uri},
                         {"destination", destination_uri},
                         {"copy_status", copied->status},
                         {"copy_to_file_path", copied->copy_to_file_path},
                         {"request_id", copied->request_id},
                         {"status", "succeeded"}};
  return print_cp_result(args, std::move(data), out);
}

}  // namespace zib::kelmor::handler
