#pragma once

// The entries that every listing answer shares: the owner of an object or
// upload, and a rolled-up common prefix.

#include <string>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

struct ObjectOwner {
  std::string id;            // "ID"
  std::string display_name;  // "DisplayName"

  bool operator==(const ObjectOwner&) const = default;
};

struct CommonPrefix {
  std::string prefix;  // "Prefix", required

  bool operator==(const CommonPrefix&) const = default;
};

const RecordLayout& record_layout(std::type_identity<ObjectOwner>);
const RecordLayout& record_layout(std::type_identity<CommonPrefix>);

// {"display_name", "id"} and {"prefix"}.
nlohmann::json to_json(const ObjectOwner& owner);
nlohmann::json to_json(const CommonPrefix& prefix);

}  // namespace zib::jovzib::domain
