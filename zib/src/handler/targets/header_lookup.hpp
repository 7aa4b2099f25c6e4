#pragma once

// The lookup of one response header by its candidate names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http_headers.hpp"

namespace zib::jovzib::handler {

// Each candidate by exact name, then ignoring ASCII letter case.
std::optional<std::string> header_value(const platform::HttpHeaders& headers,
                                        const std::vector<std::string_view>& candidates);

}  // namespace zib::jovzib::handler
