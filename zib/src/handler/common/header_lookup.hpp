#pragma once

// Response headers as the object-storage handlers read them, and the lookup
// of one header by its candidate names.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::jovzib::handler {

using HeaderMap = std::map<std::string, std::string>;

// Each candidate by exact name, then by an ASCII case-insensitive scan.
std::optional<std::string> header_value(const HeaderMap& headers,
                                        const std::vector<std::string_view>& candidates);

}  // namespace zib::jovzib::handler
