#pragma once

// The header fields of one drive request or answer: names in lower case,
// values as bytes, several values of one name kept in order.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelmor/src/domain/http/ascii_text.hpp"
#include "platform/http/http_headers.hpp"

namespace zib::kelmor::domain {

class HeaderMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  HeaderMap() = default;
  // The fields of an answer, names lower-cased.
  static HeaderMap from_http(const platform::HttpHeaders& headers);

  // Replaces every value of the name with this one.
  void set(std::string_view name, std::string value);
  void append(std::string_view name, std::string value);
  void remove(std::string_view name);
  std::optional<std::string> first(std::string_view name) const;
  bool contains(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// True when every byte is visible ASCII (0x20 to 0x7E) or a tab.
bool is_visible_text(std::string_view value);

// The HTTP library's rule for request header values: no bytes 0x00-0x08,
// 0x0A-0x1F or 0x7F.
bool is_valid_header_value(std::string_view value);

}  // namespace zib::kelmor::domain
