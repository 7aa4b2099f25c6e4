#pragma once

// The `mv` command: copy, then delete the source.

#include <cstdint>
#include <optional>
#include <string>

#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct MvArgs {
  std::string source;
  std::string destination;
  bool by_name = false;
  bool recursive = false;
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
  bool list_echo = false;
  bool no_list_echo = false;
  bool progress = false;
  bool no_progress = false;
  bool force = false;

  friend bool operator==(const MvArgs&, const MvArgs&) = default;
};

platform::cli::CommandDef mv_command();
platform::Expected<MvArgs, platform::cli::ParseError> mv_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli
