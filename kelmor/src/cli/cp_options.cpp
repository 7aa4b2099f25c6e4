#include "kelmor/src/cli/cp_options.hpp"

#include "kelmor/src/cli/cli_names.hpp"
#include "kelmor/src/cli/target_options.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr std::string_view kCpExamples =
    "Examples:\n"
    "  jov-kelmor-cli cp ./file.txt kelmor://inst/space/docs/file.txt\n"
    "  jov-kelmor-cli cp kelmor://inst/space/docs/ ./local/ --recursive\n"
    "  jov-kelmor-cli cp ./dir/ kelmor://inst/space/backup/ --recursive --include \"*.log\"";

}  // namespace

CommandDef cp_command() {
  CommandDef command("cp");
  command.about("Copy local files, Kelmor files, or folders");
  for (std::string_view id :
       {"source", "destination", "by_name", "recursive", "include_parent", "include", "exclude",
        "checkpoint", "checkpoint_dir", "checkpoint_threshold", "batch_concurrency",
        "list_concurrency", "multipart_concurrency", "progress_granularity", "overwrite_strategy",
        "report_path", "report_failures_only", "manifest_path", "no_manifest", "bandwidth_limit",
        "list_echo", "no_list_echo", "progress", "no_progress", "force"}) {
    ArgDef arg = transfer_arg(id);
    if (id == "include_parent") arg.requires_arg("recursive");
    command.arg(std::move(arg));
  }
  command.arg(ArgDef::flag("no_clobber").help("Do not overwrite existing files"));
  add_record_group(command, "CpArgs");
  command.after_help(std::string(kCpExamples));
  return command;
}

Expected<CpArgs, ParseError> cp_args_from_matches(const Matches& matches) {
  CpArgs args;
  FieldReader read(matches);
  read_transfer_options(read, args);
  args.recursive = read.flag("recursive");
  args.checkpoint = read.flag("checkpoint");
  args.bandwidth_limit = read.text("bandwidth_limit");
  args.no_clobber = read.flag("no_clobber");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
