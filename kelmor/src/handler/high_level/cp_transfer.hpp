#pragma once
// A first `cp` body over the transfer engines: upload or download of one
// file or of a folder, with the profile's client and transfer settings,
// printing one envelope. Copies between drive locations are not served
// here yet.
#include <iosfwd>
#include <optional>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/cp_options.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "kelmor/src/handler/common/client_building.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The exit code: 0, or 1 when an item of a folder transfer failed.
platform::Expected<int, agent::CliError> run_cp_transfer(const agent::GlobalArgs& args, CommandContext& context,
                                                         const cli::CpArgs& cp, std::ostream& out);

}  // namespace zib::kelmor::handler
