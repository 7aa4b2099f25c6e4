#include "kelmor/src/domain/operations/resource_paths.hpp"

namespace zib::kelmor::domain {

std::string instance_path(const std::string& instance_id) { return "/v1/instances/" + instance_id; }

std::string space_path(const std::string& instance_id, const std::string& space_id) {
  return instance_path(instance_id) + "/spaces/" + space_id;
}

std::string file_path_of(const std::string& instance_id, const std::string& space_id, const std::string& file_path) {
  return space_path(instance_id, space_id) + "/files/" + file_path;
}

std::string file_uri_of(const std::string& instance_id, const std::string& space_id, const std::string& file_path) {
  return "kelmor://" + instance_id + "/" + space_id + "/" + file_path;
}

std::string folder_path_of(const std::string& instance_id, const std::string& space_id,
                           const std::string& folder_path) {
  return space_path(instance_id, space_id) + "/folders/" + folder_path;
}

}  // namespace zib::kelmor::domain
