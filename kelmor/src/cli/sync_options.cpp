#include "kelmor/src/cli/sync_options.hpp"

#include "kelmor/src/cli/cli_names.hpp"
#include "kelmor/src/cli/transfer_options.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr std::string_view kSyncExamples =
    "Examples:\n"
    "  jov-kelmor-cli sync kelmor://inst/space/src/ kelmor://inst/space/dst/\n"
    "  jov-kelmor-cli sync ./local-dir/ kelmor://inst/space/backup/ --delete --force --confirm "
    "kelmor://inst/space/backup/\n"
    "  jov-kelmor-cli sync kelmor://inst/space/data/ ./local/ --include '*.csv'";

// sync compares nothing itself: the overwrite strategy alone decides
// whether a file is copied again. The help says so above the examples.
constexpr std::string_view kSyncCopyRule =
    "Every source file is copied again unless --overwrite-strategy is newer (only files newer than "
    "their destination copy) or no-clobber (only files missing at the destination).\n\n";
constexpr const char* kComparisonFlagHelp =
    "Accepted, changes nothing: whether a file is copied is decided by --overwrite-strategy";
constexpr const char* kSyncOverwriteHelp =
    "Destination overwrite strategy: force (default) copies every file again, newer only files newer "
    "than their destination copy, no-clobber only files missing there";

}  // namespace

CommandDef sync_command() {
  CommandDef command("sync");
  command.about("Synchronize source and destination incrementally");
  command.arg(transfer_arg("source").help("Source path"));
  command.arg(transfer_arg("destination").help("Destination path"));
  command.arg(transfer_arg("by_name"));
  command.arg(ArgDef::flag("delete").help("Delete extraneous files/folders from destination"));
  command.arg(ArgDef::flag("force").help("Confirm deletion when --delete is enabled"));
  command.arg(ArgDef::flag("size_only").help(kComparisonFlagHelp));
  command.arg(ArgDef::flag("exact_timestamps").help(kComparisonFlagHelp));
  for (std::string_view id :
       {"include_parent", "include", "exclude", "checkpoint_dir", "checkpoint_threshold",
        "batch_concurrency", "list_concurrency", "multipart_concurrency", "progress_granularity"}) {
    command.arg(transfer_arg(id));
  }
  command.arg(transfer_arg("overwrite_strategy").help(kSyncOverwriteHelp));
  for (std::string_view id : {"report_path", "report_failures_only", "manifest_path", "no_manifest"}) {
    command.arg(transfer_arg(id));
  }
  command.arg(transfer_arg("bandwidth_limit").help("Bandwidth limit"));
  for (std::string_view id : {"list_echo", "no_list_echo", "progress", "no_progress"}) {
    command.arg(transfer_arg(id));
  }
  add_record_group(command, "SyncArgs");
  command.after_help(std::string(kSyncCopyRule) + std::string(kSyncExamples));
  return command;
}

Expected<SyncArgs, ParseError> sync_args_from_matches(const Matches& matches) {
  SyncArgs args;
  FieldReader read(matches);
  read_transfer_options(read, args);
  args.delete_ = read.flag("delete");
  args.size_only = read.flag("size_only");
  args.exact_timestamps = read.flag("exact_timestamps");
  args.bandwidth_limit = read.text("bandwidth_limit");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
