#pragma once

// The transfer settings of the drive commands: each command's options laid
// over the effective profile (its KELMOR_ environment layer included) and
// the built-in defaults, through the shared resolution.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "handler_common/size_text.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/config/config_records.hpp"
#include "kelmor/src/cli/cp_options.hpp"
#include "kelmor/src/cli/mv_options.hpp"
#include "kelmor/src/cli/rm_del_options.hpp"
#include "kelmor/src/cli/sync_options.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using handler_common::OverwriteStrategy;
using handler_common::ProgressGranularity;
using handler_common::SettingsResult;
using handler_common::TransferSettings;
using handler_common::parse_size_text;
using handler_common::split_comma_list;

SettingsResult resolve_transfer_settings(const infra::Profile& profile, const cli::CpArgs& args);
SettingsResult resolve_transfer_settings(const infra::Profile& profile, const cli::SyncArgs& args);
// mv: its concurrency, threshold, progress unit and --force; the overwrite
// strategy option is not carried over and --no-clobber is off.
SettingsResult build_transfer_options(const infra::Profile& profile, const cli::MvArgs& args);

platform::Expected<std::uint64_t, agent::CliError> resolve_batch_concurrency(
    const infra::Profile& profile, std::optional<std::uint64_t> option);
platform::Expected<std::uint64_t, agent::CliError> resolve_list_concurrency(
    const infra::Profile& profile, std::optional<std::uint64_t> option);
platform::Expected<std::uint64_t, agent::CliError> resolve_multipart_threshold(
    const infra::Profile& profile, const std::optional<std::string>& option);

// Refuses batch-only options on a single-item cp, mv or rm.
platform::Expected<void, agent::CliError> reject_batch_only_flags(
    std::string_view label, const cli::TransferOptions& options);
platform::Expected<void, agent::CliError> reject_batch_only_flags(std::string_view label,
                                                                  const cli::RmArgs& args);

}  // namespace zib::kelmor::handler
