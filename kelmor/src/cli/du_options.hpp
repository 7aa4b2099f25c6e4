#pragma once

// The `du` command: size statistics of a space or a folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kelmor/src/cli/target_options.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct DuArgs : agent::OutputSwitchFields {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder
  bool human_readable = false;
  std::optional<std::uint32_t> max_depth;
  std::uint64_t top_k = 10;
  bool cost = false;
  std::vector<std::string> storage_price;  // CLASS=PRICE, in command-line order
  std::optional<std::string> manifest_path;
  std::optional<std::uint64_t> list_concurrency;

  friend bool operator==(const DuArgs&, const DuArgs&) = default;
};

platform::cli::CommandDef du_command();
platform::Expected<DuArgs, platform::cli::ParseError> du_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
