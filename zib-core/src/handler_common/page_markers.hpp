#pragma once

// The continuation markers (tokens) that one paged listing has followed. A
// service that hands out a marker it handed out before would keep a walk
// paging in a circle for ever (A, B, A, ...), or repeat its pages; the walk
// asks `follow` before each next page and stops with the error instead.
// Both the drive and the object-storage pagers use it.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

class PageMarkers {
 public:
  // `listing` names the answer in the error, e.g. "truncated ListObjects
  // JSON response" or "Kelmor ListFiles response".
  explicit PageMarkers(std::string listing);

  // Notes the marker of the next page; the validation error "{listing}
  // repeated a marker it gave before ({marker}); the listing would never end"
  // when this listing followed it already.
  platform::Expected<void, agent::CliError> follow(std::string_view marker);
  // The same for listings continued by two markers (a key and a version or
  // upload id); an absent marker differs from an empty one.
  platform::Expected<void, agent::CliError> follow(const std::optional<std::string>& first,
                                                   const std::optional<std::string>& second);

 private:
  platform::Expected<void, agent::CliError> note(std::string key, std::string_view shown);

  std::string listing_;
  std::set<std::string> followed_;
};

}  // namespace zib::handler_common
