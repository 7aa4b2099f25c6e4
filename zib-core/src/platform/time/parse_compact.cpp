#include "platform/time/parse.hpp"
#include "platform/time/text_scanner.hpp"

namespace zib::platform {

Expected<SystemTimePoint, std::string> parse_compact_utc(std::string_view text) {
  constexpr std::string_view kForm = "compact UTC time";
  time_detail::TextScanner scan(text);
  const auto year = scan.digits(4);
  const auto month = year ? scan.digits(2) : std::nullopt;
  const auto day = month ? scan.digits(2) : std::nullopt;
  const auto hour = day && scan.consume("T") ? scan.digits(2) : std::nullopt;
  const auto minute = hour ? scan.digits(2) : std::nullopt;
  const auto second = minute ? scan.digits(2) : std::nullopt;
  if (!second || !scan.consume("Z") || !scan.at_end()) {
    return time_detail::parse_failure(kForm, text, "expected the form YYYYMMDDThhmmssZ");
  }
  time_detail::CivilTime civil;
  civil.year = static_cast<int>(*year);
  civil.month = *month;
  civil.day = *day;
  civil.hour = *hour;
  civil.minute = *minute;
  civil.second = *second;
  return time_detail::finish_civil_time(kForm, text, civil);
}

}  // namespace zib::platform
