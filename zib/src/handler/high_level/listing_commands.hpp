#pragma once

// The high-level commands that walk a bucket: du (sizes by level, class and
// type) and find (objects by name, size, age and storage class), and the
// bucket-type probe the listing strategies depend on.

#include "zib/src/handler/high_level/object_commands.hpp"

namespace zib::jovzib::handler {

// True when the bucket answers as hierarchical ("hns" in any case).
infra::ClientResult<bool> detect_bucket_type(const infra::ZibClient& client, std::string_view bucket);

// Lists up to --list-concurrency (else the profile's, else 4) prefix levels
// at once.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::DuArgs& du);
// The traits of du and of find, checked before anything is sent.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::DuArgs& du);
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::FindArgs& find);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::FindArgs& find);

}  // namespace zib::jovzib::handler
