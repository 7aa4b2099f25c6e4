#pragma once

// Letter case of protocol names (header names, schemes, hosts): ASCII only,
// whatever other bytes the text holds.

#include <algorithm>
#include <string>
#include <string_view>

namespace zib::infra {

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
  return out;
}

}  // namespace zib::infra
