#pragma once

// The status code a decoded service answer carries.

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace zib::jovzib::handler {

// "status_code" of a decoded answer when it is an integer 0 to 65535.
std::optional<std::uint16_t> response_status_code(const nlohmann::json& answer);

}  // namespace zib::jovzib::handler
