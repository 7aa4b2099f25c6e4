/*
 * Decides whether a recursive listing runs level by level or as one flat pass, and then runs it in
 * that form. One entry point does both steps, while callers that already hold the decision can go
 * straight to listing. Results are either collected into one vector or handed to a callback object
 * by object. Errors from the probe, the listing or the callback go back to the caller, and a
 * collected listing that fails returns no partial result.
 */
#include "zib/src/handler/high_level/recursive_listing.hpp"

#include "zib/src/handler/listing/listing_modes.hpp"
#include "zib/src/handler/high_level/bucket_type_probe.hpp"

namespace zib::jovzib::handler {

infra::ClientResult<bool> recursive_listing_is_hierarchical(const agent::RunContext& run, const infra::ZibClient& client, std::string_view bucket,
                                                            std::optional<cli::RecursiveListMode> mode) {
  // Forced or asked for either way: no need to ask the bucket.
  if (hierarchical_listing_mode(run, false, mode)) return true;
  // The mode is worked out for both possible bucket types before the bucket is asked. True for a
  // non-hierarchical bucket settles it as level by level, and false for a hierarchical one settles
  // it as flat. Only when the two answers are false and true does the result hang on the probe
  // below. The shortcut relies on a hierarchical bucket never turning a level-by-level answer into
  // a flat one.
  if (!hierarchical_listing_mode(run, true, mode)) return false;
  auto hns = detect_bucket_type(client, bucket);
  if (!hns) return platform::Unexpected(hns.error());
  return hierarchical_listing_mode(run, *hns, mode);
}

infra::ClientResult<std::vector<domain::ListedObject>> list_prefix_recursively(
    const agent::RunContext& run, const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    std::optional<cli::RecursiveListMode> mode, std::optional<std::uint64_t> list_concurrency) {
  auto hierarchical = recursive_listing_is_hierarchical(run, client, bucket, mode);
  if (!hierarchical) return platform::Unexpected(hierarchical.error());
  // Without an explicit concurrency the default of the walk options applies, so that number is
  // kept in one place.
  return list_objects_under_prefix(client, bucket, prefix, *hierarchical,
                                   list_concurrency.value_or(domain::WalkOptions{}.list_concurrency));
}

infra::ClientResult<std::vector<domain::ListedObject>> list_objects_under_prefix(
    const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    bool hierarchical, std::uint64_t list_concurrency, const ListingScanned& on_scanned) {
  if (hierarchical) {
    domain::WalkOptions options;
    options.list_concurrency = static_cast<std::size_t>(list_concurrency);
    // The callback may be empty here, as it is by default; the walk receives it as it is.
    options.on_level_scanned = on_scanned;
    return domain::list_objects_hierarchical(client, bucket, prefix, options);
  }
  std::vector<domain::ListedObject> objects;
  auto listed = domain::for_each_listing_page(
      client, bucket, prefix, std::nullopt, [&](domain::ListObjectsPage& page) -> infra::ClientResult<void> {
        // Calling an empty std::function throws, so the optional callback is tested for each page.
        if (on_scanned) on_scanned(page.objects.size(), page.common_prefixes.size());
        // The page arrives by mutable reference, which lets its objects be moved out instead of
        // copied.
        for (auto& object : page.objects) objects.push_back(std::move(object));
        return {};
      });
  if (!listed) return platform::Unexpected(listed.error());
  return objects;
}

infra::ClientResult<void> stream_objects_under_prefix(
    const infra::ZibClient& client, std::string_view bucket, const std::optional<std::string>& prefix,
    bool hierarchical, std::uint64_t list_concurrency,
    const std::function<infra::ClientResult<void>(domain::ListedObject&)>& on_object) {
  // Shared by both listing forms. It stops at the first object the callback rejects, so the rest
  // of that page or level is not handed over, and the returned error is what ends the listing.
  // Objects are passed as mutable references, so the callback may move from them.
  const auto hand_over = [&](std::vector<domain::ListedObject>& objects) -> infra::ClientResult<void> {
    for (auto& object : objects) {
      if (auto handled = on_object(object); !handled) return handled;
    }
    return {};
  };
  if (hierarchical) {
    domain::WalkOptions options;
    options.list_concurrency = static_cast<std::size_t>(list_concurrency);
    return domain::walk_objects_hierarchical(client, bucket, prefix, options,
                                             [&](domain::ScannedLevel& level) { return hand_over(level.objects); });
  }
  return domain::for_each_listing_page(client, bucket, prefix, std::nullopt,
                                       [&](domain::ListObjectsPage& page) { return hand_over(page.objects); });
}

}  // namespace zib::jovzib::handler
