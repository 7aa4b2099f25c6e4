/*
 * Defines the value types for instances and spaces, the answers that carry them, and the overloads
 * that fill each from a JSON tree. InstanceInfo and SpaceInfo are the building blocks: single
 * answers wrap one, and listings hold a vector of them with a marker for paging. Every answer also
 * has a response member that its field table does not bind.
 */
#pragma once

// The drive service's answers about instances and spaces.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kelmor/src/domain/types/record_binding.hpp"
#include "kelmor/src/domain/types/response_meta.hpp"

namespace zib::kelmor::domain {

// Compared member by member, so a changed space count or update time makes two records of the same
// instance unequal.
struct InstanceInfo {
  std::string instance_id;
  std::string name;
  std::string display_name;
  std::string description;
  std::string status;
  std::string run_state;
  std::int64_t space_count = 0;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  bool operator==(const InstanceInfo&) const = default;
};

// Carries the instance id as well as its own, so a space taken out of a listing still tells which
// instance it belongs to.
struct SpaceInfo {
  std::string instance_id;
  std::string space_id;
  std::string name;
  std::string display_name;
  std::string description;
  std::string owner_type;
  std::string owner_id;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  bool operator==(const SpaceInfo&) const = default;
};

struct ListSpacesOutput {
  std::vector<SpaceInfo> spaces;
  std::string next_marker;
  bool is_truncated = false;
  KelmorResponseMeta response;
};

// Unlike ListSpacesOutput it has no is_truncated, so code that pages through both cannot rely on
// that flag.
struct ListMySpacesOutput {
  std::vector<SpaceInfo> spaces;
  std::string next_marker;
  KelmorResponseMeta response;
};

struct GetInstanceOutput {
  InstanceInfo instance;
  KelmorResponseMeta response;
};

struct CreateInstanceOutput {
  InstanceInfo instance;
  KelmorResponseMeta response;
};

struct DeleteInstanceOutput {
  // Starts false, so a record that was never filled does not report a deletion.
  bool deleted = false;
  KelmorResponseMeta response;
};

struct ListInstancesOutput {
  std::vector<InstanceInfo> instances;
  std::string next_marker;
  bool is_truncated = false;
  KelmorResponseMeta response;
};

struct GetSpaceOutput {
  SpaceInfo space;
  KelmorResponseMeta response;
};

struct CreateSpaceOutput {
  SpaceInfo space;
  KelmorResponseMeta response;
};

struct DeleteSpaceOutput {
  bool deleted = false;
  KelmorResponseMeta response;
};

struct ListMyGroupSpacesOutput {
  std::vector<SpaceInfo> spaces;
  // Empty when the answer gives null. Test it before use, since it is kept apart from spaces and
  // is not added to that list.
  std::optional<SpaceInfo> root_space;
  std::string next_marker;
  KelmorResponseMeta response;
};

// Overloads are told apart by the type of out alone. The two entry overloads are also called from
// inside the answer overloads, so a change to what they accept reaches the listings and wrapped
// answers.
BindStatus bind_record(const JsonNode& node, InstanceInfo& out);
BindStatus bind_record(const JsonNode& node, SpaceInfo& out);
BindStatus bind_record(const JsonNode& node, ListSpacesOutput& out);
BindStatus bind_record(const JsonNode& node, ListMySpacesOutput& out);
BindStatus bind_record(const JsonNode& node, GetInstanceOutput& out);
BindStatus bind_record(const JsonNode& node, CreateInstanceOutput& out);
BindStatus bind_record(const JsonNode& node, DeleteInstanceOutput& out);
BindStatus bind_record(const JsonNode& node, ListInstancesOutput& out);
BindStatus bind_record(const JsonNode& node, GetSpaceOutput& out);
BindStatus bind_record(const JsonNode& node, CreateSpaceOutput& out);
BindStatus bind_record(const JsonNode& node, DeleteSpaceOutput& out);
BindStatus bind_record(const JsonNode& node, ListMyGroupSpacesOutput& out);

}  // namespace zib::kelmor::domain
