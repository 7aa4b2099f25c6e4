/*
 * Lists, reads, creates and deletes instances and spaces, each call making one pass through the
 * shared JSON sender. Reads go through a common GET helper, while creations and deletions build
 * their call directly. Lookups by name use a fixed path with the name in the query, and they
 * refuse missing arguments before anything is sent. Apart from those checks and one identifier
 * filled in afterwards, the sender's result, value or error, is returned as it came.
 */
#include "kelmor/src/domain/operations/namespace_operations.hpp"

#include <optional>

#include "kelmor/src/domain/operations/query_builders.hpp"
#include "kelmor/src/domain/operations/resource_paths.hpp"

namespace zib::kelmor::domain {
namespace {

// The record type appears only in the result, so callers must name it, as in
// get_json<GetSpaceOutput>. Without a query argument the call carries no query at all.
template <typename T>
OperationResult<T> get_json(const KelmorClient& client, std::string path, std::optional<QueryPairs> query = {}) {
  return send_json_request<T>(client, JsonCall{"GET", std::move(path), std::move(query), std::nullopt, {}});
}

// GET with no body through the JSON sender, for the two read records.
OperationResult<GetInstanceOutput> send_get_instance_request(const KelmorClient& client, std::string path,
                                                             std::optional<QueryPairs> query) {
  // Serves the lookups by identifier and by name, so both parse the same record.
  return get_json<GetInstanceOutput>(client, std::move(path), std::move(query));
}

OperationResult<GetSpaceOutput> send_get_space_request(const KelmorClient& client, std::string path,
                                                       std::optional<QueryPairs> query) {
  return get_json<GetSpaceOutput>(client, std::move(path), std::move(query));
}

}  // namespace

OperationResult<ListInstancesOutput> list_instances(const KelmorClient& client, const ListInstancesInput& input) {
  return get_json<ListInstancesOutput>(client, "/v1/instances", query_or_none(list_instances_query(input)));
}

// The identifier is filled in only after a successful answer that left it empty; testing output
// first keeps an error from being read as a record. An identifier sent by the service wins over
// the requested one.
OperationResult<GetInstanceOutput> get_instance(const KelmorClient& client, const std::string& instance_id) {
  auto output = send_get_instance_request(client, instance_path(instance_id), std::nullopt);
  if (output && output->instance.instance_id.empty()) output->instance.instance_id = instance_id;
  return output;
}

// The answer is passed on unfilled, since the caller gave a name and there is no identifier to put
// in its place.
OperationResult<GetInstanceOutput> get_instance_by_name(const KelmorClient& client, const std::string& name) {
  if (name.empty()) return platform::Unexpected(KelmorClientError::client("Name is required"));
  return send_get_instance_request(client, "/v1/instances:getByName", get_instance_by_name_query(name));
}

OperationResult<CreateInstanceOutput> create_instance(const KelmorClient& client, const CreateInstanceInput& input) {
  return send_json_request<CreateInstanceOutput>(
      client, JsonCall{"POST", "/v1/instances", std::nullopt, write_json_body(input), {}});
}

// Sends neither query nor body; the path alone names what is deleted.
OperationResult<DeleteInstanceOutput> delete_instance(const KelmorClient& client, const std::string& instance_id) {
  return send_json_request<DeleteInstanceOutput>(
      client, JsonCall{"DELETE", instance_path(instance_id), std::nullopt, std::nullopt, {}});
}

// This listing and the two after it take the same input and paging and differ only in the path's
// ending and the record they parse, so a change to paging belongs in the shared query builder.
OperationResult<ListSpacesOutput> list_spaces(const KelmorClient& client, const ListSpacesInput& input) {
  return get_json<ListSpacesOutput>(client, instance_path(input.instance_id) + "/spaces",
                                    query_or_none(paging_query(input)));
}

OperationResult<ListMySpacesOutput> list_my_spaces(const KelmorClient& client, const ListSpacesInput& input) {
  return get_json<ListMySpacesOutput>(client, instance_path(input.instance_id) + "/myspaces",
                                      query_or_none(paging_query(input)));
}

OperationResult<ListMyGroupSpacesOutput> list_my_group_spaces(const KelmorClient& client,
                                                              const ListSpacesInput& input) {
  return get_json<ListMyGroupSpacesOutput>(client, instance_path(input.instance_id) + "/mygroupspaces",
                                           query_or_none(paging_query(input)));
}

// Identifiers missing from the answer stay empty here, unlike in get_instance.
OperationResult<GetSpaceOutput> get_space(const KelmorClient& client, const GetSpaceInput& input) {
  return send_get_space_request(client, space_path(input.instance_id, input.space_id), std::nullopt);
}

OperationResult<GetSpaceOutput> get_space_by_name(const KelmorClient& client, const std::string& instance_id,
                                                  const std::string& space_name) {
  // The instance name is fixed as empty, so only an instance identifier can say where to look. The
  // space name is tested first: with both arguments empty the caller reads "SpaceName is
  // required".
  const GetSpaceByNameInput input{instance_id, "", space_name};
  if (input.space_name.empty()) return platform::Unexpected(KelmorClientError::client("SpaceName is required"));
  // Without this check the query builder would leave out both instance pairs and the request would
  // carry the space name alone.
  if (input.instance_id.empty()) {
    return platform::Unexpected(KelmorClientError::client("exactly one of InstanceID or InstanceName is required"));
  }
  return send_get_space_request(client, "/v1/spaces:getByName", get_space_by_name_query(input));
}

// The instance identifier is used for the path, and the whole input is also handed to the JSON
// writer for the body.
OperationResult<CreateSpaceOutput> create_space(const KelmorClient& client, const CreateSpaceInput& input) {
  return send_json_request<CreateSpaceOutput>(
      client, JsonCall{"POST", instance_path(input.instance_id) + "/spaces", std::nullopt, write_json_body(input), {}});
}

// Needs both identifiers, since a space is addressed beneath its instance.
OperationResult<DeleteSpaceOutput> delete_space(const KelmorClient& client, const DeleteSpaceInput& input) {
  return send_json_request<DeleteSpaceOutput>(
      client, JsonCall{"DELETE", space_path(input.instance_id, input.space_id), std::nullopt, std::nullopt, {}});
}

}  // namespace zib::kelmor::domain
