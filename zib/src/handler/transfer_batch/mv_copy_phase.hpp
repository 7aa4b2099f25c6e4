#pragma once

// The cp options with which mv runs its copy phase.

#include <optional>
#include <string>

#include "zib/src/cli/transfer_options.hpp"

namespace zib::jovzib::handler {

// Recursive always, overwrite forced, no threshold, bandwidth limit or
// no-clobber of its own; checkpointing and the report path as the caller
// says; every other option copied from mv.
cli::CpArgs mv_copy_phase_args(const cli::MvArgs& mv, bool checkpoint,
                               const std::optional<std::string>& report_path);

}  // namespace zib::jovzib::handler
