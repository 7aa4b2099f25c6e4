#include "kelmor/src/cli/put_options.hpp"

#include "kelmor/src/cli/cli_names.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr const char* kPutAfterHelp =
    "Stdin input is uploaded after EOF: press Ctrl+D on Unix/macOS, or Ctrl+Z then Enter on "
    "Windows. Ctrl+C cancels the command.\n"
    "\n"
    "Examples:\n"
    "  jov-kelmor-cli cat kelmor://inst/space/src.txt | gzip | jov-kelmor-cli put "
    "kelmor://inst/space/src.txt.gz\n"
    "  jov-kelmor-cli put kelmor://inst/space/docs/file.gz --content-type application/gzip\n"
    "  jov-kelmor-cli put --instance inst --space space --folder docs --file file.gz "
    "--no-clobber";

}  // namespace

CommandDef put_command() {
  CommandDef command("put");
  command.about("Upload stdin to a file");
  add_target_args(command, TargetDepth::File,
                  "File path to write (kelmor://instance/space/folder/file)");
  command.arg(text_arg("content_type", "Content-Type for the uploaded file"))
      .arg(text_arg("multipart_threshold",
                    "Stdin size threshold for switching to multipart upload (e.g., 20MB)"))
      .arg(flag_arg("no_clobber", "Do not overwrite an existing file"));
  add_progress_args(command);
  add_record_group(command, "PutArgs");
  command.after_help(kPutAfterHelp);
  return command;
}

platform::Expected<PutArgs, platform::cli::ParseError> put_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  PutArgs args;
  args.target = read.target(TargetDepth::File);
  args.content_type = read.text("content_type");
  args.multipart_threshold = read.text("multipart_threshold");
  args.no_clobber = read.flag("no_clobber");
  args.progress = read.flag("progress");
  args.no_progress = read.flag("no_progress");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
