#include "zib/src/handler/advanced/query_option.hpp"

#include <algorithm>

namespace zib::jovzib::advanced {
namespace {

bool is_query_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

bool is_request_query_pair(std::string_view value) {
  const std::size_t equals = value.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  if (equals + 1 < value.size() && value[equals + 1] == '=') return false;
  const std::string_view key = value.substr(0, equals);
  return std::all_of(key.begin(), key.end(), is_query_name_char);
}

std::vector<std::string> request_query_pairs(const std::vector<std::string>& values) {
  std::vector<std::string> pairs;
  for (const std::string& value : values) {
    if (is_request_query_pair(value)) pairs.push_back(value);
  }
  return pairs;
}

std::optional<std::string> output_filter_of(const std::vector<std::string>& values) {
  for (auto value = values.rbegin(); value != values.rend(); ++value) {
    if (!is_request_query_pair(*value)) return *value;
  }
  return std::nullopt;
}

}  // namespace zib::jovzib::advanced
