#pragma once

// The drive set's command list: the twenty-one commands of `jov-kelmor`,
// each bound to the record of its parsed options.

#include <optional>
#include <string_view>
#include <variant>

#include "kelmor/src/cli/auth_options.hpp"
#include "kelmor/src/cli/cp_options.hpp"
#include "kelmor/src/cli/du_options.hpp"
#include "kelmor/src/cli/find_options.hpp"
#include "kelmor/src/cli/ls_options.hpp"
#include "kelmor/src/cli/mkdir_crt_options.hpp"
#include "kelmor/src/cli/mv_options.hpp"
#include "kelmor/src/cli/put_options.hpp"
#include "kelmor/src/cli/rm_del_options.hpp"
#include "kelmor/src/cli/skill_config_options.hpp"
#include "kelmor/src/cli/stat_cat_options.hpp"
#include "kelmor/src/cli/sync_options.hpp"
#include "kelmor/src/cli/utility_options.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// One alternative per command, in the order of the command list: cp, mv,
// sync, crt, del, rm, ls, stat, du, find, cat, put, mkdir, capabilities,
// api, config, completion, serve, skill, doctor, auth.
using KelmorCommand =
    std::variant<CpArgs, MvArgs, SyncArgs, CreateArgs, DeleteArgs, RmArgs, LsArgs, StatArgs, DuArgs,
                 FindArgs, CatArgs, PutArgs, MkdirArgs, CapabilitiesArgs, ApiArgs, ConfigCommand,
                 CompletionArgs, ServeArgs, SkillCommand, DoctorArgs, AuthCommand>;

// Appends the twenty-one commands, with their options and help texts, to
// the drive set's command.
void augment_kelmor_subcommands(platform::cli::CommandDef& command);

// Appends only the command named `first_word` when the set has one (all
// that a parse starting with that word reaches); otherwise all twenty-one.
void augment_kelmor_subcommands_reached_by(platform::cli::CommandDef& command,
                                           std::optional<std::string_view> first_word);

// Builds the chosen command from the matches of `jov-kelmor`.
platform::Expected<KelmorCommand, platform::cli::ParseError> kelmor_command_from_matches(
    const platform::cli::Matches& matches);

// The word of the command's row in the command list ("cp", "config"): the
// rows come in the order of the alternatives.
std::string_view kelmor_command_word(const KelmorCommand& command);

}  // namespace zib::kelmor::cli
