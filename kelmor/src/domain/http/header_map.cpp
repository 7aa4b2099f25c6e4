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

HeaderMap HeaderMap::from_http(const platform::HttpHeaders& headers) {
  HeaderMap map;
  for (const auto& [name, value] : headers.entries()) map.entries_.emplace_back(ascii_lower(name), value);
  return map;
}

void HeaderMap::set(std::string_view name, std::string value) {
  remove(name);
  entries_.emplace_back(ascii_lower(name), std::move(value));
}

void HeaderMap::append(std::string_view name, std::string value) {
  entries_.emplace_back(ascii_lower(name), std::move(value));
}

void HeaderMap::remove(std::string_view name) {
  std::string key = ascii_lower(name);
  std::erase_if(entries_, [&](const Entry& entry) { return entry.first == key; });
}

std::optional<std::string> HeaderMap::first(std::string_view name) const {
  std::string key = ascii_lower(name);
  for (const auto& [n, v] : entries_) {
    if (n == key) return v;
  }
  return std::nullopt;
}

bool HeaderMap::contains(std::string_view name) const { return first(name).has_value(); }

}  // namespace zib::kelmor::domain
