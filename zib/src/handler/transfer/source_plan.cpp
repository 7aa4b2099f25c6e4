#include "zib/src/handler/transfer/source_plan.hpp"

#include <filesystem>

#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

using platform::Unexpected;

HandlerResult<std::vector<ListedObject>> list_objects_recursive(const infra::ZibClient& client,
                                                                std::string_view bucket,
                                                                const std::optional<std::string>& prefix,
                                                                bool hierarchical, std::size_t list_concurrency) {
  if (hierarchical) {
    domain::WalkOptions options;
    // A concurrency of 0 is raised to 1, so the walk is always allowed one listing at a time.
    options.list_concurrency = list_concurrency == 0 ? 1 : list_concurrency;
    return domain::list_objects_hierarchical(client, bucket, prefix.value_or(""), options);
  }
  std::vector<ListedObject> objects;
  auto paged = domain::for_each_listing_page(client, bucket, prefix, std::nullopt,
                                             [&](domain::ListObjectsPage& page) -> infra::ClientResult<void> {
                                               // The page is ours to empty, so its objects are
                                               // moved out. If a later page fails, everything
                                               // gathered so far is dropped, and a partial listing
                                               // is never planned as if it were the whole source.
                                               for (auto& object : page.objects) objects.push_back(std::move(object));
                                               return {};
                                             });
  if (!paged) return Unexpected(std::move(paged).error());
  return objects;
}

HandlerResult<SourceItems> plan_listed_source(const infra::ZibClient& client,
                                                            const SourcePlanRequest& request) {
  auto source = parse_zib_uri(request.source, true);
  if (!source) return Unexpected(std::move(source).error());
  const std::string prefix = normalize_prefix(source->key);
  // Settled before the listing, so that an error here costs no requests.
  auto parent = include_parent_prefix(request.source, request.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  // An empty prefix is passed as none at all, which lists the whole bucket; the hierarchical walk
  // turns it back into an empty string.
  auto listed = list_objects_recursive(client, source->bucket,
                                       prefix.empty() ? std::nullopt : std::optional<std::string>(prefix),
                                       request.hierarchical, request.list_concurrency);
  if (!listed) return Unexpected(std::move(listed).error());
  auto items = plan_listed_transfers(source->bucket, prefix, request.destination, *parent, *listed);
  if (!items) return Unexpected(std::move(items).error());
  // The second field holds the links a local walk passed over, so a listing leaves it empty.
  return SourceItems{std::move(*items), {}};
}

}  // namespace

HandlerResult<SourceItems> plan_source_transfers(const infra::ZibClient& client,
                                                               const SourcePlanRequest& request) {
  if (request.source.starts_with("zib://")) return plan_listed_source(client, request);
  std::error_code error;
  // The error_code form does not throw: a missing or unreadable path gives false and gets the same
  // validation error as a plain file.
  if (!std::filesystem::is_directory(request.source, error)) {
    return Unexpected(agent::CliError::validation("recursive source '" + request.source +
                                                  "' must be a local directory or zib:// prefix"));
  }
  return plan_local_source_items(request.source, request.destination, request.include_parent);
}

}  // namespace zib::jovzib::handler::transfer
