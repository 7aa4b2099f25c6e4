#pragma once

// The checks that end a transfer: the byte count and the CRC-64/XZ of what
// arrived against what the service reported.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// The CRC-64/XZ of a buffer.
std::uint64_t crc64_checksum(std::string_view data);

// "download length mismatch for '{path}': expected={}, actual={}" (transfer
// failed) when the counts differ.
platform::Expected<void, agent::CliError> check_download_length(
    const std::filesystem::path& destination, std::uint64_t expected, std::uint64_t actual);

// A remote value of 0 means none was reported and passes; otherwise a
// difference is "{label} CRC64 mismatch: local={}, remote={}" (transfer
// failed).
platform::Expected<void, agent::CliError> check_crc64(std::uint64_t remote, std::uint64_t local,
                                                      std::string_view label);

}  // namespace zib::handler_common
