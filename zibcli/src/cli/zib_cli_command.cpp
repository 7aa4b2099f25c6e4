#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::zibcli::cli {

void augment_zib_cli_subcommands(platform::cli::CommandDef&) {}

platform::Expected<ZibCliCommand, platform::cli::ParseError> zib_cli_command_from_matches(
    const platform::cli::Matches&) {
  return platform::Unexpected(platform::cli::make_parse_error(
      platform::cli::ParseErrorKind::MissingSubcommand,
      "a subcommand is required but one was not provided"));
}

std::string zib_cli_command_path(const ZibCliCommand&) { return "zib"; }

}  // namespace zib::zibcli::cli
