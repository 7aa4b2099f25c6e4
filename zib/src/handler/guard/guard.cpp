#include "zib/src/handler/guard/guard.hpp"

namespace zib::jovzib::handler {

std::string shown_confirm_target(std::string_view label, std::string_view target) {
  if (target.find("://") != std::string_view::npos || !label.starts_with("jov-zib ") ||
      target.find(" -> ") != std::string_view::npos) {
    return std::string(target);
  }
  while (target.starts_with('/')) target.remove_prefix(1);
  return "zib://" + std::string(target);
}

}  // namespace zib::jovzib::handler
