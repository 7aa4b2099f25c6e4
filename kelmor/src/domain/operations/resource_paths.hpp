#pragma once

// The request paths of the drive's resources: an instance, a space, and a
// file or folder inside a space. Ids and paths are joined as given.

#include <string>

namespace zib::kelmor::domain {

// "/v1/instances/{instance}".
std::string instance_path(const std::string& instance_id);
// "/v1/instances/{instance}/spaces/{space}".
std::string space_path(const std::string& instance_id, const std::string& space_id);
// The space path + "/files/{file}".
std::string file_path_of(const std::string& instance_id, const std::string& space_id, const std::string& file_path);
// "kelmor://{instance}/{space}/{file}": the file as a person names it.
std::string file_uri_of(const std::string& instance_id, const std::string& space_id, const std::string& file_path);
// The space path + "/folders/{folder}".
std::string folder_path_of(const std::string& instance_id, const std::string& space_id,
                           const std::string& folder_path);

}  // namespace zib::kelmor::domain
