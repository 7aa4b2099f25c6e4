#pragma once

// Runs a printed example command line the way a reader would copy it: the
// first call of the line (up to its first pipe), split as a POSIX shell
// splits it, with --dry-run added, under a profile that plans without a
// service.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leaf_walk.hpp"

namespace zib::uni::contract {

// The words of a command line as a POSIX shell splits it: blanks separate,
// single and double quotes group and are removed, and a "#" that starts a
// word starts a comment.
std::vector<std::string> shell_words(std::string_view line);

// The arguments of the example's first call when that call starts the
// given program, with --dry-run added unless present; nullopt for an
// example that starts with another program ("echo ... | ...").
std::optional<std::vector<std::string>> example_arguments(std::string_view example,
                                                          testkit::Executable executable);

// The outcome of running one example, with what a failure report needs.
struct ExampleRun {
  bool ran = false;  // false: the example calls another program
  bool planned = false;
  std::string report;
};

// Runs the example against the executable with planning_options.
ExampleRun run_example(std::string_view example, testkit::Executable executable);

}  // namespace zib::uni::contract
