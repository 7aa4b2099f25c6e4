/*
 * Converts header fields to a JSON object and back; assigning by name means a repeated field
 * overwrites the earlier one, so a round trip does not bring back repeated fields or their order.
 */
#include "zib/src/domain/core/headers_json.hpp"

#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {

nlohmann::json headers_json(const platform::HttpHeaders& headers) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, value] : headers.entries()) out[name] = value;
  return out;
}

platform::HttpHeaders headers_of_json(const nlohmann::json& object) {
  platform::HttpHeaders headers;
  if (!object.is_object()) return headers;
  for (const auto& [name, value] : object.items()) {
    if (value.is_string()) headers.add(name, value.get<std::string>());
  }
  return headers;
}

}  // namespace zib::jovzib::domain
