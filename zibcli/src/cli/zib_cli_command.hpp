#pragma once

// The compatibility set's nineteen commands and the record a parse of them
// gives. Twelve high-level commands share the object-storage set's option
// records (its own `rm` aside); seven utility commands follow.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/object_options.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zibcli/src/cli/zib_cli_rm.hpp"

namespace zib::zibcli::cli {

// One alternative per command, in the set's order: cp, mv, sync, mkdir, rm,
// ls, stat, du, find, cat, put, presign, capabilities, api, config,
// completion, serve, skill, doctor.
using ZibCliCommand =
    std::variant<jovzib::cli::CpArgs, jovzib::cli::MvArgs, jovzib::cli::SyncArgs,
                 jovzib::cli::MkdirArgs, RmArgs, jovzib::cli::LsArgs, jovzib::cli::StatArgs,
                 jovzib::cli::DuArgs, jovzib::cli::FindArgs, jovzib::cli::CatArgs,
                 jovzib::cli::PutArgs, jovzib::cli::PresignArgs, jovzib::cli::CapabilitiesArgs,
                 jovzib::cli::ApiArgs, jovzib::cli::ConfigCommand, jovzib::cli::CompletionArgs,
                 jovzib::cli::ServeArgs, jovzib::cli::SkillCommand, jovzib::cli::DoctorArgs>;

// Adds the nineteen commands, with their options and help texts, in order.
void augment_zib_cli_subcommands(platform::cli::CommandDef& command);

// Adds only the command named `first_word` when the set has one (all that a
// parse starting with that word reaches); otherwise all nineteen.
void augment_zib_cli_subcommands_reached_by(platform::cli::CommandDef& command,
                                            std::optional<std::string_view> first_word);

// The set reads its profile and output format from variables of its own.
inline constexpr agent::GlobalArgVariables kZibCliGlobalVariables{"QAVR_ZIB_PROFILE", "QAVR_ZIB_OUTPUT"};

// Reads the chosen command; "a subcommand is required but one was not
// provided" when there is none.
platform::Expected<ZibCliCommand, platform::cli::ParseError> zib_cli_command_from_matches(
    const platform::cli::Matches& matches);

// The label of a parsed command: "zib cp", "zib config set",
// "zib api {group} {action}".
std::string zib_cli_command_path(const ZibCliCommand& command);

// An example command line of this set rewritten for the example prefix
// `prefix` (the run's agent::ExamplePrefixes::compatibility): a leading
// "zib ", "zib-cli " or "jov-storage-uni-cli zib " becomes the prefix and a
// blank; any other text is returned unchanged.
std::string public_zib_cli_command(std::string_view example, std::string_view prefix);

}  // namespace zib::zibcli::cli
