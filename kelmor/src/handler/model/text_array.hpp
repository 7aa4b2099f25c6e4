#pragma once

// A JSON array of static texts, in order.

#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::kelmor::handler {

nlohmann::json text_array(std::span<const std::string_view> texts);

}  // namespace zib::kelmor::handler
