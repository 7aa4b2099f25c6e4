#pragma once

// The compatibility set's `rm`: the object-storage set's delete options
// without the delete strategy of hierarchical buckets.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/value_types.hpp"

namespace zib::zibcli::cli {

struct RmArgs {
  std::optional<std::string> path;
  std::optional<std::string> bucket;
  std::optional<std::string> key;
  bool recursive = false;
  bool force = false;
  bool all_versions = false;
  bool include_uploads = false;
  std::optional<std::string> report_path;
  bool report_failures_only = false;
  std::optional<std::string> manifest_path;
  bool no_manifest = false;
  std::optional<std::uint64_t> batch_concurrency;
  std::optional<std::uint64_t> list_concurrency;
  std::optional<jovzib::cli::RecursiveListMode> recursive_list_mode;
  std::optional<std::string> include;
  std::optional<std::string> exclude;
  bool list_echo = false;
  bool no_list_echo = false;
  bool progress = false;
  bool no_progress = false;

  friend bool operator==(const RmArgs&, const RmArgs&) = default;
};

void augment_zib_cli_rm_args(platform::cli::CommandDef& command);
platform::Expected<RmArgs, platform::cli::ParseError> zib_cli_rm_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::zibcli::cli
