#pragma once

// How a recursive listing walks a bucket (level by level with "/", or one
// flat pass), how du walks it, and how rm --recursive deletes a prefix, by
// bucket type, option and set. The run context can force the
// conservative choice of either.

#include <optional>

#include "agent/error.hpp"
#include "agent/run_context.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/value_types.hpp"

namespace zib::jovzib::handler {

// True for a level-by-level listing with the delimiter "/".
bool hierarchical_listing_mode(const agent::RunContext& run, bool bucket_is_hns,
                               std::optional<cli::RecursiveListMode> mode);

// None means planned object-by-object deletes.
platform::Expected<std::optional<cli::ZibRecursiveDeleteMode>, agent::CliError>
resolve_recursive_delete_mode(const agent::RunContext& run, bool bucket_is_hns,
                              std::optional<cli::ZibRecursiveDeleteMode> option);

}  // namespace zib::jovzib::handler
