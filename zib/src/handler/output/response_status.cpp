#include "zib/src/handler/output/response_status.hpp"

namespace zib::jovzib::handler {

std::optional<std::uint16_t> response_status_code(const nlohmann::json& answer) {
  if (!answer.is_object()) return std::nullopt;
  const auto member = answer.find("status_code");
  if (member == answer.end()) return std::nullopt;
  if (member->is_number_unsigned() && member->get<std::uint64_t>() < 65536) {
    return static_cast<std::uint16_t>(member->get<std::uint64_t>());
  }
  if (member->is_number_integer() && member->get<std::int64_t>() >= 0 &&
      member->get<std::int64_t>() < 65536) {
    return static_cast<std::uint16_t>(member->get<std::int64_t>());
  }
  return std::nullopt;
}

}  // namespace zib::jovzib::handler
