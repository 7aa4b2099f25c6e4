#pragma once

// `config init`, `config show` and `config set` of the object-storage set
// (and, through the set kind, of the compatibility set): the set's part
// of the shared config flow (its keys, defaults, texts and the profiles its
// show lists), printed in the set's envelope.

#include <istream>
#include <string>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_zib_config_command(
    const agent::GlobalArgs& args, const cli::ConfigCommand& command, const OutputTarget& target,
    std::istream& in);

}  // namespace zib::jovzib::handler
