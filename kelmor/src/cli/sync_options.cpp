#include "kelmor/src/cli/sync_options.hpp"

#include "kelmor/src/cli/cp_options.hpp"
#include "kelmor/src/cli/target_options.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::ArgDef;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::ParseError;

constexpr std::string_view kSyncExamples =
    "Examples:\n"
    "  jov-kelmor-cli sync kelmor://inst/space/src/ kelmor://inst/space/dst/\n"
    "  jov-kelmor-cli sync ./local-dir/ kelmor://inst/space/backup/ --delete --force --confirm "
    "kelmor://inst/space/backup/\n"
    "  jov-kelmor-cli sync kelmor://inst/space/data/ ./local/ --include '*.csv'";

}  // namespace

CommandDef sync_command() {
  CommandDef command("sync");
  command.about("Synchronize source and destination incrementally");
  command.arg(transfer_arg("source").help("Source path"));
  command.arg(transfer_arg("destination").help("Destination path"));
  command.arg(transfer_arg("by_name"));
  command.arg(ArgDef::flag("delete").help("Delete extraneous files/folders from destination"));
  command.arg(ArgDef::flag("force").help("Confirm deletion when --delete is enabled"));
  command.arg(ArgDef::flag("size_only").help("Compare by size only (skip mtime)"));
  command.arg(ArgDef::flag("exact_timestamps").help("Use exact timestamps for comparison"));
  for (std::string_view id :
       {"include_parent", "include", "exclude", "checkpoint_dir", "checkpoint_threshold",
        "batch_concurrency", "list_concurrency", "multipart_concurrency", "progress_granularity",
        "overwrite_strategy", "report_path", "report_failures_only", "manifest_path",
        "no_manifest"}) {
    command.arg(transfer_arg(id));
  }
  command.arg(transfer_arg("bandwidth_limit").help("Bandwidth limit"));
  for (std::string_view id : {"list_echo", "no_list_echo", "progress", "no_progress"}) {
    command.arg(transfer_arg(id));
  }
  add_record_group(command, "SyncArgs");
  command.after_help(std::string(kSyncExamples));
  return command;
}

Expected<SyncArgs, ParseError> sync_args_from_matches(const Matches& matches) {
  SyncArgs args;
  FieldReader read(matches);
  auto texts = required_strings(matches, {"source", "destination"});
  if (!texts) return Unexpected(std::move(texts.error()));
  args.source = std::move((*texts)[0]);
  args.destination = std::move((*texts)[1]);
  args.by_name = read.flag("by_name");
  args.delete_ = read.flag("delete");
  args.force = read.flag("force");
  args.size_only = read.flag("size_only");
  args.exact_timestamps = read.flag("exact_timestamps");
  args.include_parent = read.flag("include_parent");
  args.include = read.text("include");
  args.exclude = read.text("exclude");
  args.checkpoint_dir = read.text("checkpoint_dir");
  args.checkpoint_threshold = read.text("checkpoint_threshold");
  args.batch_concurrency = read.optional_unsigned("batch_concurrency", UINT64_MAX);
  args.list_concurrency = read.optional_unsigned("list_concurrency", UINT64_MAX);
  args.multipart_concurrency = read.optional_unsigned("multipart_concurrency", UINT64_MAX);
  args.progress_granularity = read.optional_closed<ProgressGranularity>("progress_granularity");
  args.overwrite_strategy = read.optional_closed<OverwriteStrategy>("overwrite_strategy");
  args.report_path = read.text("report_path");
  args.report_failures_only = read.flag("report_failures_only");
  args.manifest_path = read.text("manifest_path");
  args.no_manifest = read.flag("no_manifest");
  args.bandwidth_limit = read.text("bandwidth_limit");
  args.list_echo = read.flag("list_echo");
  args.no_list_echo = read.flag("no_list_echo");
  args.progress = read.flag("progress");
  args.no_progress = read.flag("no_progress");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
