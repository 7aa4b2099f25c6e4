#pragma once

// Instance and space calls of the drive client: listings, reads, by-name
// lookups, creation and deletion.

#include <string>

#include "kelmor/src/domain/client/senders.hpp"
#include "kelmor/src/domain/operations/operation_inputs.hpp"
#include "kelmor/src/domain/types/namespace_records.hpp"
#include "kelmor/src/domain/types/request_bodies.hpp"

namespace zib::kelmor::domain {

template <typename T>
using OperationResult = platform::Expected<T, KelmorClientError>;

OperationResult<ListInstancesOutput> list_instances(const KelmorClient& client, const ListInstancesInput& input);
// An empty "InstanceID" in the answer becomes the requested one.
OperationResult<GetInstanceOutput> get_instance(const KelmorClient& client, const std::string& instance_id);
// "Name is required" for an empty name, before sending.
OperationResult<GetInstanceOutput> get_instance_by_name(const KelmorClient& client, const std::string& name);
OperationResult<CreateInstanceOutput> create_instance(const KelmorClient& client, const CreateInstanceInput& input);
OperationResult<DeleteInstanceOutput> delete_instance(const KelmorClient& client, const std::string& instance_id);

OperationResult<ListSpacesOutput> list_spaces(const KelmorClient& client, const ListSpacesInput& input);
OperationResult<ListMySpacesOutput> list_my_spaces(const KelmorClient& client, const ListSpacesInput& input);
OperationResult<ListMyGroupSpacesOutput> list_my_group_spaces(const KelmorClient& client,
                                                              const ListSpacesInput& input);
OperationResult<GetSpaceOutput> get_space(const KelmorClient& client, const GetSpaceInput& input);
// "SpaceName is required", then "exactly one of InstanceID or InstanceName
// is required", before sending.
OperationResult<GetSpaceOutput> get_space_by_name(const KelmorClient& client, const std::string& instance_id,
                                                  const std::string& space_name);
OperationResult<CreateSpaceOutput> create_space(const KelmorClient& client, const CreateSpaceInput& input);
OperationResult<DeleteSpaceOutput> delete_space(const KelmorClient& client, const DeleteSpaceInput& input);

}  // namespace zib::kelmor::domain
