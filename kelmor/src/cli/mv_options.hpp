#pragma once

// The `mv` command: copy, then delete the source.

#include "kelmor/src/cli/transfer_options.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct MvArgs : TransferOptions {
  bool recursive = false;

  friend bool operator==(const MvArgs&, const MvArgs&) = default;
};

platform::cli::CommandDef mv_command();
platform::Expected<MvArgs, platform::cli::ParseError> mv_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
