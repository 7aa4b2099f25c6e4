#include "testkit/process_state/process_state.hpp"

#include <fstream>
#include <iterator>
#include <string>

namespace zib::testkit {

bool process_is_gone(pid_t pid) {
  // A process that has ended but that nobody reaped yet is a zombie ("Z").
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string content((std::istreambuf_iterator<char>(stat)), {});
  const auto close_paren = content.rfind(')');
  return close_paren != std::string::npos && content.size() > close_paren + 2 && content[close_paren + 2] == 'Z';
}

}  // namespace zib::testkit
