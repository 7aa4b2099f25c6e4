#include "kelmor/src/cli/target_options.hpp"

#include <charconv>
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

ArgDef switch_arg(std::string id, std::string help, std::string opposite) {
  ArgDef arg = flag_arg(std::move(id), std::move(help));
  arg.conflicts_with(std::move(opposite));
  return arg;
}

// Decimal digits with an optional '-' that a stock integer parser has
// already checked and normalised, so they convert without failure.
template <typename Int>
Int parsed_integer(const std::string& digits) {
  Int value{};
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

ArgDef text_arg(std::string id, std::string help) {
  ArgDef arg = ArgDef::option(std::move(id));
  arg.help(std::move(help));
  return arg;
}

ArgDef flag_arg(std::string id, std::string help) {
  ArgDef arg = ArgDef::flag(std::move(id));
  arg.help(std::move(help));
  return arg;
}

ArgDef count_arg(std::string id, std::string help, std::uint64_t max) {
  ArgDef arg = text_arg(std::move(id), std::move(help));
  arg.value_parser(platform::cli::unsigned_integer_parser(0, max));
  return arg;
}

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
ArgDef file_arg() { return text_arg("file", std::string(kFileHelp)); }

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
  command
      .arg(switch_arg("list_echo", "Enable listing-phase echo output even when stderr is not a TTY",
                      "no_list_echo"))
      .arg(switch_arg("no_list_echo", "Disable listing-phase echo output", "list_echo"));
}

void add_progress_args(CommandDef& command) {
  command
      .arg(switch_arg("progress", "Enable execution progress output even when stderr is not a TTY",
                      "no_progress"))
      .arg(switch_arg("no_progress", "Disable execution progress output", "progress"));
}

void add_record_group(CommandDef& command, std::string record_name) {
  std::vector<std::string> members;
  for (const ArgDef& arg : command.args()) members.push_back(arg.id());
  command.group(platform::cli::ArgGroup{std::move(record_name), std::move(members), true, false});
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

std::optional<std::string> FieldReader::text(std::string_view id) { return matches_.get_one(id); }

std::vector<std::string> FieldReader::texts(std::string_view id) { return matches_.get_many(id); }

bool FieldReader::flag(std::string_view id) {
  if (!present(id)) return false;
  const std::string value = *matches_.get_one(id);
  if (value == "true") return true;
  if (value != "false") fail(invalid_value_error(id, value));
  return false;
}

std::optional<std::int64_t> FieldReader::optional_signed(std::string_view id, std::int64_t min,
                                                         std::int64_t max) {
  std::optional<std::string> digits =
      checked_integer(id, platform::cli::signed_integer_parser(min, max));
  if (!digits) return std::nullopt;
  return parsed_integer<std::int64_t>(*digits);
}

std::int64_t FieldReader::required_signed(std::string_view id, std::int64_t min,
                                          std::int64_t max) {
  if (!present(id)) return 0;
  return optional_signed(id, min, max).value_or(0);
}

std::optional<std::uint64_t> FieldReader::optional_unsigned(std::string_view id,
                                                            std::uint64_t max) {
  std::optional<std::string> digits =
      checked_integer(id, platform::cli::unsigned_integer_parser(0, max));
  if (!digits) return std::nullopt;
  return parsed_integer<std::uint64_t>(*digits);
}

std::uint64_t FieldReader::required_unsigned(std::string_view id, std::uint64_t max) {
  if (!present(id)) return 0;
  return optional_unsigned(id, max).value_or(0);
}

bool FieldReader::present(std::string_view id) {
  if (matches_.contains(id)) return true;
  fail(missing_argument_error(id));
  return false;
}

void FieldReader::fail(ParseError error) {
  if (!error_) error_ = std::move(error);
}

// The normalised decimal text ("+007" gives "7") of an integer value, or
// nothing: absent, or refused (recorded as an invalid value).
std::optional<std::string> FieldReader::checked_integer(std::string_view id,
                                                        const platform::cli::ValueParser& parser) {
  std::optional<std::string> value = matches_.get_one(id);
  if (!value) return std::nullopt;
  Expected<std::string, std::string> digits = parser(*value);
  if (!digits) {
    fail(invalid_value_error(id, *value));
    return std::nullopt;
  }
  return std::move(*digits);
}

}  // namespace zib::kelmor::cli
