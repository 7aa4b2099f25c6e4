#pragma once

// Every object under a prefix, walked the way the listing mode asks: level
// by level with the delimiter "/" (hierarchical buckets, the option, or the
// forcing variable) or in one flat pass. The bucket type is probed only
// when the choice depends on it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/run_context.hpp"
#include "zib/src/cli/value_types.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"

namespace zib::jovzib::handler {

// True when a recursive listing of the bucket goes level by level.
infra::ClientResult<bool> recursive_listing_is_hierarchical(const agent::RunContext& run, const infra::ZibClient& client, std::string_view bucket,
                                                            std::optional<cli::RecursiveListMode> mode);

// The objects under `prefix` (the whole bucket without one). A level-by-level
// walk hands them back by key, each key once; a flat pass in answer order.
infra::ClientResult<std::vector<domain::ListedObject>> list_prefix_recursively(
    const agent::RunContext& run, const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    std::optional<cli::RecursiveListMode> mode, std::optional<std::uint64_t> list_concurrency = std::nullopt);

// Told after each listed page or level: its object and prefix counts.
using ListingScanned = std::function<void(std::size_t objects, std::size_t prefixes)>;

// The objects under `prefix` in the mode already chosen: level by level
// (each key once, by key) or one flat pass (answer order).
infra::ClientResult<std::vector<domain::ListedObject>> list_objects_under_prefix(
    const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    bool hierarchical, std::uint64_t list_concurrency, const ListingScanned& on_scanned = {});

// The same handed over as the listing goes: each flat page in answer order,
// or each finished level (levels in the order their listings finish). An
// error of `on_object` ends the listing with that error.
infra::ClientResult<void> stream_objects_under_prefix(
    const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    bool hierarchical, std::uint64_t list_concurrency,
    const std::function<infra::ClientResult<void>(domain::ListedObject&)>& on_object);

}  // namespace zib::jovzib::handler
