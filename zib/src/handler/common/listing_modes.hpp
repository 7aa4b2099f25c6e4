#pragma once

// How a recursive listing walks a bucket (level by level with "/", or one
// flat pass), how du walks it, and how rm --recursive deletes a prefix, by
// bucket type, option and surface. Two variables force the conservative
// choice when they hold exactly "1".

#include <optional>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/value_types.hpp"

namespace zib::jovzib::handler {

inline constexpr const char* kForceHierarchicalListingVariable =
    "JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING";
inline constexpr const char* kForceFnsDeleteVariable = "JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE";

// True for a level-by-level listing with the delimiter "/".
bool hierarchical_listing_mode(bool bucket_is_hns, std::optional<cli::RecursiveListMode> mode);
bool du_hierarchical_listing(bool bucket_is_hns);

// None means planned object-by-object deletes.
platform::Expected<std::optional<cli::ZibRecursiveDeleteMode>, agent::CliError>
resolve_recursive_delete_mode(bool bucket_is_hns,
                              std::optional<cli::ZibRecursiveDeleteMode> option);

}  // namespace zib::jovzib::handler
