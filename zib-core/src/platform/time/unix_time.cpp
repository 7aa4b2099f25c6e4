#include "platform/time/unix_time.hpp"

#include "platform/time/calendar.hpp"

namespace zib::platform {

std::int64_t unix_millis_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::floor<std::chrono::milliseconds>(since_epoch).count();
}

std::int64_t to_unix_seconds(SystemTimePoint time) {
  return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace zib::platform
