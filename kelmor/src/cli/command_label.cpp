#include "kelmor/src/cli/command_label.hpp"

#include <string_view>

namespace zib::kelmor::cli {
namespace {

// A command whose record adds no words after the command's own.
template <typename Record>
std::string words_after_command(const Record&) {
  return {};
}

}  // namespace

std::string kelmor_command_name(const KelmorCommand& command) {
  std::string label = "jov-kelmor " + std::string(kelmor_command_word(command));
  const std::string after =
      std::visit([](const auto& record) { return words_after_command(record); }, command);
  if (!after.empty()) label += " " + after;
  return label;
}

}  // namespace zib::kelmor::cli
