#pragma once

// The overwrite test of downloads.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "agent/error.hpp"
#include "handler_common/transfer_settings.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// Whether a download may skip the existing local file.
platform::Expected<bool, agent::CliError> local_file_is_current(
    const std::filesystem::path& local, std::optional<std::int64_t> remote_updated_at,
    handler_common::OverwriteStrategy strategy);

}  // namespace zib::kelmor::handler
