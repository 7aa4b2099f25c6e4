// `jov-kelmor mv`: a rename inside one space, a copy then delete of one
// file, or (with --recursive across spaces or sides) a tree move.
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/commands/mv_recursive.hpp"
#include "kelmor/src/handler/high_level/remote_move.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// The rename routes and the copy route all end here, after the move itself is done. An output
// error is still returned as a failure, so 0 means that both the move and the print succeeded.
CommandOutcome print_record(const agent::GlobalArgs& args, json data, std::ostream& out) {
  auto printed = output_envelope(args, agent::Envelope::success(kMvLabel, std::move(data)), out);
  if (!printed) return platform::Unexpected(printed.error());
  return 0;
}

// Moves a whole folder with one rename request, so no file is copied and no batch report is made.
// The request names only the instance and space of `from`; the caller must have checked that `to`
// has the same ones.
CommandOutcome rename_folder(const agent::GlobalArgs& args, const domain::KelmorClient& client,
                             const cli::MvArgs& mv, const KelmorUri& from, const KelmorUri& to, std::ostream& out) {
  auto folder = validate_mv_recursive_source(from);
  if (!folder) return platform::Unexpected(folder.error());
  auto new_folder = resolve_mv_destination_prefix(mv.source, to, mv.include_parent);
  if (!new_folder) return platform::Unexpected(new_folder.error());
  // The last field is the inverse of --force: it is true unless the user gave that switch.
  auto renamed = domain::rename_folder(
      client, domain::RenameFolderRequest{from.instance, from.space, *folder, *new_folder, !mv.force});
  if (!renamed) return platform::Unexpected(map_client_error(renamed.error()));
  return print_record(args,
                      json{{"destination", format_kelmor_uri(KelmorUri{to.instance, to.space, *new_folder})},
                           {"folder_path", renamed->folder_path},
                           {"operation", "rename_folder"},
                           {"request_id", renamed->response.request_id},
                           {"source", format_kelmor_uri(from)},
                           {"status", "succeeded"}},
                      out);
}

// Refuses folders, then works out and checks the target path, and sends the rename last, so a
// refusal above it leaves the drive as it was.
CommandOutcome rename_file(const agent::GlobalArgs& args, const domain::KelmorClient& client, const cli::MvArgs& mv,
                           const KelmorUri& from, const KelmorUri& to, std::ostream& out) {
  // A trailing slash marks a folder without asking the service: `docs/` is refused here, before
  // any request. The test for an empty path comes first because back() on an empty string is
  // undefined.
  const bool folder_shaped = !from.path.empty() && from.path.back() == '/';
  if (auto checked = require_recursive_for_directory(mv.source, folder_shaped, false); !checked) {
    return platform::Unexpected(checked.error());
  }
  // A folder can also be named without its slash, as `docs`, which the check above lets through.
  // The answer to this head request settles it, and a failed head ends the command before the
  // rename.
  auto head = domain::head_file(client, domain::HeadFileInput{from.instance, from.space, from.path});
  if (!head) return platform::Unexpected(map_client_error(head.error()));
  if (auto checked = require_recursive_for_directory(mv.source, head->is_folder, false); !checked) {
    return platform::Unexpected(checked.error());
  }
  if (auto file = require_file_target(from); !file) return platform::Unexpected(file.error());
  auto path = resolve_remote_copy_destination(to, from);
  if (!path) return platform::Unexpected(path.error());
  // The comparison uses the resolved path, not the typed destination, so a destination that
  // becomes the source path only once resolved is caught too. With source `a/b.txt` and a resolved
  // path of `a/b.txt`, the command stops and sends no rename.
  if (to.instance == from.instance && to.space == from.space && *path == from.path) {
    return platform::Unexpected(agent::CliError::validation("source and destination resolve to the same Kelmor file"));
  }
  const KelmorUri target{to.instance, to.space, *path};
  if (auto file = require_file_target(target); !file) return platform::Unexpected(file.error());
  auto renamed =
      domain::rename_file(client, domain::RenameFileRequest{from.instance, from.space, from.path, *path, !mv.force});
  if (!renamed) return platform::Unexpected(map_client_error(renamed.error()));
  return print_record(args,
                      json{{"destination", format_kelmor_uri(target)},
                           {"file_path", renamed->file_path},
                           {"operation", "rename_file"},
                           {"request_id", renamed->response.request_id},
                           {"source", format_kelmor_uri(from)},
                           {"status", "succeeded"}},
                      out);
}

// One file copied (verified) and then its source removed; the source stays
// when the copy fails, a drive source only goes while it is the version
// that was copied, and a local one while its name leads to the file sent.
CommandOutcome copy_then_delete(const agent::GlobalArgs& args, CommandContext& context, const cli::MvArgs& mv,
                                std::ostream& out) {
  auto settings = build_transfer_options(context.profile, mv);
  if (!settings) return platform::Unexpected(settings.error());
  auto moved = kelmor_remote_move(context.client, mv.source, mv.destination, *settings);
  if (!moved) return platform::Unexpected(moved.error());
  const json& destination = moved->result["destination"];
  // By now the copy exists at the destination. If the removal fails, the command returns that
  // error without printing a record, and the copy is not undone.
  if (auto removed = delete_single_moved_source(context.client, mv.source, *moved); !removed) {
    return platform::Unexpected(removed.error());
  }
  // The destination in the record is the one the copy reported; when that is not a string, the
  // destination argument stands in for it.
  return print_record(args,
                      json{{"copy", moved->result},
                           {"destination", destination.is_string() ? destination : json(mv.destination)},
                           {"operation", "copy_delete"},
                           {"source", mv.source},
                           {"status", "succeeded"}},
                      out);
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::MvArgs& options, std::ostream& out) {
  auto mv = resolve_transfer_names(context.client, options);
  if (!mv) return platform::Unexpected(mv.error());
  if (is_remote_text(mv->source) && is_remote_text(mv->destination)) {
    auto from = parse_kelmor_uri(mv->source, false);
    if (!from) return platform::Unexpected(from.error());
    auto to = parse_kelmor_uri(mv->destination, false);
    if (!to) return platform::Unexpected(to.error());
    // Only an equal instance and an equal space allow a rename. Two spaces of one instance, or the
    // same space id under another instance, fall out of this block into the copy routes below.
    if (from->instance == to->instance && from->space == to->space) {
      // A rename is a single request with or without --recursive, so batch-only flags are refused
      // for both routes here; further down they are refused only when the move is not recursive.
      if (auto single = reject_batch_only_flags(kMvLabel, *mv); !single) return platform::Unexpected(single.error());
      if (mv->recursive) return rename_folder(args, context.client, *mv, *from, *to, out);
      return rename_file(args, context.client, *mv, *from, *to, out);
    }
  }
  if (mv->recursive) return run_mv_recursive(args, context, *mv, out);
  if (auto single = reject_batch_only_flags(kMvLabel, *mv); !single) return platform::Unexpected(single.error());
  return copy_then_delete(args, context, *mv, out);
}

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::MvArgs& mv) {
  return named_transfer("mv", mv, handler_common::ResumeAdvice::None);
}

// The plan names both the rename and the copy route and leaves open which one will run. The fields
// special to mv are filled in only after the shared transfer check has accepted the arguments.
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::MvArgs& mv) {
  auto shape = checked_transfer_shape(in, "Move", mv, mv.recursive);
  if (!shape) return shape;
  shape->label = "jov-kelmor mv";
  shape->request_plan = {"rename_file/rename_folder for same space", "copy + delete otherwise"};
  shape->checkpoint_scope = "not_enabled_for_mv";
  return shape;
}

}  // namespace zib::kelmor::handler
