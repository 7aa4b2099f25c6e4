#pragma once

// The --max-keys check of ls.

#include <cstdint>

#include "agent/run_context.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// The one --max-keys rule of ls: 0 is refused with "{set's ls} --max-keys
// must be greater than 0".
HandlerResult<void> check_ls_max_keys(const agent::RunContext& run, std::uint32_t max_keys);

}  // namespace zib::jovzib::handler
