#pragma once

// Part files of a ranged download. They live beside the destination under
// one base name, "{file name}{marker}{16 hex digits}", the hash naming the
// source, its size and the destination, so that the same download finds
// its parts again; part n is "{base name}.part-{n}".

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

struct RangePart {
  std::uint32_t number = 0;  // from 1
  std::uint64_t offset = 0;
  std::uint64_t length = 0;

  bool operator==(const RangePart&) const = default;
};

// Parts of `part_size` bytes covering `size` bytes, the last one shorter;
// none for an empty file.
std::vector<RangePart> plan_range_parts(std::uint64_t size, std::uint64_t part_size);

// The range base path of a download. The hash covers the source text (text
// field), the size (8 bytes) and the destination path as text (text field).
// A destination without a usable file name stands as "download".
std::filesystem::path range_base_path(const std::filesystem::path& destination,
                                      std::string_view source, std::uint64_t size,
                                      std::string_view marker);

std::filesystem::path range_part_path(const std::filesystem::path& base, std::uint32_t number);

// Creates (or truncates) the destination and appends the part files in the
// order given, streaming; the part files stay. The first failure stops it.
platform::Expected<void, agent::CliError> assemble_range_parts(
    const std::filesystem::path& base, const std::filesystem::path& destination,
    std::span<const RangePart> parts);

}  // namespace zib::handler_common
