#pragma once

// The `sync` command: incremental synchronisation, optionally deleting
// extraneous destination entries.

#include <cstdint>
#include <optional>
#include <string>

#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct SyncArgs {
  std::string source;
  std::string destination;
  bool by_name = false;
  bool delete_ = false;  // --delete
  bool force = false;
  bool size_only = false;
  bool exact_timestamps = false;
  bool include_parent = false;
  std::optional<std::string> include;
  std::optional<std::string> exclude;
  std::optional<std::string> checkpoint_dir;
  std::optional<std::string> checkpoint_threshold;
  std::optional<std::uint64_t> batch_concurrency;
  std::optional<std::uint64_t> list_concurrency;
  std::optional<std::uint64_t> multipart_concurrency;
  std::optional<ProgressGranularity> progress_granularity;
  std::optional<OverwriteStrategy> overwrite_strategy;
  std::optional<std::string> report_path;
  bool report_failures_only = false;
  std::optional<std::string> manifest_path;
  bool no_manifest = false;
  std::optional<std::string> bandwidth_limit;
  bool list_echo = false;
  bool no_list_echo = false;
  bool progress = false;
  bool no_progress = false;

  friend bool operator==(const SyncArgs&, const SyncArgs&) = default;
};

platform::cli::CommandDef sync_command();
platform::Expected<SyncArgs, platform::cli::ParseError> sync_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
