/*
 * Walks, prunes, creates, removes and copies local files for the command handlers, turning each
 * failed platform or std::filesystem call that it reports into a CliError inside a LocalResult.
 * The helpers stand alone and share no state. The copy is the one with a fixed order: it settles
 * whether to write at all, makes the destination's folders through create_parent_folders, opens
 * the source if it must be held, copies, prints, and then writes the report row. Its
 * TransferOutcome carries the result back, with the identity of the file read when the source was
 * held.
 */
#include "zib/src/handler/local/local_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "agent/envelope.hpp"
#include "handler_common/home_path.hpp"
#include "handler_common/integrity.hpp"
#include "handler_common/progress.hpp"
#include "platform/fs/contained_directory.hpp"
#include "platform/fs/empty_folders.hpp"
#include "platform/fs/held_source_file.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

namespace fs = std::filesystem;

namespace {

using agent::CliError;
using platform::Unexpected;

// The value of `ec` is taken as an errno number, so pass codes set by std::filesystem calls.
// `what` is a verb phrase that the path completes, as in "create directory /a/b".
CliError path_io_failure(const std::error_code& ec, std::string_view what, const fs::path& path) {
  return CliError::io(platform::io_error_from_errno(ec.value(), std::string(what) + " " +
                                                                    path.string()));
}

}  // namespace

LocalResult<platform::LocalTree> walk_local_files(const fs::path& root) {
  auto tree = platform::walk_local_tree(root);
  if (!tree) return Unexpected(CliError::io(std::move(tree).error()));
  return std::move(*tree);
}

LocalResult<void> prune_empty_local_dirs(const fs::path& root) {
  auto removed = platform::remove_empty_folders(root);
  if (!removed) return Unexpected(CliError::io(std::move(removed).error()));
  return {};
}

LocalResult<platform::FolderHandle> create_parent_folders(const fs::path& path, const std::optional<fs::path>& within) {
  const fs::path parent = path.parent_path();
  if (within) {
    // A bare file name has an empty parent, so the batch folder itself is opened and its handle
    // returned.
    auto made = platform::ensure_directory_beneath(*within, parent.empty() ? *within : parent);
    if (!made) return Unexpected(CliError::io(std::move(made).error()));
    return std::move(made).value();
  }
  // Without `within`, a bare file name lies in the current directory and there is nothing to
  // create. The default-constructed handle stands for "no folder held", here and after the
  // creation below.
  if (parent.empty()) return platform::FolderHandle();
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return Unexpected(path_io_failure(ec, "create directory", parent));
  return platform::FolderHandle();
}

LocalResult<void> remove_file_if_exists(const fs::path& path) {
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is gone still counts as
  // existing and gets removed. fs::status would report it as missing.
  const auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return {};
  // ENOENT means that something else removed the entry after the check above, which is the result
  // wanted here, so it counts as success.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "remove " + path.string())));
  }
  return {};
}

// The file clock may count from another epoch than the system clock, so to_sys converts the time
// point first. The cast then fits it to the system clock's tick, dropping any finer fraction.
std::chrono::system_clock::time_point file_time_to_utc(fs::file_time_type time) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::filesystem::file_time_type::clock::to_sys(time).time_since_epoch()));
}

void verbose_log(bool enabled, std::string_view operation, std::string_view target) {
  if (!enabled) return;
  // One write per line, so that lines of parts finishing together never
  // mix; above the bar when one is drawn.
  handler_common::write_log_line("progress operation=" + std::string(operation) + " target=" + std::string(target) +
                                 " status=done\n");
}

LocalResult<TransferOutcome> copy_local_file(const agent::GlobalArgs& args, const fs::path& source,
                                             const fs::path& destination,
                                             const LocalCopyOptions& options,
                                             const OutputTarget& target) {
  const std::string source_text = handler_common::path_to_text(source);
  const std::string destination_text = handler_common::path_to_text(destination);
  // With failures_only the path is left empty for both row calls below, the "skipped" one and the
  // "succeeded" one.
  const auto report_path =
      options.failures_only ? std::optional<std::string>{} : options.report_path;
  std::error_code ec;
  // A missing destination may set `ec`, which here only means that it does not exist. The status
  // follows links, so a link to a file counts as that file.
  const auto destination_status = fs::status(destination, ec);
  const bool exists = !ec && fs::exists(destination_status);
  // Copying a file onto itself would truncate it, and a move would then
  // delete the only copy.
  if (exists && fs::equivalent(source, destination, ec) && !ec) {
    return Unexpected(agent::CliError::validation("source and destination are the same file: " +
                                                  source_text));
  }
  bool copy = true;
  if (exists) {
    // Reached only for an existing destination; a missing one is copied to under every strategy.
    switch (options.overwrite) {
      case handler_common::OverwriteStrategy::Force:
        break;
      case handler_common::OverwriteStrategy::NoClobber:
        copy = false;
        break;
      case handler_common::OverwriteStrategy::Newer: {
        const auto source_time = fs::last_write_time(source, ec);
        if (ec) return Unexpected(path_io_failure(ec, "read modification time", source));
        const auto destination_time = fs::last_write_time(destination, ec);
        if (ec) return Unexpected(path_io_failure(ec, "read modification time", destination));
        // Strictly newer: a source at 10:00:05 replaces a destination at 10:00:04, but with both
        // at 10:00:05 the copy is skipped.
        copy = source_time > destination_time;
        break;
      }
    }
  }
  // A skip returns before any folder is created or the source is opened, so it changes neither
  // tree. It prints no envelope either.
  if (!copy) {
    if (auto row = write_success_report_row(report_path, "local-copy", source_text,
                                            destination_text, "skipped");
        !row) {
      return Unexpected(std::move(row).error());
    }
    return TransferOutcome::skipped_item();
  }
  if (auto made = create_parent_folders(destination, options.within); !made) {
    return Unexpected(std::move(made).error());
  }
  // Declared outside the branch because the open source has to outlive the copy, which reads
  // through it, and its identity is asked for at the very end.
  std::optional<platform::HeldSourceFile> held;
  if (options.read_beneath) {
    auto opened = platform::HeldSourceFile::open_beneath(*options.read_beneath, source);
    if (!opened) return Unexpected(agent::CliError::io(std::move(opened).error()));
    held.emplace(std::move(opened).value());
  }
  // The strategy was settled above, so an existing destination is to be replaced here; without
  // overwrite_existing, copy_file would report an error for it.
  fs::copy_file(held ? held->read_path() : source, destination, fs::copy_options::overwrite_existing, ec);
  if (ec) return Unexpected(path_io_failure(ec, "copy", source));

  // Built even with no_output, since the outcome returned below is derived from it.
  const auto envelope = agent::Envelope::success(
      registry_command("cp local"), {{"destination", destination_text}, {"source", source_text}});
  if (!options.no_output) {
    if (auto printed = output_result(args, envelope, target); !printed) {
      return Unexpected(std::move(printed).error());
    }
  }
  // The data is already in place by now, so an error from printing or from this row is returned
  // with the destination left written.
  if (auto row = write_success_report_row(report_path, "local-copy", source_text,
                                          destination_text, "succeeded");
      !row) {
    return Unexpected(std::move(row).error());
  }
  TransferOutcome outcome = outcome_from_envelope(envelope);
  if (held) outcome.sent_file = held->identity();
  return outcome;
}

}  // namespace zib::jovzib::handler
