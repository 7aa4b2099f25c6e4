#include "zib/src/handler/targets/given_options.hpp"

namespace zib::jovzib::handler {

std::optional<std::string> given_text(const cli::ActionArgs& options, std::string_view id) {
  if (!options.has_field(id)) return std::nullopt;
  return options.text(id);
}

bool given_flag(const cli::ActionArgs& options, std::string_view id) {
  return options.has_field(id) && options.flag(id);
}

}  // namespace zib::jovzib::handler
