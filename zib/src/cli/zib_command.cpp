#include "zib/src/cli/zib_command.hpp"

namespace zib::jovzib::cli {

void augment_zib_commands(platform::cli::CommandDef&) {}

bool is_zib_command_name(std::string_view) { return false; }

platform::Expected<ZibCommand, platform::cli::ParseError> zib_command_from_matches(
    const platform::cli::Matches&) {
  return platform::Unexpected(platform::cli::make_parse_error(
      platform::cli::ParseErrorKind::MissingSubcommand,
      "a subcommand is required but one was not provided"));
}

std::string zib_command_path(const std::optional<ZibCommand>&) { return "jov-zib"; }

}  // namespace zib::jovzib::cli
