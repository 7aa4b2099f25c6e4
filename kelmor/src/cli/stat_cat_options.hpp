#pragma once

// The `stat` command (metadata of an instance, space, file or folder) and
// the `cat` command (the content of one file, or of a byte range of it).

#include <optional>
#include <string>

#include "kelmor/src/cli/target_options.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct StatArgs {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder, --file

  friend bool operator==(const StatArgs&, const StatArgs&) = default;
};

struct CatArgs {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder, --file
  std::optional<std::string> range;  // "0-1023" or "bytes=0-1023", unchecked

  friend bool operator==(const CatArgs&, const CatArgs&) = default;
};

platform::cli::CommandDef stat_command();
platform::Expected<StatArgs, platform::cli::ParseError> stat_args_from_matches(
    const platform::cli::Matches& matches);

platform::cli::CommandDef cat_command();
platform::Expected<CatArgs, platform::cli::ParseError> cat_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
