#pragma once

#include <filesystem>

namespace zib::platform {

// The absolute path of the running program's file; empty when the system
// cannot tell.
std::filesystem::path current_executable_path();

}  // namespace zib::platform
