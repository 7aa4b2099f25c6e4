#include "zib/src/handler/targets/header_lookup.hpp"

namespace zib::jovzib::handler {

std::optional<std::string> header_value(const platform::HttpHeaders& headers,
                                        const std::vector<std::string_view>& candidates) {
  for (const auto candidate : candidates) {
    for (const auto& [name, value] : headers.entries()) {
      if (name == candidate) return value;
    }
    if (auto value = headers.get(candidate)) return value;
  }
  return std::nullopt;
}

}  // namespace zib::jovzib::handler
