#pragma once

// The `cp` command: upload, download or copy between drive locations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

struct CpArgs {
  std::string source;
  std::string destination;
  bool by_name = false;
  bool recursive = false;
  bool include_parent = false;
  std::optional<std::string> include;
  std::optional<std::string> exclude;
  bool checkpoint = false;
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
  bool force = false;
  bool no_clobber = false;

  friend bool operator==(const CpArgs&, const CpArgs&) = default;
};

platform::cli::CommandDef cp_command();
platform::Expected<CpArgs, platform::cli::ParseError> cp_args_from_matches(
    const platform::cli::Matches& matches);

// An argument that cp, mv and sync define alike, by its id, with the help
// text of cp; the commands set their own help where theirs differs. The
// three pairs of opposite output switches already exclude each other.
platform::cli::ArgDef transfer_arg(std::string_view id);

}  // namespace zib::kelmor::cli
