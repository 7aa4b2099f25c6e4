#pragma once

// What the transfer commands `cp`, `mv` and `sync` have in common: the
// arguments they define alike and the record fields those arguments fill.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/shared_fields.hpp"
#include "kelmor/src/cli/target_options.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// The fields of every transfer record; each command's record adds its own.
struct TransferOptions : agent::FilterFields,
                         agent::BatchReportFields,
                         agent::OutputSwitchFields {
  std::string source;
  std::string destination;
  bool by_name = false;
  bool include_parent = false;
  std::optional<std::string> checkpoint_dir;
  std::optional<std::string> checkpoint_threshold;
  std::optional<std::uint64_t> batch_concurrency;
  std::optional<std::uint64_t> list_concurrency;
  std::optional<std::uint64_t> multipart_concurrency;
  std::optional<ProgressGranularity> progress_granularity;
  std::optional<OverwriteStrategy> overwrite_strategy;
  bool force = false;

  friend bool operator==(const TransferOptions&, const TransferOptions&) = default;
};

// An argument that cp, mv and sync define alike, by its id, with the help
// text of cp; the commands set their own help where theirs differs. The
// three pairs of opposite output switches already exclude each other.
platform::cli::ArgDef transfer_arg(std::string_view id);

// Fills the shared fields, the two positionals first; failures stay with
// `read`, so a missing positional is the error its record reports.
void read_transfer_options(FieldReader& read, TransferOptions& options);

}  // namespace zib::kelmor::cli
