#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

// A copy of the value in which every key and string is well-formed UTF-8.
template <typename Json>
Json with_valid_utf8(const Json& value) {
  if (value.is_string()) return Json(replace_invalid_utf8(value.template get_ref<const std::string&>()));
  if (value.is_array()) {
    Json copy = Json::array();
    for (const auto& element : value) copy.push_back(with_valid_utf8(element));
    return copy;
  }
  if (value.is_object()) {
    Json copy = Json::object();
    for (const auto& [key, member] : value.items()) copy[replace_invalid_utf8(key)] = with_valid_utf8(member);
    return copy;
  }
  return value;
}

template <typename Json>
std::string dump(const Json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::strict);
  } catch (const typename Json::type_error&) {
    // Only ill-formed UTF-8 makes the strict dump fail.
  }
  return with_valid_utf8(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string dump_json(const nlohmann::json& value, int indent) { return dump(value, indent); }

std::string dump_json(const nlohmann::ordered_json& value, int indent) { return dump(value, indent); }

}  // namespace zib::platform
