#pragma once

// The `cp` command: upload, download or copy between drive locations.

#include <optional>
#include <string>

#include "kelmor/src/cli/transfer_options.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct CpArgs : TransferOptions {
  bool recursive = false;
  bool checkpoint = false;
  std::optional<std::string> bandwidth_limit;
  bool no_clobber = false;

  friend bool operator==(const CpArgs&, const CpArgs&) = default;
};

platform::cli::CommandDef cp_command();
platform::Expected<CpArgs, platform::cli::ParseError> cp_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
