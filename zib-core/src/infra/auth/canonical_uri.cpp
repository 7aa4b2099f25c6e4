#include "infra/auth/canonical_uri.hpp"

#include "platform/text/percent_encoding.hpp"

namespace zib::infra {

std::string canonical_uri(std::string_view path) {
  if (path.empty()) return "/";
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    out += platform::percent_encode(
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start),
        platform::kUriComponent);
    if (slash == std::string_view::npos) break;
    out.push_back('/');
    start = slash + 1;
  }
  return out;
}

}  // namespace zib::infra
