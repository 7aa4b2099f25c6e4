/*
 * Lists one page of a bucket, either its objects or its object versions, and returns it as a
 * success envelope. Both actions follow the same path: settle the bucket, build the query, send a
 * GET with a decoder for the expected response type, then derive the pagination from the decoded
 * page. A step that fails returns its error at once, so a bad target is reported before a request
 * is made.
 */
#include "zib/src/handler/object/object_listing.hpp"

#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/object/list_records.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/domain/object/version_records.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::object {
namespace {

using platform::Unexpected;

// An absent option and an empty one count the same: neither adds the parameter to the query.
void query_if_not_empty(infra::QueryMap& query, const std::string& name, const std::optional<std::string>& value) {
  if (value && !value->empty()) query[name] = *value;
}

}  // namespace

Result<agent::Envelope> list_objects(const infra::ZibClient& client, const cli::ActionArgs& args) {
  auto target = object_list_target(args.text("uri"), args.text("bucket"), args.text("prefix"));
  if (!target) return Unexpected(std::move(target).error());
  // Without a max_keys option the query asks for 1000 entries.
  infra::QueryMap query = domain::build_list_objects_query(args.number("max_keys").value_or(1000));
  query_if_not_empty(query, "prefix", target->prefix);
  query_if_not_empty(query, "delimiter", args.text("delimiter"));
  query_if_not_empty(query, "continuation-token", args.text("continuation_token"));
  auto page = domain::execute_bucket_decoded_request<domain::ListObjectsResponse>(
      client, "GET", target->bucket, query, {}, std::nullopt,
      [](std::string_view text) { return domain::deserialize_list_objects_response(text, "ListObjectsV2"); });
  if (!page) return Unexpected(std::move(page).error());
  agent::Pagination pagination;
  // The token is passed on only for a page marked truncated; on a final page it is dropped even if
  // the answer holds one.
  if (page->value.is_truncated) pagination.next_token = page->value.next_continuation_token;
  pagination.total_returned = page->value.contents.size();
  return agent::Envelope::success(handler::registry_command("object list"), domain::to_json(page->value))
      .with_request_id(page->request_id)
      .with_pagination(pagination);
}

Result<agent::Envelope> list_object_versions(const infra::ZibClient& client, const cli::ActionArgs& args) {
  auto bucket = args.bucket_target().require();
  if (!bucket) return Unexpected(std::move(bucket).error());
  // The `versions` parameter is what separates this GET from the plain object listing of the same
  // bucket.
  infra::QueryMap query = {{"versions", ""}};
  query_if_not_empty(query, "prefix", args.text("prefix"));
  auto page = domain::execute_bucket_decoded_request<domain::ListVersionsResponse>(
      client, "GET", *bucket, query, {}, std::nullopt,
      [](std::string_view text) { return domain::deserialize_list_versions_response(text, "ListObjectVersions"); });
  if (!page) return Unexpected(std::move(page).error());
  agent::Pagination pagination;
  if (page->value.is_truncated) pagination.next_token = page->value.next_key_marker;
  // Delete markers are entries of the page too: 3 versions and 2 delete markers give a total of 5.
  pagination.total_returned = page->value.versions.size() + page->value.delete_markers.size();
  return agent::Envelope::success(handler::registry_command("object list-versions"), domain::to_json(page->value))
      .with_request_id(page->request_id)
      .with_pagination(pagination);
}

}  // namespace zib::jovzib::object
