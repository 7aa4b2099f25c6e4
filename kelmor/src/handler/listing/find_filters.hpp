#pragma once

// The find filters: --size ([+|-]<number>[unit]) and --mtime
// ([+|-]<number>[s|m|h|d]), and the test of one listed file against them
// and the --name pattern.

#include <cstdint>
#include <optional>
#include <string_view>

#include "agent/error.hpp"
#include "kelmor/src/handler/listing/listed_entries.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct SizeFilter {
  enum class Comparison { AtLeast, AtMost, Exactly };
  Comparison comparison = Comparison::Exactly;
  std::uint64_t bytes = 0;
};

struct MtimeFilter {
  enum class Comparison { Older, Newer, Window };
  Comparison comparison = Comparison::Window;
  std::uint64_t age_ms = 0;
  std::uint64_t unit_ms = 0;
};

platform::Expected<SizeFilter, agent::CliError> parse_size_filter(std::string_view text);
platform::Expected<MtimeFilter, agent::CliError> parse_mtime_filter(std::string_view text);
bool find_entry_matches(const ListedFile& entry, const Pattern& name,
                        const std::optional<SizeFilter>& size,
                        const std::optional<MtimeFilter>& mtime, std::int64_t now_ms);

}  // namespace zib::kelmor::handler
