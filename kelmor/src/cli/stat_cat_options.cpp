#include "kelmor/src/cli/stat_cat_options.hpp"

#include "kelmor/src/cli/cli_names.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr const char* kStatExamples =
    "Examples:\n"
    "  jov-kelmor-cli stat kelmor://myinst\n"
    "  jov-kelmor-cli stat kelmor://myinst/myspace\n"
    "  jov-kelmor-cli stat kelmor://myinst/myspace/file.txt";

constexpr const char* kCatExamples =
    "Examples:\n"
    "  jov-kelmor-cli cat kelmor://myinst/myspace/file.txt\n"
    "  jov-kelmor-cli cat kelmor://myinst/myspace/file.txt --range bytes=0-1023";

}  // namespace

CommandDef stat_command() {
  CommandDef command("stat");
  command.about("Show instance, space, file, or folder metadata");
  add_target_args(command, TargetDepth::File,
                  "Path to inspect (kelmor://instance/space/folder/file)");
  add_record_group(command, "StatArgs");
  command.after_help(kStatExamples);
  return command;
}

platform::Expected<StatArgs, platform::cli::ParseError> stat_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  StatArgs args;
  args.target = read.target(TargetDepth::File);
  return read.finish(std::move(args));
}

CommandDef cat_command() {
  CommandDef command("cat");
  command.about("Stream file content");
  add_target_args(command, TargetDepth::File, "File path (kelmor://instance/space/folder/file)");
  // A suffix range such as -500 (the last 500 bytes) is a value, not an
  // option.
  command.arg(text_arg("range", "Byte range (e.g., 0-1023; 100- from byte 100 on; -500 for the last 500 bytes)")
                  .allow_hyphen_values());
  add_record_group(command, "CatArgs");
  command.after_help(kCatExamples);
  return command;
}

platform::Expected<CatArgs, platform::cli::ParseError> cat_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  CatArgs args;
  args.target = read.target(TargetDepth::File);
  args.range = read.text("range");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
