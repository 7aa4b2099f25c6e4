#pragma once

// The object-storage set's own option `--auth-mode <MODE>`: the
// authentication mode for this invocation, aksk or unified.

#include <optional>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::jovzib::cli {

enum class ZibAuthMode { Aksk, Unified };

// "aksk" or "unified".
std::string_view zib_auth_mode_name(ZibAuthMode mode);

struct JovZibAuthArgs {
  std::optional<ZibAuthMode> auth_mode;  // absent when --auth-mode is not given
};

// Adds the group "JovZibAuthArgs" and the global option --auth-mode (values
// compared exactly).
void jov_zib_auth_args_augment(platform::cli::CommandDef& command);

// Reads the option back from the matches of the set's command.
platform::Expected<JovZibAuthArgs, platform::cli::ParseError> jov_zib_auth_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::jovzib::cli
