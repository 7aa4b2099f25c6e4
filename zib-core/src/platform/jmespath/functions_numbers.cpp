/*
 * Implements the numeric functions, keeping integers exact where possible. Sums and averages first
 * try 64-bit integer arithmetic and fall back to doubles when an element is not a signed 64-bit
 * integer or the total overflows. Rounding turns whole doubles back into integers when they fit.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/jmespath/function_impls.hpp"

namespace zib::platform::jmespath::detail {

using nlohmann::json;

namespace {

// Two to the power 63, which a double holds exactly; the largest int64 is one less and would round
// up to this value.
constexpr double kTwoTo63 = 9223372036854775808.0;

// A whole double as an integer when it fits, else as it is.
json whole_number(double value) {
  // The lower end is included and the upper one is not, matching the int64 range. The test must
  // come before the cast, which is undefined for a double outside that range.
  if (value >= -kTwoTo63 && value < kTwoTo63) return json(static_cast<std::int64_t>(value));
  return json(value);
}

// The library counts unsigned numbers as integers too, so those above the int64 maximum have to be
// ruled out separately.
bool fits_int64(const json& number) {
  return number.is_number_integer() &&
         (!number.is_number_unsigned() ||
          number.get<std::uint64_t>() <=
              static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// Integer sum when every element is an integer and nothing overflows.
bool sum_integers(const json& numbers, std::int64_t& total) {
  total = 0;
  for (const json& n : numbers) {
    if (!fits_int64(n)) return false;
    // On overflow the total holds a wrapped value, so callers must ignore it when the result is
    // false.
    if (__builtin_add_overflow(total, n.get<std::int64_t>(), &total)) return false;
  }
  return true;
}

double sum_doubles(const json& numbers) {
  double total = 0;
  for (const json& n : numbers) total += n.get<double>();
  return total;
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  // After a leading zero no further digit is consumed. For "01" the index stops at 1 and the final
  // length test rejects the text.
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

}  // namespace

Value fn_abs(Args args, Interpreter&) {
  const json& n = args[0].value.json();
  if (n.is_number_unsigned()) return args[0].value;
  if (n.is_number_integer()) {
    const auto value = n.get<std::int64_t>();
    if (value >= 0) return args[0].value;
    // The smallest int64 has no positive counterpart in its type, so negating it would overflow;
    // the result is stored as unsigned instead.
    if (value == std::numeric_limits<std::int64_t>::min()) {
      return Value::own(json(static_cast<std::uint64_t>(1) << 63));
    }
    return Value::own(json(-value));
  }
  return Value::own(json(std::fabs(n.get<double>())));
}

Value fn_avg(Args args, Interpreter&) {
  const json& numbers = args[0].value.json();
  // Must come before the division and remainder below, where the count is the divisor.
  if (numbers.empty()) return Value();
  const auto count = static_cast<std::int64_t>(numbers.size());
  std::int64_t total = 0;
  // The average stays an integer only when it divides evenly: [1, 2, 3] gives 6 / 3 = 2, while [1,
  // 2] leaves a remainder and becomes 1.5.
  if (sum_integers(numbers, total) && total % count == 0) return Value::own(json(total / count));
  return Value::own(json(sum_doubles(numbers) / static_cast<double>(count)));
}

Value fn_ceil(Args args, Interpreter&) {
  const json& n = args[0].value.json();
  if (n.is_number_integer()) return args[0].value;
  return Value::own(whole_number(std::ceil(n.get<double>())));
}

Value fn_floor(Args args, Interpreter&) {
  const json& n = args[0].value.json();
  if (n.is_number_integer()) return args[0].value;
  return Value::own(whole_number(std::floor(n.get<double>())));
}

Value fn_sum(Args args, Interpreter&) {
  const json& numbers = args[0].value.json();
  std::int64_t total = 0;
  if (sum_integers(numbers, total)) return Value::own(json(total));
  return Value::own(json(sum_doubles(numbers)));
}

Value fn_to_number(Args args, Interpreter&) {
  const json& value = args[0].value.json();
  if (value.is_number()) return args[0].value;
  if (!value.is_string()) return Value();
  const auto& text = value.get_ref<const std::string&>();
  // Needed ahead of the parser, which also accepts whitespace around a number; " 12 " gives null
  // here.
  if (!is_json_number(text)) return Value();
  json parsed = json::parse(text, nullptr, false);  // discarded when out of range
  if (!parsed.is_number()) return Value();
  return Value::own(std::move(parsed));
}

}  // namespace zib::platform::jmespath::detail
