#include "kelmor/src/cli/ls_options.hpp"

#include <cstdint>
#include <limits>

#include "kelmor/src/cli/cli_names.hpp"
#include "platform/cli/value_parsers.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr std::int64_t kMaxKeysMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxKeysMax = std::numeric_limits<std::int32_t>::max();

constexpr const char* kLsExamples =
    "Examples:\n"
    "  jov-kelmor-cli ls\n"
    "  jov-kelmor-cli ls --instance myinst\n"
    "  jov-kelmor-cli ls kelmor://myinst --owner-type group\n"
    "  jov-kelmor-cli ls --instance myinst --space myspace\n"
    "  jov-kelmor-cli ls kelmor://myinst/myspace/prefix/ --max-keys 100";

}  // namespace

CommandDef ls_command() {
  CommandDef command("ls");
  command.about("List instances, spaces, files, or folders");
  add_target_args(command, TargetDepth::Folder,
                  "Path to list (kelmor://instance/space or kelmor://instance/space/folder/)");
  command
      .arg(ArgDef::option("max_keys")
               .default_value("1000")
               .value_parser(platform::cli::signed_integer_parser(kMaxKeysMin, kMaxKeysMax))
               .help("Maximum entries to return from the current directory level"))
      .arg(text_arg("marker", "Pagination marker returned by a previous listing"))
      .arg(ArgDef::option("owner_type")
               .possible_values(possible_values_of<OwnerType>())
               .help("OAuth Space owner collection to list"))
      .arg(human_readable_arg())
      .arg(text_arg("sort", "Sort field"))
      .arg(text_arg("columns", "Select columns for table/csv output (comma-separated)"))
      .arg(text_arg(
          "manifest_path",
          "Write listing manifest to this path. No manifest is written unless this is set"));
  add_record_group(command, "LsArgs");
  command.after_help(kLsExamples);
  return command;
}

platform::Expected<LsArgs, platform::cli::ParseError> ls_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  LsArgs args;
  args.target = read.target(TargetDepth::Folder);
  args.max_keys =
      static_cast<std::int32_t>(read.required_signed("max_keys", kMaxKeysMin, kMaxKeysMax));
  args.marker = read.text("marker");
  args.owner_type = read.optional_closed<OwnerType>("owner_type");
  args.human_readable = read.flag("human_readable");
  args.sort = read.text("sort");
  args.columns = read.text("columns");
  args.manifest_path = read.text("manifest_path");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
