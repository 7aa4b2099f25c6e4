#pragma once

// The `ls` command: lists instances, spaces, files or folders.

#include <cstdint>
#include <optional>
#include <string>

#include "kelmor/src/cli/target_options.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct LsArgs {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder
  std::int32_t max_keys = 1000;
  std::optional<std::string> marker;
  std::optional<OwnerType> owner_type;
  bool human_readable = false;
  std::optional<std::string> sort;
  std::optional<std::string> columns;  // comma-separated, kept unsplit
  std::optional<std::string> manifest_path;

  friend bool operator==(const LsArgs&, const LsArgs&) = default;
};

platform::cli::CommandDef ls_command();
platform::Expected<LsArgs, platform::cli::ParseError> ls_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
