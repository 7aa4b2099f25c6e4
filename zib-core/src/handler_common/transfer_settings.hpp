#pragma once

// The tuning values of a transfer command, resolved from its options, the
// profile and built-in defaults, in that order. An option or profile value
// that is present but wrong is an error; nothing falls back past it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/transfer_values.hpp"
#include "infra/config/config_records.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

using agent::OverwriteStrategy;
using agent::ProgressGranularity;

inline constexpr std::uint64_t kDefaultCheckpointThreshold = 20ull << 20;  // "20MB"

struct TransferSettings {
  std::uint64_t checkpoint_threshold = kDefaultCheckpointThreshold;
  std::uint64_t batch_concurrency = 16;
  std::uint64_t list_concurrency = 4;
  std::uint64_t multipart_concurrency = 4;
  OverwriteStrategy overwrite_strategy = OverwriteStrategy::Force;
  ProgressGranularity progress_granularity = ProgressGranularity::Part;

  bool operator==(const TransferSettings&) const = default;
};

// What the command line gave.
struct TransferSettingOptions {
  std::optional<std::string> checkpoint_threshold;
  std::optional<std::uint64_t> batch_concurrency;
  std::optional<std::uint64_t> list_concurrency;
  std::optional<std::uint64_t> multipart_concurrency;
  std::optional<ProgressGranularity> progress_granularity;
  std::optional<OverwriteStrategy> overwrite_strategy;
  bool force = false;
  bool no_clobber = false;
};

// What the effective profile holds (its environment layer included).
struct TransferProfileValues {
  std::optional<std::string> checkpoint_threshold;
  std::optional<std::uint64_t> batch_concurrency;
  std::optional<std::uint64_t> list_concurrency;
  std::optional<std::uint64_t> multipart_concurrency;
  std::optional<std::string> progress_granularity;
  std::optional<std::string> overwrite_strategy;
};

// The shared settings of a profile record.
TransferProfileValues transfer_profile_values(const infra::Profile& profile);

using SettingsResult = platform::Expected<TransferSettings, agent::CliError>;

// Threshold, the three concurrency limits, progress unit and overwrite
// strategy, in that order; the first failure is returned.
SettingsResult resolve_transfer_settings(const TransferSettingOptions& options,
                                         const TransferProfileValues& profile);

// "--force and --no-clobber cannot be used together"; else the strategy
// option; else --force or --no-clobber; else the profile text (trimmed,
// lower-cased: force/overwrite, no-clobber/no_clobber/skip-existing/
// skip_existing, newer/if-newer/if_newer) or force.
platform::Expected<OverwriteStrategy, agent::CliError> resolve_overwrite_strategy(
    std::optional<OverwriteStrategy> option, bool force, bool no_clobber,
    const std::optional<std::string>& profile_value);

platform::Expected<std::uint64_t, agent::CliError> resolve_batch_concurrency(
    std::optional<std::uint64_t> option, const TransferProfileValues& profile);
platform::Expected<std::uint64_t, agent::CliError> resolve_list_concurrency(
    std::optional<std::uint64_t> option, const TransferProfileValues& profile);

// The size at which `put` turns to a multipart upload: the option text, else
// the profile's checkpoint threshold, else "20MB"; zero is refused.
platform::Expected<std::uint64_t, agent::CliError> resolve_multipart_threshold(
    const std::optional<std::string>& option, const TransferProfileValues& profile);

// The options that only a batch run takes.
struct BatchOnlyOptions {
  bool report_path = false;
  bool report_failures_only = false;
  bool manifest_path = false;
  bool no_manifest = false;
  bool batch_concurrency = false;
  bool list_concurrency = false;
};

// Refuses a single-item run that got any batch-only option:
// "{label}: --report-path/.../--list-concurrency are only valid for batch mode".
platform::Expected<void, agent::CliError> reject_batch_only_options(
    std::string_view label, const BatchOnlyOptions& given);

// The pieces of a comma-separated option, trimmed, empty ones dropped; none
// when nothing is left.
std::optional<std::vector<std::string>> split_comma_list(const std::optional<std::string>& text);

}  // namespace zib::handler_common
