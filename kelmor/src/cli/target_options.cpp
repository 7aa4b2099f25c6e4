#include "kelmor/src/cli/target_options.hpp"

#include <utility>
#include <vector>

#include "kelmor/src/cli/cli_names.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/cli/value_parsers.hpp"

namespace zib::kelmor::cli {
namespace {

// The shared help texts.
inline constexpr std::string_view kByNameHelp =
    "Treat Kelmor instance/space target segments as names and resolve them to IDs";
inline constexpr std::string_view kInstanceHelp = "Instance name (alternative to positional URI)";
inline constexpr std::string_view kSpaceHelp = "Space name (used with --instance)";
inline constexpr std::string_view kFolderHelp = "Folder path (used with --instance --space)";
inline constexpr std::string_view kFileHelp = "File name (used with --instance --space --folder)";

bool has_folder(TargetDepth depth) { return depth != TargetDepth::Space; }
bool has_file(TargetDepth depth) { return depth == TargetDepth::File; }

}  // namespace

ArgDef target_path_arg(std::string help, TargetDepth depth) {
  ArgDef arg = ArgDef::positional("path");
  arg.value_name("PATH").help(std::move(help)).conflicts_with("instance").conflicts_with("space");
  if (has_folder(depth)) arg.conflicts_with("folder");
  if (has_file(depth)) arg.conflicts_with("file");
  return arg;
}

ArgDef by_name_arg() { return flag_arg("by_name", std::string(kByNameHelp)); }

ArgDef instance_arg() { return text_arg("instance", std::string(kInstanceHelp)); }
ArgDef space_arg() { return text_arg("space", std::string(kSpaceHelp)); }
ArgDef folder_arg() { return text_arg("folder", std::string(kFolderHelp)); }

namespace {

ArgDef file_arg() { return text_arg("file", std::string(kFileHelp)); }

}  // namespace

ArgDef human_readable_arg() {
  ArgDef arg = flag_arg("human_readable", "Human-readable sizes");
  arg.short_name('H');
  return arg;
}

void add_target_args(CommandDef& command, TargetDepth depth, std::string path_help) {
  command.arg(target_path_arg(std::move(path_help), depth))
      .arg(by_name_arg())
      .arg(instance_arg())
      .arg(space_arg());
  if (has_folder(depth)) command.arg(folder_arg());
  if (has_file(depth)) command.arg(file_arg());
}

void add_list_echo_args(CommandDef& command) {
  std::vector<platform::cli::OptionRow> rows;
  agent::append_list_echo_rows(rows);
  for (const auto& row : rows) command.arg(platform::cli::arg_from_row(row));
}

void add_progress_args(CommandDef& command) {
  std::vector<platform::cli::OptionRow> rows;
  agent::append_progress_rows(rows);
  for (const auto& row : rows) command.arg(platform::cli::arg_from_row(row));
}

DriveTargetArgs FieldReader::target(TargetDepth depth) {
  DriveTargetArgs target;
  target.path = text("path");
  target.by_name = flag("by_name");
  target.instance = text("instance");
  target.space = text("space");
  if (has_folder(depth)) target.folder = text("folder");
  if (has_file(depth)) target.file = text("file");
  return target;
}

}  // namespace zib::kelmor::cli
