#pragma once

// Record names derived from command words: "real-time-log" and "get" give
// "RealTimeLog" + "Get"; the word back from a variant name is the inverse.

#include <string>
#include <string_view>

namespace zib::jovzib::cli {

// "get-remaining-time" → "GetRemainingTime".
std::string camel_case(std::string_view word);

}  // namespace zib::jovzib::cli
