/*
 * Builds the argument list for a run that already knows its set word, and answers a lone version
 * request.
 */
#include "lib/entry.hpp"

#include "platform/version/version.hpp"

namespace zib::uni {

std::vector<std::string> umbrella_argv(std::span<const std::string> process_args,
                                       std::string_view set_word) {
  std::vector<std::string> run_list;
  run_list.reserve(process_args.size() + 1);
  run_list.emplace_back(kUmbrellaName);
  // With process arguments {"/bin/x", "ls"} and the word "wob-zib", the result is
  // {"jov-storage-uni-cli", "zib", "ls"}.
  run_list.emplace_back(set_word == "wob-zib" ? std::string_view("zib") : set_word);
  // For an empty span, begin() + 1 would lie past the end.
  if (!process_args.empty()) {
    run_list.insert(run_list.end(), process_args.begin() + 1, process_args.end());
  }
  return run_list;
}

bool print_version_if_requested(std::span<const std::string> process_args,
                                std::string_view program_name, std::ostream& out) {
  if (process_args.size() != 2) return false;
  if (process_args[1] != "-V" && process_args[1] != "--version") return false;
  out << program_name << ' ' << platform::product_version() << '\n';
  out.flush();
  return true;
}

}  // namespace zib::uni
