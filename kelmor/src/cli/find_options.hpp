#pragma once

// The `find` command: the files under a space or folder that match a name,
// size or modification-time filter.

#include <optional>
#include <string>

#include "kelmor/src/cli/target_options.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// The filters stay texts here; their grammars are applied when the command
// runs.
struct FindArgs : agent::OutputSwitchFields {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder
  std::optional<std::string> name;
  std::optional<std::string> size;
  std::optional<std::string> mtime;
  std::optional<std::string> manifest_path;

  friend bool operator==(const FindArgs&, const FindArgs&) = default;
};

platform::cli::CommandDef find_command();
platform::Expected<FindArgs, platform::cli::ParseError> find_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
