#pragma once

// The high-level commands that walk a bucket: du (sizes by level, class and
// type) and find (objects by name, size, age and storage class), and the
// bucket-type probe the listing strategies depend on.

#include <chrono>

#include "zib/src/handler/high_level/object_commands.hpp"

namespace zib::jovzib::handler {

// True when the bucket answers as hierarchical ("hns" in any case).
infra::ClientResult<bool> detect_bucket_type(const infra::ZibClient& client, std::string_view bucket);

enum class MtimeKind { Newer, Older, Window };
struct MtimeFilter {
  MtimeKind kind = MtimeKind::Window;
  std::int64_t cutoff_ms = 0;
  std::int64_t unit_ms = 0;
};
// "[+|-]N[unit]" against `now_ms`.
platform::Expected<MtimeFilter, agent::CliError> parse_mtime_filter(std::string_view text, std::int64_t now_ms);
bool mtime_matches(const MtimeFilter& filter, std::int64_t modified_ms);

CommandResult run_du(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::DuArgs& du);
CommandResult run_find(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::FindArgs& find);

}  // namespace zib::jovzib::handler
