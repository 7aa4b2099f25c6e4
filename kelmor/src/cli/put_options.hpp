#pragma once

// The `put` command: uploads standard input to one drive file.

#include <optional>
#include <string>

#include "kelmor/src/cli/target_options.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct PutArgs {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder, --file
  std::optional<std::string> content_type;
  std::optional<std::string> multipart_threshold;  // a size text such as "20MB", unchecked
  bool no_clobber = false;
  bool progress = false;
  bool no_progress = false;

  friend bool operator==(const PutArgs&, const PutArgs&) = default;
};

platform::cli::CommandDef put_command();
platform::Expected<PutArgs, platform::cli::ParseError> put_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
