#pragma once

// Human-written sizes ("20MB", every unit a power of 1024), the find --size
// filter, response-header lookup by candidate names, and the file a skill
// export writes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

using HeaderMap = std::map<std::string, std::string>;

enum class SizeComparison { Greater, Less, None };

struct SizePredicate {
  SizeComparison comparison = SizeComparison::None;
  std::uint64_t bytes = 0;
  bool operator==(const SizePredicate&) const = default;
};

std::optional<std::uint64_t> parse_size_bytes(std::string_view text);
// A whole text of ASCII digits (an optional leading "+" when `allow_plus`)
// that fits in 64 bits; no blanks, no sign otherwise.
std::optional<std::uint64_t> parse_decimal_u64(std::string_view text, bool allow_plus);
platform::Expected<SizePredicate, agent::CliError> parse_size_predicate(std::string_view text);
// Each candidate by exact name, then by an ASCII case-insensitive scan.
std::optional<std::string> header_value(const HeaderMap& headers,
                                        const std::vector<std::string_view>& candidates);
// "{dir}/{domain}/{name}/SKILL.md".
std::filesystem::path skill_file_path(const std::filesystem::path& export_dir,
                                      std::string_view domain, std::string_view name);

}  // namespace zib::jovzib::handler
