#include "handler_common/listing_scope.hpp"

#include <utility>

namespace zib::handler_common {

namespace {

// Entries are the service's own text; the message shows a bounded start.
constexpr std::size_t kShownEntryBytes = 120;

std::string shown_entry(std::string_view entry) {
  if (entry.size() <= kShownEntryBytes) return std::string(entry);
  return std::string(entry.substr(0, kShownEntryBytes)) + "...";
}

std::string_view without_trailing_slashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

}  // namespace

ListingScope::ListingScope(std::string listing, std::string prefix)
    : listing_(std::move(listing)), prefix_(std::move(prefix)) {}

bool ListingScope::below_prefix(std::string_view key) const {
  if (!key.starts_with(prefix_)) return false;
  // Segments are read from the prefix's last "/" on. A prefix that ends
  // inside a segment ("hl/re") keeps the key inside that segment: the
  // segment holding the prefix's tail is the floor that ".." may not leave.
  const std::size_t last_slash = prefix_.rfind('/');
  const std::size_t base = last_slash == std::string::npos ? 0 : last_slash + 1;
  const int floor = base == prefix_.size() ? 0 : 1;
  std::string_view rest = key.substr(base);
  int depth = 0;
  bool first = true;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (first && floor == 1) {
      depth = 1;
    } else if (segment == "..") {
      if (--depth < floor) return false;
    } else if (!segment.empty() && segment != ".") {
      ++depth;
    }
    first = false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

platform::Expected<void, agent::CliError> ListingScope::check_key(std::string_view key) const {
  if (below_prefix(key)) return {};
  return platform::Unexpected(agent::CliError::validation(listing_ + " listed \"" + shown_entry(key) +
                                                          "\" outside the requested prefix \"" +
                                                          shown_entry(prefix_) + "\""));
}

platform::Expected<void, agent::CliError> ListingScope::check_folder(std::string_view folder) const {
  if (without_trailing_slashes(folder) == without_trailing_slashes(prefix_)) return {};
  return check_key(folder);
}

}  // namespace zib::handler_common
