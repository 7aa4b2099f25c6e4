/*
 * Finds a header by trying the candidates in order, with both passes run for one before the next:
 * candidates x, y on headers X and y return X's value.
 */
#include "zib/src/handler/common/header_lookup.hpp"

#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::handler {

std::optional<std::string> header_value(const HeaderMap& headers,
                                        const std::vector<std::string_view>& candidates) {
  for (const auto candidate : candidates) {
    if (const auto exact = headers.find(std::string(candidate)); exact != headers.end()) {
      return exact->second;
    }
    const std::string wanted = platform::ascii_lower(candidate);
    for (const auto& [name, value] : headers) {
      // ASCII lowering keeps the length, so unequal sizes are skipped cheaply.
      if (name.size() == wanted.size() && platform::ascii_lower(name) == wanted) {
        return value;
      }
    }
  }
  return std::nullopt;
}

}  // namespace zib::jovzib::handler
