#include "kelmor/src/cli/mv_options.hpp"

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

constexpr std::string_view kMvExamples =
    "Examples:\n"
    "  jov-kelmor-cli mv kelmor://inst/space/old.txt kelmor://inst/space/new.txt --force "
    "--confirm kelmor://inst/space/old.txt\n"
    "  jov-kelmor-cli mv kelmor://inst/space/src/ kelmor://inst/space/dst/ --recursive --force "
    "--confirm kelmor://inst/space/src/\n"
    "  jov-kelmor-cli mv ./local.txt kelmor://inst/space/remote.txt --force --confirm "
    "./local.txt";

}  // namespace

CommandDef mv_command() {
  CommandDef command("mv");
  command.about("Move files or folders by copy plus source delete");
  for (std::string_view id :
       {"source", "destination", "by_name", "recursive", "include_parent", "include", "exclude",
        "checkpoint_dir", "checkpoint_threshold", "batch_concurrency", "list_concurrency",
        "multipart_concurrency", "progress_granularity", "overwrite_strategy", "report_path",
        "report_failures_only", "manifest_path", "no_manifest", "list_echo", "no_list_echo",
        "progress", "no_progress", "force"}) {
    ArgDef arg = transfer_arg(id);
    if (id == "recursive") arg.help("Recursive move for directories");
    if (id == "include_parent") arg.requires_arg("recursive");
    if (id == "force") arg.help("Force overwrite/delete confirmation");
    command.arg(std::move(arg));
  }
  add_record_group(command, "MvArgs");
  command.after_help(std::string(kMvExamples));
  return command;
}

Expected<MvArgs, ParseError> mv_args_from_matches(const Matches& matches) {
  MvArgs args;
  FieldReader read(matches);
  auto texts = required_strings(matches, {"source", "destination"});
  if (!texts) return Unexpected(std::move(texts.error()));
  args.source = std::move((*texts)[0]);
  args.destination = std::move((*texts)[1]);
  args.by_name = read.flag("by_name");
  args.recursive = read.flag("recursive");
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
  args.list_echo = read.flag("list_echo");
  args.no_list_echo = read.flag("no_list_echo");
  args.progress = read.flag("progress");
  args.no_progress = read.flag("no_progress");
  args.force = read.flag("force");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
