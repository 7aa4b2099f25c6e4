#include "platform/text/url_scheme.hpp"

namespace zib::platform {

std::string with_https_scheme(std::string_view text) {
  if (text.starts_with("http://") || text.starts_with("https://")) return std::string(text);
  return "https://" + std::string(text);
}

}  // namespace zib::platform
