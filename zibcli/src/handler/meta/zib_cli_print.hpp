#pragma once

// How every utility command of the compatibility set answers: one success
// envelope under its command path, printed with no column list.

#include <string>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::zibcli::handler {

// 0 after the envelope was printed, else the output step's error.
platform::Expected<int, agent::CliError> print_zib_cli_record(
    const agent::GlobalArgs& args, std::string path, nlohmann::json data,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
