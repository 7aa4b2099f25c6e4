#pragma once

// A cursor over fixed-layout date text, for the hand-written parsers.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/time/calendar.hpp"

namespace zib::platform::time_detail {

class TextScanner {
 public:
  explicit TextScanner(std::string_view text) : text_(text) {}

  bool at_end() const { return position_ == text_.size(); }
  std::optional<char> peek() const;
  // Consumes `literal` when the text continues with it.
  bool consume(std::string_view literal);
  // Consumes one character when it is one of `choices`; returns it.
  std::optional<char> consume_one_of(std::string_view choices);
  // Exactly `count` decimal digits.
  std::optional<unsigned> digits(std::size_t count);
  // One or more decimal digits, as many as there are.
  std::optional<std::string_view> digit_run();
  // The index of the name in `names` that the text continues with.
  std::optional<std::size_t> name(std::span<const std::string_view> names);

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// "invalid {form} \"{text}\": {reason}"
Unexpected<std::string> parse_failure(std::string_view form, std::string_view text, std::string_view reason);

// Checks a parsed CivilTime and turns it into a time point, or a failure
// naming the fault.
Expected<SystemTimePoint, std::string> finish_civil_time(std::string_view form, std::string_view text,
                                                         const CivilTime& civil);

}  // namespace zib::platform::time_detail
