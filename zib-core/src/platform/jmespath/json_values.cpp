/*
 * Supplies the rules by which values count as true, equal or ordered. Both json_equal() and
 * compare_sort_keys() send numbers through compare_numbers(), so equality and sorting agree on
 * them.
 */
#include "platform/jmespath/json_values.hpp"

#include <cstdint>
#include <string>

namespace zib::platform::jmespath::detail {

bool is_truthy(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return false;
    case nlohmann::json::value_t::boolean:
      return value.get<bool>();
    case nlohmann::json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
      return !value.empty();
    // Numbers land here, so 0 is true.
    default:
      return true;
  }
}

std::string_view type_name(const nlohmann::json& value) {
  if (value.is_boolean()) return "boolean";
  if (value.is_number()) return "number";
  if (value.is_string()) return "string";
  if (value.is_array()) return "array";
  if (value.is_object()) return "object";
  return "null";
}

bool json_equal(const nlohmann::json& a, const nlohmann::json& b) {
  // Must come before the type check: 1 and 1.0 are stored as different types but are equal here.
  if (a.is_number() && b.is_number()) return compare_numbers(a, b) == 0;
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    // Recursing instead of using == lets numbers inside compare by value too, so [1] equals [1.0].
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!json_equal(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // Keys are unique, so equal sizes plus each key of a found in b prove that the key sets match.
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto other = b.find(it.key());
      if (other == b.end() || !json_equal(it.value(), *other)) return false;
    }
    return true;
  }
  return a == b;
}

namespace {

// True for unsigned integers as well as signed ones.
bool is_integral(const nlohmann::json& n) { return n.is_number_integer(); }

// Integers compared exactly across the signed and unsigned kinds.
std::strong_ordering compare_integers(const nlohmann::json& a, const nlohmann::json& b) {
  const bool a_unsigned = a.is_number_unsigned();
  const bool b_unsigned = b.is_number_unsigned();
  if (a_unsigned && b_unsigned) return a.get<std::uint64_t>() <=> b.get<std::uint64_t>();
  if (!a_unsigned && !b_unsigned) return a.get<std::int64_t>() <=> b.get<std::int64_t>();
  if (a_unsigned) {
    const auto rhs = b.get<std::int64_t>();
    // A negative value must be settled before the cast, which would turn -1 into
    // 18446744073709551615.
    if (rhs < 0) return std::strong_ordering::greater;
    return a.get<std::uint64_t>() <=> static_cast<std::uint64_t>(rhs);
  }
  const auto lhs = a.get<std::int64_t>();
  if (lhs < 0) return std::strong_ordering::less;
  return static_cast<std::uint64_t>(lhs) <=> b.get<std::uint64_t>();
}

}  // namespace

std::partial_ordering compare_numbers(const nlohmann::json& a, const nlohmann::json& b) {
  if (is_integral(a) && is_integral(b)) return compare_integers(a, b);
  // With a float on either side both become double, so an integer beyond 2^53 may be rounded
  // first. NaN is unordered, hence the partial ordering.
  return a.get<double>() <=> b.get<double>();
}

std::partial_ordering compare_sort_keys(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) return compare_numbers(a, b);
  // Byte order of UTF-8 is code point order.
  return a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>()) <=> 0;
}

}  // namespace zib::platform::jmespath::detail
