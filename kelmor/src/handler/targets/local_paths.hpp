#pragma once

// The local side of drive transfers: "~" expansion, path text, walks of
// local trees, where a download or upload lands, the identity of a folder
// transfer item, the part files of a ranged download and the integrity
// checks that end a transfer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "handler_common/home_path.hpp"
#include "handler_common/integrity.hpp"
#include "handler_common/local_file_identity.hpp"
#include "handler_common/range_parts.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/local_tree.hpp"

namespace zib::kelmor::handler {

using handler_common::check_crc64;
using handler_common::check_download_length;
using handler_common::crc64_checksum;
using handler_common::expand_home_path;
using handler_common::expand_optional_path;
using handler_common::file_mtime_millis;
using handler_common::RangePart;

inline constexpr std::string_view kRangeMarker = ".kelmor-range-";
inline constexpr std::uint64_t kRangePartSize = 16'777'216;

// The path as text with "\" turned into "/"; "local path contains
// non-UTF-8 characters" when it is not valid UTF-8.
platform::Expected<std::string, agent::CliError> normalize_local_path(
    const std::filesystem::path& path);

// Every regular file below the folder and, apart, the symbolic links and
// the folders met there (platform::walk_local_tree): links are never
// entered, so nothing outside the tree is listed.
platform::Expected<platform::LocalTree, agent::CliError> list_local_files(
    const std::filesystem::path& dir);

// A listed size as a byte count; negative sizes count 0.
std::uint64_t non_negative_count(std::int64_t size);

platform::Expected<std::filesystem::path, agent::CliError> local_download_path(
    const std::filesystem::path& destination, const KelmorUri& source);
platform::Expected<std::string, agent::CliError> remote_upload_path(
    const KelmorUri& target, const std::filesystem::path& local_source);
platform::Expected<std::string, agent::CliError> resolve_remote_copy_destination(
    const KelmorUri& destination, const KelmorUri& source);
platform::Expected<std::string, agent::CliError> resolve_upload_destination(
    std::string_view source, std::string_view destination, bool recursive);

// "{operation}|{source}|{destination or empty}".
std::string format_transfer_identity(std::string_view operation, std::string_view source,
                                     const std::optional<std::string>& destination);
// "{kelmor uri}?uploadId={id}".
std::string format_upload_uri(std::string_view instance, std::string_view space,
                              std::string_view path, std::string_view upload_id);

std::filesystem::path range_download_dir(const std::filesystem::path& destination,
                                         std::string_view source, std::uint64_t size);
std::filesystem::path range_part_path(const std::filesystem::path& base, std::uint32_t number);
platform::Expected<void, agent::CliError> assemble_range_parts(
    const std::filesystem::path& base, const std::filesystem::path& destination,
    std::span<const RangePart> parts);

}  // namespace zib::kelmor::handler
