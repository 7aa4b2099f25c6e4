#pragma once

// The `sync` command: incremental synchronisation, optionally deleting
// extraneous destination entries.

#include <optional>
#include <string>

#include "kelmor/src/cli/transfer_options.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// `force` here confirms the deletion that --delete asks for.
struct SyncArgs : TransferOptions {
  bool delete_ = false;  // --delete
  bool size_only = false;
  bool exact_timestamps = false;
  std::optional<std::string> bandwidth_limit;

  friend bool operator==(const SyncArgs&, const SyncArgs&) = default;
};

platform::cli::CommandDef sync_command();
platform::Expected<SyncArgs, platform::cli::ParseError> sync_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
