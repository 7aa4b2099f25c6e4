#include "kelmor/src/cli/find_options.hpp"

#include "kelmor/src/cli/cli_names.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr const char* kFindExamples =
    "Examples:\n"
    "  jov-kelmor-cli find kelmor://inst/space/ --name \"*.pdf\"\n"
    "  jov-kelmor-cli find kelmor://inst/space/ --size +100MB\n"
    "  jov-kelmor-cli find kelmor://inst/space/docs/ --mtime -7d";

// Size and time filters are written with a leading sign ("-100KB",
// "-7d"), so they take a value that begins with '-' as typed, the way the
// examples show them.
ArgDef signed_filter_arg(std::string id, std::string help) {
  ArgDef arg = text_arg(std::move(id), std::move(help));
  arg.allow_hyphen_values();
  return arg;
}

}  // namespace

CommandDef find_command() {
  CommandDef command("find");
  command.about("Find files by name, size, or mtime");
  add_target_args(command, TargetDepth::Folder,
                  "Search path (kelmor://instance/space or kelmor://instance/space/folder/)");
  command
      .arg(text_arg("name",
                    "Path pattern: with * (any text, / included) it must match the whole path "
                    "in the space (use '*/file-*' or '*file-*' to find a file name in any "
                    "folder); without * it matches anywhere in the path"))
      .arg(signed_filter_arg("size",
                             "Size filter: +N at least N, -N at most N, N exactly (both bounds "
                             "inclusive; KB, MB, GB, TB are powers of 1024; e.g., +1GB, -100KB)"))
      .arg(signed_filter_arg("mtime",
                             "Modification time filter: -7d modified in the last 7 days, +7d 7 or "
                             "more days ago, a bare 7d between 8 and 7 days ago (units s, m, h, "
                             "d)"))
      .arg(text_arg("manifest_path",
                    "Write matched-file manifest to this path. No manifest is written unless "
                    "this is set"));
  add_list_echo_args(command);
  add_progress_args(command);
  add_record_group(command, "FindArgs");
  command.after_help(kFindExamples);
  return command;
}

platform::Expected<FindArgs, platform::cli::ParseError> find_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  FindArgs args;
  args.target = read.target(TargetDepth::Folder);
  args.name = read.text("name");
  args.size = read.text("size");
  args.mtime = read.text("mtime");
  args.manifest_path = read.text("manifest_path");
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
