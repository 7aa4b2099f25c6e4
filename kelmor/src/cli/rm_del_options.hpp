#pragma once

// The `rm` command (a file, or with --recursive a folder or the contents of
// a space) and the `del` command (an instance, or a space of an instance).

#include <cstddef>
#include <optional>
#include <string>

#include "kelmor/src/cli/target_options.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct RmArgs : agent::FilterFields,
                agent::BatchReportFields,
                agent::OutputSwitchFields {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder, --file
  bool recursive = false;
  RecursiveDeleteMode recursive_delete_mode = RecursiveDeleteMode::BottomUp;
  bool force = false;
  bool include_uploads = false;
  std::optional<std::string> checkpoint_dir;
  std::optional<std::size_t> batch_concurrency;
  std::optional<std::size_t> list_concurrency;

  friend bool operator==(const RmArgs&, const RmArgs&) = default;
};

struct DeleteArgs {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space
  bool force = false;

  friend bool operator==(const DeleteArgs&, const DeleteArgs&) = default;
};

platform::cli::CommandDef rm_command();
platform::Expected<RmArgs, platform::cli::ParseError> rm_args_from_matches(
    const platform::cli::Matches& matches);

platform::cli::CommandDef del_command();
platform::Expected<DeleteArgs, platform::cli::ParseError> del_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
