#pragma once

// The compatibility set's `rm`: the object-storage set's delete options
// without the delete strategy of hierarchical buckets.

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/transfer_options.hpp"

namespace zib::zibcli::cli {

struct RmArgs : jovzib::cli::BatchFields {
  bool all_versions = false;
  bool include_uploads = false;

  friend bool operator==(const RmArgs&, const RmArgs&) = default;
};

void augment_zib_cli_rm_args(platform::cli::CommandDef& command);
platform::Expected<RmArgs, platform::cli::ParseError> zib_cli_rm_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::zibcli::cli
