#pragma once

// How JMESPath sees JSON values: truthiness, type names, number ordering and
// text length.

#include <compare>
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zib::platform::jmespath::detail {

// False for null, false, and empty strings, arrays and objects.
bool is_truthy(const nlohmann::json& value);

// "null", "boolean", "number", "string", "array" or "object".
std::string_view type_name(const nlohmann::json& value);

// Deep equality; numbers compare by value, so 1 equals 1.0.
bool json_equal(const nlohmann::json& a, const nlohmann::json& b);

// Orders two numbers; integers compare exactly.
std::partial_ordering compare_numbers(const nlohmann::json& a, const nlohmann::json& b);

// Orders two numbers or two strings (by code point); the caller ensures
// both have the same kind.
std::partial_ordering compare_sort_keys(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace zib::platform::jmespath::detail
