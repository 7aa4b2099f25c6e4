#include "agent/table_fit.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace zib::agent {

namespace {

// The members that name what a row is, in the spellings the three sets
// give them: object keys, drive file paths, bucket and space names, and
// the report and manifest paths of a batch.
constexpr std::array<std::string_view, 9> kIdentifyingHeaders = {
    "key", "Key", "file_path", "FilePath", "path", "name", "Name", "report_path", "manifest_path"};

std::size_t least_width(std::size_t width) { return std::min(width, kNarrowestCutColumn); }

std::size_t sum_capped(const std::vector<std::size_t>& widths, std::size_t cap) {
  std::size_t sum = 0;
  for (const auto width : widths) sum += std::min(width, cap);
  return sum;
}

// Widths whose sum is at most `budget`: the widest give way first, none
// below its least width; at those least widths when even they do not fit.
std::vector<std::size_t> share_budget(std::vector<std::size_t> widths, std::size_t budget) {
  if (widths.empty() || sum_capped(widths, SIZE_MAX) <= budget) return widths;
  if (sum_capped(widths, kNarrowestCutColumn) >= budget) {
    for (auto& width : widths) width = least_width(width);
    return widths;
  }
  // The largest cap that fits, then the columns above it share what is left.
  std::size_t cap = kNarrowestCutColumn;                                // fits
  std::size_t over = *std::max_element(widths.begin(), widths.end());  // does not
  while (over - cap > 1) {
    const std::size_t middle = cap + (over - cap) / 2;
    (sum_capped(widths, middle) <= budget ? cap : over) = middle;
  }
  std::size_t spare = budget - sum_capped(widths, cap);
  for (auto& width : widths) {
    if (width <= cap) continue;
    width = cap;
    if (spare > 0) {
      ++width;
      --spare;
    }
  }
  return widths;
}

}  // namespace

std::optional<std::size_t> identifying_column(const std::vector<std::string>& headers) {
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (std::find(kIdentifyingHeaders.begin(), kIdentifyingHeaders.end(), headers[i]) != kIdentifyingHeaders.end()) {
      return i;
    }
  }
  return std::nullopt;
}

std::size_t drawn_table_width(const std::vector<std::size_t>& widths) {
  std::size_t total = 1;
  for (const auto width : widths) total += width + 3;
  return total;
}

std::vector<std::size_t> fit_column_widths(std::vector<std::size_t> widths, std::size_t max_width,
                                           std::optional<std::size_t> identifying) {
  if (drawn_table_width(widths) <= max_width) return widths;
  const std::size_t frame = drawn_table_width(std::vector<std::size_t>(widths.size(), 0));
  const std::size_t budget = max_width > frame ? max_width - frame : 0;
  if (!identifying || *identifying >= widths.size()) return share_budget(std::move(widths), budget);
  // The identifying column keeps what the others leave at their least
  // widths (never less than its own least width); the others share the rest.
  const std::size_t wanted = widths[*identifying];
  std::vector<std::size_t> others = widths;
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(*identifying));
  const std::size_t others_least = sum_capped(others, kNarrowestCutColumn);
  const std::size_t room = budget > others_least ? budget - others_least : 0;
  const std::size_t kept = std::max(least_width(wanted), std::min(wanted, room));
  others = share_budget(std::move(others), budget > kept ? budget - kept : 0);
  others.insert(others.begin() + static_cast<std::ptrdiff_t>(*identifying), kept);
  return others;
}

}  // namespace zib::agent
