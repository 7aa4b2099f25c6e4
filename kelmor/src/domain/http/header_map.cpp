/*
 * Two byte tests for header values that differ on bytes from 0x80 up: is_visible_text refuses
 * them, is_valid_header_value lets them through. Both accept an empty value.
 */
#include "kelmor/src/domain/http/header_map.hpp"

#include <algorithm>

namespace zib::kelmor::domain {

bool is_visible_text(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c <= 0x7E);
  });
}

bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    return (c <= 0x08) || (c >= 0x0A && c <= 0x1F) || c == 0x7F;
  });
}

}  // namespace zib::kelmor::domain
