#pragma once

// What the process entry does before the shared run function takes over:
// the bare version short-cut and the umbrella argument list.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zib::uni {

inline constexpr std::string_view kUmbrellaName = "jov-storage-uni-cli";

// The umbrella name, the set word ("wob-zib" becomes "zib", the compatibility
// set's command-line word), then the process arguments without element 0.
std::vector<std::string> umbrella_argv(std::span<const std::string> process_args,
                                       std::string_view set_word);

// Prints "<program name> <version>" when the command line is exactly one "-V" or
// "--version" after the program path, and says whether it did.
bool print_version_if_requested(std::span<const std::string> process_args,
                                std::string_view program_name, std::ostream& out);

}  // namespace zib::uni
