#pragma once

// The option checks of mkdir (bucket and folder key, ancestors with
// --parents), find (--mtime and the per-object filter) and cat (--range).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/targets/size_values.hpp"

namespace zib::jovzib::handler {

using UtcTime = std::chrono::system_clock::time_point;

struct MkdirTarget {
  std::string bucket;
  std::string folder_key;  // ends with "/"
  bool operator==(const MkdirTarget&) const = default;
};

// `command` is the running set's mkdir ("zib mkdir"), which the refusals name.
platform::Expected<MkdirTarget, agent::CliError> mkdir_target(
    const std::optional<std::string>& path, const std::optional<std::string>& bucket,
    const std::optional<std::string>& key, std::string_view command);
// "a/b/c/" with --parents: "a/", "a/b/", "a/b/c/".
std::vector<std::string> mkdir_parent_keys(std::string_view folder_key, bool parents);

enum class MtimeKind { Newer, Older, Window };

struct MtimeFilter {
  MtimeKind kind = MtimeKind::Newer;
  UtcTime bound;
  UtcTime window_start;  // Window only
};

// "-7d" newer, "+7d" older, "7d" the one-unit window ending seven days ago.
platform::Expected<MtimeFilter, agent::CliError> parse_mtime_filter(std::string_view text,
                                                                   UtcTime now);

struct FindFilters {
  std::optional<std::string> name;
  std::optional<std::string> storage_class;
  std::optional<SizePredicate> size;
  std::optional<MtimeFilter> mtime;
};

bool find_entry_matches(const ListedObject& object, const FindFilters& filters);

// "bytes={start}-{end}" of "START-END" or "bytes=START-END".
platform::Expected<std::string, agent::CliError> parse_range_option(std::string_view text);

}  // namespace zib::jovzib::handler
