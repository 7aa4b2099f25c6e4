#pragma once

// Chinese output of the object-storage set.

#include <nlohmann/json_fwd.hpp>

namespace zib::jovzib::handler {

// Rewrites the English prose strings of a printed value into Chinese, in
// place, leaving identifiers and every other value alone. The English to
// Chinese tables are not filled yet, so for now the value stays as it is.
void localize_zib_output(nlohmann::json& value);

}  // namespace zib::jovzib::handler
