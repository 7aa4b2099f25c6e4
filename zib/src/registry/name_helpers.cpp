#include "zib/src/registry/name_helpers.hpp"

#include "platform/text/upper_case.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::jovzib::registry {
namespace {

bool is_separator(char c) { return c == '-' || c == '/' || c == '_'; }

}  // namespace

std::string capitalize_first(std::string_view piece) {
  if (piece.empty()) return {};
  std::size_t after_first = 0;
  std::optional<char32_t> first = platform::decode_utf8_scalar(piece, after_first);
  if (!first) return std::string(piece);
  std::string result;
  platform::append_upper_case(result, *first);
  result += piece.substr(after_first);
  return result;
}

std::string to_pascal_case(std::string_view name) {
  std::string result;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    if (end > start) result += capitalize_first(name.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

void push_capability_hits(std::span<const CapabilityMatch> matches,
                          std::vector<CapabilitySearchHit>& hits) {
  for (const CapabilityMatch& match : matches) {
    hits.push_back({"capability", match.row != nullptr ? match.row->command : std::string(),
                    match.score, match.matched_field});
  }
}

}  // namespace zib::jovzib::registry
