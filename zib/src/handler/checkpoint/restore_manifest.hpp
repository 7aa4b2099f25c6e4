#pragma once

// The object keys a restore manifest names.

#include <string>
#include <string_view>

#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// The object key of one trimmed restore-manifest line: a zib:// URI must
// name `bucket`; any other text is the key itself.
HandlerResult<std::string> manifest_line_key(std::string_view line, std::string_view bucket);

}  // namespace zib::jovzib::handler
