#include "kelmor/src/handler/model/text_array.hpp"

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {

nlohmann::json text_array(std::span<const std::string_view> texts) {
  nlohmann::json out = nlohmann::json::array();
  for (std::string_view text : texts) out.push_back(text);
  return out;
}

}  // namespace zib::kelmor::handler
