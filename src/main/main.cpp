#include <iostream>
#include <string>
#include <vector>

#include "lib/entry.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> process_args(argv, argv + argc);
  if (zib::uni::print_version_if_requested(process_args, ZIB_PROGRAM_NAME, std::cout)) {
    return 0;
  }
  const auto run_list = zib::uni::umbrella_argv(process_args, ZIB_SET_WORD);
  // The shared run function is not part of this build yet.
  std::cerr << ZIB_PROGRAM_NAME << ": only --version is available in this build\n";
  return 1;
}
