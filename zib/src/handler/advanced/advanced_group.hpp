#pragma once

// The steps of an advanced group command that need no runtime: answering
// --describe (for an action, from the registry when the action cannot be
// built, or for the whole group), refusing a group named without an action,
// and building the operation that is then planned or sent.
//
// The dispatcher runs a group command as: describe_advanced_command when
// --describe is set; missing_advanced_action without an action; then, with
// the runtime built, prepare_advanced_operation with the profile's region;
// dry_run for --dry-run; the destructive-command guard with the
// operation's force flag, command label and target when it is destructive;
// execute_advanced_request with the runtime's client.

#include <optional>
#include <string>
#include <string_view>

#include "agent/envelope.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/src/handler/advanced/advanced_describe.hpp"
#include "zib/src/handler/advanced/request_builder.hpp"
#include "zib/src/cli/low_level/advanced_tables.hpp"

namespace zib::jovzib::advanced {

// The group of a parsed advanced command; nullptr for any other command.
const AdvancedGroup* advanced_group_of(const cli::LowLevelCommand& command);

// The --describe answer: the action's describe document (built without a
// region fallback); when that build fails, the registry's description of
// the command path the user typed, else the build error; without an
// action, the group document, with the group's own Chinese texts when
// `texts` asks for them. The registry's examples are under `example_prefix`
// (see registry::public_zib_command).
Result<agent::Envelope> describe_advanced_command(const AdvancedGroup& group,
                                                  const cli::LowLevelCommand& command,
                                                  std::string_view example_prefix,
                                                  GroupTexts texts = GroupTexts::English);

// "`{group}` requires a subcommand; use `{group} --help` or `{group} --describe`".
agent::CliError missing_advanced_action(const AdvancedGroup& group);

// The operation of the command's action, refused when its action needs a
// body and --config gave none.
Result<AdvancedOperation> prepare_advanced_operation(const AdvancedGroup& group,
                                                     const cli::LowLevelCommand& command,
                                                     const std::optional<std::string>& region_fallback);

}  // namespace zib::jovzib::advanced
