#include "zh_help/zh_fixed_replacements.hpp"

#include <cstddef>

namespace zib::uni {
namespace {

struct FixedReplacement {
  std::string_view from;
  std::string_view to;
};

// Order matters: the longer "Print help (...)" line goes before "Print help".
constexpr FixedReplacement kFixedReplacements[] = {
    {"Usage:", "用法:"},
    {"Arguments:", "参数:"},
    {"Options:", "选项:"},
    {"Commands:", "命令:"},
    {"Language:", "语言:"},
    {"Examples:", "示例:"},
    {"Install examples:", "安装示例:"},
    {"Supported KEY values:", "支持的 KEY 值:"},
    {"MCP usage:", "MCP 用法:"},
    {"Notes:", "备注:"},
    {"Possible values:", "可选值:"},
    {"Print help (see a summary with '-h')", "显示帮助（使用 '-h' 查看摘要）"},
    {"Print this message or the help of the given subcommand(s)", "显示此消息或指定子命令的帮助"},
    {"Help output language, e.g. --help --language zh", "帮助输出语言，例如 --help --language zh"},
    {"Help output language, e.g. --help --help-language zh",
     "帮助输出语言，例如 --help --help-language zh"},
    {"Print help", "显示帮助"},
    {"Print version", "显示版本"},
    {"[default:", "[默认:"},
    {"[env:", "[环境变量:"},
    {"[possible values:", "[可选值:"},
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
