#include "zh_help/zh_fixed_replacements.hpp"

#include <cstddef>

namespace zib::uni {
namespace {

struct FixedReplacement {
  std::string_view from;
  std::string_view to;
};

// What the dictionary pass cannot see: the parser's section headings,
// value notes and required marks, the stock help line of a command without a long help, and
// the sections the help rewrite appends after that pass.
constexpr FixedReplacement kFixedReplacements[] = {
    {"Arguments:", "参数:"},
    {"Options:", "选项:"},
    {"Commands:", "命令:"},
    {"Language:", "语言:"},
    {"Examples:", "示例:"},
    {"Possible values:", "可选值:"},
    {"Help output language, e.g. --help --language zh", "帮助输出语言，例如 --help --language zh"},
    {"Help output language, e.g. --help --help-language zh",
     "帮助输出语言，例如 --help --help-language zh"},
    {"Print help", "显示帮助"},
    {"[default:", "[默认:"},
    {"[env:", "[环境变量:"},
    {"[possible values:", "[可选值:"},
    {"(required)", "(必填)"},
};

std::string replace_every(std::string_view text, const FixedReplacement& replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found = text.find(replacement.from); found != std::string_view::npos;
       found = text.find(replacement.from, start)) {
    out.append(text.substr(start, found - start));
    out.append(replacement.to);
    start = found + replacement.from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

std::string apply_zh_fixed_replacements(std::string_view text) {
  std::string out(text);
  for (const FixedReplacement& replacement : kFixedReplacements) out = replace_every(out, replacement);
  return out;
}

}  // namespace zib::uni
