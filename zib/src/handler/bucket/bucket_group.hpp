#pragma once

// The `bucket` group: create, head, delete, list, stat, info and location,
// each one bucket request; with its target and value checks, its dry-run
// plans (with shell-quoted confirm commands) and its describe documents.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"
#include "agent/dryrun.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/shell_words.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"

namespace zib::jovzib::bucket_group {

template <typename T>
using Result = platform::Expected<T, agent::CliError>;

// The positional target, else --bucket: a bare name or "zib://name" (one
// trailing "/" allowed). A target that carries an object key is refused, so
// a bucket command never acts on the bucket of a longer path.
Result<std::string> parse_bucket_arg(const std::optional<std::string>& uri,
                                     const std::optional<std::string>& bucket_name);

platform::Expected<void, agent::CliError> validate_bucket_create_args(const cli::ActionArgs& args);

// A word as a POSIX shell reads it back (shared with the drive set).
using handler_common::shell_quote;

// The --dry-run plan of one action (checks first, as the command would).
Result<agent::DryRunResult> bucket_dry_run(const agent::GlobalArgs& global,
                                           const cli::LowLevelCommand& command);

nlohmann::json describe_bucket_group();
agent::CommandDescription describe_bucket_action(std::string_view action);

// The whole group command: describe, missing action, dry run, gates,
// runtime, the action's request, output.
Result<int> handle_bucket(const agent::GlobalArgs& args, const cli::LowLevelCommand& command);

}  // namespace zib::jovzib::bucket_group
