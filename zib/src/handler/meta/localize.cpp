#include "zib/src/handler/meta/localize.hpp"

#include <nlohmann/json.hpp>

namespace zib::jovzib::handler {

void localize_zib_output(nlohmann::json& /*value*/) {
  // No translation table yet: every string keeps its English text.
}

}  // namespace zib::jovzib::handler
