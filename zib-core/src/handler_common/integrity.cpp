/*
 * Compares figures the caller has already gathered, length or checksum, and turns a difference
 * into a transfer-failed error; no file is read here. Success is the empty Expected, so callers
 * must test the result.
 */
#include "handler_common/integrity.hpp"

#include <string>

#include "handler_common/home_path.hpp"
#include "platform/checksum/crc64.hpp"

namespace zib::handler_common {

using agent::CliError;
using platform::Unexpected;

std::uint64_t crc64_checksum(std::string_view data) { return platform::crc64(data); }

platform::Expected<void, CliError> check_download_length(const std::filesystem::path& destination,
                                                         std::uint64_t expected,
                                                         std::uint64_t actual) {
  if (expected == actual) return {};
  // The path is converted for the message only, as its bytes need not be valid UTF-8.
  return Unexpected(CliError::transfer_failed(
      "download length mismatch for '" + path_to_text(destination) +
      "': expected=" + std::to_string(expected) + ", actual=" + std::to_string(actual)));
}

platform::Expected<void, CliError> check_crc64(std::uint64_t remote, std::uint64_t local,
                                               std::string_view label) {
  // Only the remote side has a "not reported" value: a local checksum of 0 against a nonzero
  // remote one is still a mismatch.
  if (remote == 0 || remote == local) return {};
  return Unexpected(CliError::transfer_failed(std::string(label) +
                                              " CRC64 mismatch: local=" + std::to_string(local) +
                                              ", remote=" + std::to_string(remote)));
}

}  // namespace zib::handler_common
