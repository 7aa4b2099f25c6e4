#pragma once

// Percent-encoding of bytes for URLs, signatures and form bodies. ASCII
// letters and digits always stay as they are; which other bytes stay, and
// how a space is written, depends on where the text goes. Every other byte
// becomes "%XX" with upper-case hex digits.

#include <string>
#include <string_view>

namespace zib::platform {

struct PercentEncodingRules {
  // The bytes besides letters and digits that are copied as they are.
  std::string_view kept;
  // A space becomes "+" rather than "%20".
  bool space_as_plus = false;
};

// The unreserved bytes of a URI: letters, digits and "-._~".
inline constexpr PercentEncodingRules kUriComponent{.kept = "-._~"};
// A URI path: the unreserved bytes and "/".
inline constexpr PercentEncodingRules kUriPath{.kept = "-._~/"};
// application/x-www-form-urlencoded: letters, digits and "*-._" stay, a
// space is "+".
inline constexpr PercentEncodingRules kFormUrlencoded{.kept = "*-._", .space_as_plus = true};

std::string percent_encode(std::string_view bytes, PercentEncodingRules rules);

}  // namespace zib::platform
