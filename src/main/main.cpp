#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "lib/command_set.hpp"
#include "platform/log/diagnostic_log.hpp"
#include "lib/entry.hpp"
#include "lib/run.hpp"
#include "lib/run_output.hpp"

namespace {

// Ends the process once everything written has reached its descriptors.
// What is left is memory and the crypto library's tables, which the system
// takes back with the process: tearing them down would cost a short run a
// noticeable part of its time.
[[noreturn]] void end_process(int exit_code) {
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

}  // namespace

int main(int argc, char** argv) {
  zib::uni::ignore_broken_pipe_signal();
  zib::platform::install_diagnostic_log();
  const std::vector<std::string> process_args(argv, argv + argc);
  if (zib::uni::print_version_if_requested(process_args, ZIB_PROGRAM_NAME, std::cout)) {
    end_process(zib::uni::settle_plain_output(std::cout, std::cerr, 0));
  }
  const auto run_list = zib::uni::umbrella_argv(process_args, ZIB_SET_WORD);
  const auto default_set =
      zib::uni::set_for_word(run_list[1]).value_or(zib::uni::CommandSetKind::Drive);
  end_process(zib::uni::run_uni_cli(run_list, default_set, {std::cout, std::cerr}));
}
