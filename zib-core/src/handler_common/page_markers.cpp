/*
 * Detects a paged listing that loops by remembering the key of each marker it has followed. Both
 * follow overloads reduce their input to one key and a display text, and note does the lookup and
 * the error. The set lives as long as the object, so each listing needs its own PageMarkers.
 */
#include "handler_common/page_markers.hpp"

#include <utility>

namespace zib::handler_common {

namespace {

// Markers are the service's own text; the message shows a bounded start.
constexpr std::size_t kShownMarkerBytes = 120;

std::string shown_marker(std::string_view marker) {
  if (marker.size() <= kShownMarkerBytes) return std::string(marker);
  return std::string(marker.substr(0, kShownMarkerBytes)) + "...";
}

// One text per marker pair: each part tagged present or absent, with its length.
std::string pair_key(const std::optional<std::string>& first, const std::optional<std::string>& second) {
  // "ab" with no second marker gives "2:ab;-;", while an empty second gives "2:ab;0:;". The
  // lengths keep a marker that itself contains ";" or ":" from imitating another pair.
  std::string key;
  for (const auto* part : {&first, &second}) {
    if (!*part) {
      key += "-;";
      continue;
    }
    key += std::to_string((*part)->size()) + ":" + **part + ";";
  }
  return key;
}

}  // namespace

PageMarkers::PageMarkers(std::string listing) : listing_(std::move(listing)) {}

platform::Expected<void, agent::CliError> PageMarkers::follow(std::string_view marker) {
  return note(std::string(marker), marker);
}

platform::Expected<void, agent::CliError> PageMarkers::follow(const std::optional<std::string>& first,
                                                              const std::optional<std::string>& second) {
  return note(pair_key(first, second), first.value_or("") + (second ? " / " + *second : std::string()));
}

platform::Expected<void, agent::CliError> PageMarkers::note(std::string key, std::string_view shown) {
  // insert reports false for a known key. The key has been moved from by then, so the error uses
  // the separate display text.
  if (followed_.insert(std::move(key)).second) return {};
  return platform::Unexpected(agent::CliError::validation(listing_ + " repeated a marker it gave before (" +
                                                          shown_marker(shown) + "); the listing would never end"));
}

}  // namespace zib::handler_common
