#include "kelmor/src/cli/mv_options.hpp"

#include "kelmor/src/cli/cli_names.hpp"
#include "kelmor/src/cli/transfer_options.hpp"

namespace zib::kelmor::cli {
namespace {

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
  read_transfer_options(read, args);
  args.recursive = read.flag("recursive");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
