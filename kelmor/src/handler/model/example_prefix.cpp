#include "kelmor/src/handler/model/example_prefix.hpp"

#include <array>

namespace zib::kelmor::handler {
namespace {

constexpr std::string_view kShortName = "jov-kelmor ";
constexpr std::string_view kLongName = "jov-kelmor-cli ";
constexpr std::string_view kUmbrellaName = "jov-storage-uni-cli jov-kelmor ";
constexpr std::string_view kPipedShortName = " | jov-kelmor ";

// Every occurrence of `from`, scanning left to right; inserted text is not
// scanned again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos;
       hit = text.find(from, start)) {
    out.append(text.substr(start, hit - start));
    out.append(to);
    start = hit + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

std::string public_kelmor_command(std::string_view command, std::string_view prefix) {
  constexpr std::array<std::string_view, 3> kLeadingNames = {kShortName, kLongName, kUmbrellaName};
  for (std::string_view name : kLeadingNames) {
    if (command.starts_with(name)) {
      std::string out(prefix);
      out.push_back(' ');
      out.append(command.substr(name.size()));
      return out;
    }
  }
  return std::string(command);
}

std::string rewrite_kelmor_example(std::string_view example, std::string_view prefix) {
  const std::string prefix_and_blank = std::string(prefix) + " ";
  std::string text = replace_all(example, kPipedShortName, " | " + prefix_and_blank);
  text = replace_all(text, kLongName, prefix_and_blank);
  text = replace_all(text, kUmbrellaName, prefix_and_blank);
  return public_kelmor_command(text, prefix);
}

}  // namespace zib::kelmor::handler
