#pragma once

// The User-Agent every client of the command sets sends.

#include <string>
#include <string_view>

namespace zib::infra {

// "{name}/v{version}": `name` (the run's product name) when it holds more
// than white space (used unchanged), else "jov-storage-uni-cli".
std::string user_agent(std::string_view name);

}  // namespace zib::infra
