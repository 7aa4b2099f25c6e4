#pragma once

// The umbrella command line `jov-storage-uni-cli`: the global options and
// one subcommand per command set, and the record a run list parses into.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "agent/global_args.hpp"
#include "kelmor/src/cli/auth_options.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/jov_zib_auth_args.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::uni {

struct ZibCliSetCommand {
  zibcli::cli::ZibCliCommand command;
};

struct JovZibSetCommand {
  jovzib::cli::JovZibAuthArgs auth;
  std::optional<jovzib::cli::ZibCommand> command;  // `jov-zib` may be given alone
};

struct KelmorSetCommand {
  kelmor::cli::KelmorAuthArgs auth;
  kelmor::cli::KelmorCommand command;
};

using SetCommand = std::variant<ZibCliSetCommand, JovZibSetCommand, KelmorSetCommand>;

struct Cli {
  agent::GlobalArgs global;
  SetCommand command;
};

// The root command with its three sets. Built anew for every parse, since
// the environment fallbacks of the global options are read while building.
platform::cli::CommandDef build_umbrella_command();

// The root command as a parse of `list` sees it: when the list's second
// word names a set, only that set is built (the other two are never reached
// from there), and when its third word names one of the set's commands, only
// that command (building options is most of what a short run costs);
// otherwise all three sets.
platform::cli::CommandDef build_umbrella_command_for(const std::vector<std::string>& list);

// Reads the record from the matches of the root command.
platform::Expected<Cli, platform::cli::ParseError> cli_from_matches(
    const platform::cli::Matches& matches);

// Parses a run list (element 0 is the program name). Every error comes back
// formatted against the root command; help and version requests come back
// as errors of their display kinds. Prints nothing.
platform::Expected<Cli, platform::cli::ParseError> parse_run_list(
    const std::vector<std::string>& list);

}  // namespace zib::uni
