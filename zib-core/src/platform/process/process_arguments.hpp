#pragma once

#include <string>
#include <vector>

namespace zib::platform {

// The running program's argument list as the operating system holds it
// (/proc/self/cmdline): the program path first, then every argument, each
// exactly as passed. Empty when the system cannot tell.
std::vector<std::string> process_arguments();

}  // namespace zib::platform
