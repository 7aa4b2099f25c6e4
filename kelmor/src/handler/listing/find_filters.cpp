/*
 * Turns the two filter texts into small structs and tests one listed file against them. Parsing
 * settles all that does not depend on the clock: the sign picks the comparison and the number
 * becomes bytes or milliseconds. The match then derives the cutoff from the caller's now_ms, so a
 * caller that passes one value for a whole run measures each file against the same instant.
 */
#include "kelmor/src/handler/listing/find_filters.hpp"

#include <string>

#include "handler_common/size_text.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

// Worked in 128 bits because b may exceed the int64 range. Only the lower bound needs a clamp: b
// is unsigned, so the difference is never above a.
std::int64_t saturating_sub(std::int64_t a, std::uint64_t b) {
  const __int128 difference = static_cast<__int128>(a) - static_cast<__int128>(b);
  if (difference < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(difference);
}

}  // namespace

// A text without a sign keeps the struct's default, Exactly.
platform::Expected<SizeFilter, CliError> parse_size_filter(std::string_view text) {
  SizeFilter filter;
  std::string_view rest = text;
  if (rest.starts_with('+')) {
    filter.comparison = SizeFilter::Comparison::AtLeast;
    rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    filter.comparison = SizeFilter::Comparison::AtMost;
    rest.remove_prefix(1);
  }
  const std::optional<std::uint64_t> bytes = handler_common::parse_size_text(rest);
  if (!bytes) {
    return Unexpected(CliError::validation("invalid --size filter '" + std::string(text) +
                                           "': expected [+|-]<number>[B|KB|MB|GB|TB]"));
  }
  filter.bytes = *bytes;
  return filter;
}

// Whitespace may follow the sign and stand between number and unit, so "+ 7 d" reads as "+7d", but
// the sign must be the first character. A bare number counts seconds.
platform::Expected<MtimeFilter, CliError> parse_mtime_filter(std::string_view text) {
  const auto failure = [&] {
    return Unexpected(CliError::validation(
        "invalid --mtime filter '" + std::string(text) +
        "': expected [+|-]<number>[s|m|h|d] or <number>[s|m|h|d]"));
  };
  MtimeFilter filter;
  std::string_view rest = text;
  if (rest.starts_with('+')) {
    filter.comparison = MtimeFilter::Comparison::Older;
    rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    filter.comparison = MtimeFilter::Comparison::Newer;
    rest.remove_prefix(1);
  }
  rest = platform::trim_unicode_whitespace(rest);
  std::size_t digits = 0;
  std::uint64_t number = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
    const std::uint64_t digit = static_cast<std::uint64_t>(rest[digits] - '0');
    // Tested before multiplying, since a wrapped number would pass as a small age. With
    // 1844674407370955161 read so far, a next digit 5 just fits and a 6 is refused.
    if (number > (UINT64_MAX - digit) / 10) return failure();
    number = number * 10 + digit;
    ++digits;
  }
  if (digits == 0) return failure();
  const std::string unit = platform::ascii_lower(platform::trim_unicode_whitespace(rest.substr(digits)));
  std::uint64_t unit_ms = 0;
  if (unit.empty() || unit == "s" || unit == "sec" || unit == "secs" || unit == "second" ||
      unit == "seconds") {
    unit_ms = 1000;
  } else if (unit == "m" || unit == "min" || unit == "mins" || unit == "minute" ||
             unit == "minutes") {
    unit_ms = 60'000;
  } else if (unit == "h" || unit == "hr" || unit == "hrs" || unit == "hour" || unit == "hours") {
    unit_ms = 3'600'000;
  } else if (unit == "d" || unit == "day" || unit == "days") {
    unit_ms = 86'400'000;
  } else {
    return failure();
  }
  // The zero test keeps the division defined; an age of 0 is valid.
  if (number != 0 && unit_ms > UINT64_MAX / number) return failure();
  filter.age_ms = number * unit_ms;
  // Kept apart from the age as the width of the Window comparison.
  filter.unit_ms = unit_ms;
  return filter;
}

bool find_entry_matches(const ListedFile& entry, const Pattern& name,
                        const std::optional<SizeFilter>& size,
                        const std::optional<MtimeFilter>& mtime, std::int64_t now_ms) {
  // The pattern is tried on the whole path, not on the last name alone.
  if (name && !wildcard_match(*name, entry.file_path)) return false;
  if (size) {
    const std::uint64_t bytes = entry.size < 0 ? 0 : static_cast<std::uint64_t>(entry.size);
    switch (size->comparison) {
      case SizeFilter::Comparison::AtLeast:
        if (bytes < size->bytes) return false;
        break;
      case SizeFilter::Comparison::AtMost:
        if (bytes > size->bytes) return false;
        break;
      case SizeFilter::Comparison::Exactly:
        if (bytes != size->bytes) return false;
        break;
    }
  }
  if (mtime) {
    // A file without a time fails whichever --mtime comparison is asked for.
    if (entry.updated_at <= 0) return false;
    const std::int64_t cutoff = saturating_sub(now_ms, mtime->age_ms);
    switch (mtime->comparison) {
      case MtimeFilter::Comparison::Older:
        return entry.updated_at <= cutoff;
      case MtimeFilter::Comparison::Newer:
        return entry.updated_at >= cutoff;
      case MtimeFilter::Comparison::Window:
        // Open at the old end, closed at the new one: "2d" takes files at least 2 and less than 3
        // days old, so "2d" and "3d" never share a file.
        return saturating_sub(cutoff, mtime->unit_ms) < entry.updated_at &&
               entry.updated_at <= cutoff;
    }
  }
  return true;
}

}  // namespace zib::kelmor::handler
