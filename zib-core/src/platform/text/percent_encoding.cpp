#include "platform/text/percent_encoding.hpp"

namespace zib::platform {
namespace {

bool is_ascii_alnum(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

}  // namespace

std::string percent_encode(std::string_view bytes, PercentEncodingRules rules) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_ascii_alnum(byte) || rules.kept.find(c) != std::string_view::npos) {
      out.push_back(c);
    } else if (byte == ' ' && rules.space_as_plus) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

}  // namespace zib::platform
