#pragma once

// What the drive dispatcher asks of the describe metadata besides the
// table: the description of the current command, the target check it runs
// just before a command body, and the checkpoint mode of the `cp` plan.

#include <string>
#include <string_view>

#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The table row of the command's label, or the fallback description
// ("jov-kelmor", "Unknown high-level command") for a label outside it. Its
// examples start with the drive set's example prefix `prefix`.
agent::CommandDescription high_level_command_description(const cli::KelmorCommand& command,
                                                         std::string_view prefix);

// The first failing target check of the command (rm and ls check in their
// bodies; meta commands have none).
platform::Expected<void, agent::CliError> resolve_describe_targets(
    const cli::KelmorCommand& command);

// "disabled", "recursive_item_manifest", "remote_copy_not_supported",
// "range_download", "multipart_upload" or "invalid_transfer".
std::string cp_transfer_mode(const cli::CpArgs& args);

}  // namespace zib::kelmor::handler
