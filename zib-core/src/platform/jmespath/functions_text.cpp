/*
 * Implements the string functions, along with length, contains and reverse, which also take
 * arrays, and the conversions to_string and type. Strings are measured and reversed by code point
 * rather than by byte, while searching and prefix or suffix tests compare bytes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/jmespath/function_impls.hpp"
#include "platform/jmespath/json_values.hpp"
#include "platform/text/scalars.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform::jmespath::detail {

using nlohmann::json;

namespace {

// Requires a string argument: get_ref throws a library type error on any other JSON type, not a
// QueryFailure.
const std::string& text_of(const Argument& argument) {
  return argument.value.json().get_ref<const std::string&>();
}

// The string with its code points in reverse order; a stray byte counts as
// one code point.
std::string reverse_code_points(std::string_view text) {
  std::vector<std::string_view> points;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    // When decoding fails, one byte is stepped over so that the loop still moves forward and the
    // byte is kept in the result.
    if (!decode_utf8_scalar(text, offset)) ++offset;
    points.push_back(text.substr(start, offset - start));
  }
  std::string result;
  result.reserve(text.size());
  // Whole slices are appended from last to first, so the bytes inside a multibyte character keep
  // their order.
  for (auto it = points.rbegin(); it != points.rend(); ++it) result += *it;
  return result;
}

}  // namespace

Value fn_contains(Args args, Interpreter&) {
  const json& subject = args[0].value.json();
  const json& search = args[1].value.json();
  if (subject.is_string()) {
    // Searching a string for a non-string is false, not an error: contains('a1', `1`) gives false.
    // The type test has to come first because text_of needs a string.
    return Value::own(json(search.is_string() && text_of(args[0]).find(text_of(args[1])) !=
                                                     std::string::npos));
  }
  // Elements are compared whole, so a string inside an array matches only in full and not as a
  // substring.
  const bool found = std::any_of(subject.begin(), subject.end(),
                                 [&](const json& element) { return json_equal(element, search); });
  return Value::own(json(found));
}

Value fn_ends_with(Args args, Interpreter&) {
  return Value::own(json(text_of(args[0]).ends_with(text_of(args[1]))));
}

Value fn_starts_with(Args args, Interpreter&) {
  return Value::own(json(text_of(args[0]).starts_with(text_of(args[1]))));
}

Value fn_join(Args args, Interpreter&) {
  const std::string& glue = text_of(args[0]);
  std::string result;
  bool first = true;
  // The signature guarantees string elements. An empty array joins to the empty string, and the
  // glue goes only between elements.
  for (const json& element : args[1].value.json()) {
    if (!first) result += glue;
    result += element.get_ref<const std::string&>();
    first = false;
  }
  return Value::own(json(std::move(result)));
}

Value fn_length(Args args, Interpreter&) {
  const json& value = args[0].value.json();
  // The size of a JSON string would be 1, as the library counts it as a single value.
  if (value.is_string()) return Value::own(json(count_scalars(text_of(args[0]))));
  return Value::own(json(value.size()));
}

Value fn_reverse(Args args, Interpreter&) {
  const json& value = args[0].value.json();
  if (value.is_string()) return Value::own(json(reverse_code_points(text_of(args[0]))));
  json result = json::array();
  for (auto it = value.rbegin(); it != value.rend(); ++it) result.push_back(*it);
  return Value::own(std::move(result));
}

Value fn_to_string(Args args, Interpreter&) {
  const json& value = args[0].value.json();
  if (value.is_string()) return args[0].value;
  // Compact output on one line. Invalid UTF-8 is replaced, because the default handler would
  // throw. Strings never get here, so they are returned without added quotes.
  return Value::own(json(value.dump(-1, ' ', false, json::error_handler_t::replace)));
}

Value fn_type(Args args, Interpreter&) {
  return Value::own(json(std::string(type_name(args[0].value.json()))));
}

}  // namespace zib::platform::jmespath::detail
