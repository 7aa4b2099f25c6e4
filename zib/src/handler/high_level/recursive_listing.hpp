#pragma once

// Every object under a prefix, walked the way the listing mode asks: level
// by level with the delimiter "/" (hierarchical buckets, the option, or the
// forcing variable) or in one flat pass. The bucket type is probed only
// when the choice depends on it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/cli/value_types.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"

namespace zib::jovzib::handler {

// True when a recursive listing of the bucket goes level by level.
infra::ClientResult<bool> recursive_listing_is_hierarchical(const infra::ZibClient& client, std::string_view bucket,
                                                            std::optional<cli::RecursiveListMode> mode);

// The objects under `prefix` (the whole bucket without one). A level-by-level
// walk hands them back by key, each key once; a flat pass in answer order.
infra::ClientResult<std::vector<domain::ListedObject>> list_prefix_recursively(
    const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    std::optional<cli::RecursiveListMode> mode, std::optional<std::uint64_t> list_concurrency = std::nullopt);

}  // namespace zib::jovzib::handler
