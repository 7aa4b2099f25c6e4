#pragma once

// The query pairs of the paged listings and the by-name lookups, in the
// order the service reads them.

#include <string>

#include "kelmor/src/domain/http/endpoint.hpp"
#include "kelmor/src/domain/operations/operation_inputs.hpp"

namespace zib::kelmor::domain {

// limit, marker, prefix, delimiter; each only when present.
QueryPairs list_files_query(const ListFilesInput& input);
QueryPairs paging_query(const ListSpacesInput& input);
QueryPairs list_instances_query(const ListInstancesInput& input);
// "spaceName", then "instanceId" when not empty, else "instanceName" when
// not empty.
QueryPairs get_space_by_name_query(const GetSpaceByNameInput& input);
QueryPairs get_instance_by_name_query(const std::string& name);

}  // namespace zib::kelmor::domain
