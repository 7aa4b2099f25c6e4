/*
 * Assembles Chinese help pages as plain strings and chooses the table of texts that a set's pages
 * use ahead of the help dictionary. A root page is put together from fixed blocks and catalog
 * entries, then the finished page goes through build_localized_help together with the set's table,
 * if it has one. The append functions are shared with the root pages of the other sets; the blocks
 * they add end with an empty line, so they can be stacked in any order.
 */
#include "lib/zh_pages.hpp"

#include <algorithm>
#include <vector>

#include "kelmor/src/handler/model/catalog.hpp"
#include "lib/command_set.hpp"
#include "zh_help/zh_catalog.hpp"
#include "zh_help/zh_dictionary.hpp"
#include "zibcli/src/handler/meta/zib_cli_zh.hpp"

namespace zib::uni {
namespace {

// Descriptions start after 2 + 22 + 1 = 25 columns, as long as the name fits in 22.
constexpr std::size_t kKelmorGroupWidth = 22;

// Counts bytes, not display columns, so columns line up for ASCII names. Text already at or over
// `width` comes back uncut: "ls" padded to 22 gains 20 blanks, a 30-byte name gains none.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// The result is a view into `text` and must not outlive it. With the prefix "jov-kelmor ",
// "jov-kelmor ls" becomes "ls".
std::string_view without_prefix(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// One group block of the drive page: the catalog entries of the given
// groups, the last entry (auth) left out.
void append_kelmor_group(std::string& page, std::string_view title,
                         std::initializer_list<std::string_view> groups) {
  std::vector<GroupEntry> entries;
  auto catalog = kelmor::handler::kelmor_command_catalog();
  // Written as `i + 1 < size` because `size - 1` would wrap around on an empty catalog.
  for (std::size_t i = 0; i + 1 < catalog.size(); ++i) {
    const auto& entry = catalog[i];
    // Entries keep catalog order, whichever of the given groups they match. If nothing matches,
    // the block is still printed with its title alone.
    if (std::find(groups.begin(), groups.end(), entry.group) == groups.end()) continue;
    entries.push_back({std::string(without_prefix(entry.command, "jov-kelmor ")),
                       std::string(entry.description)});
  }
  append_group_block(page, title, entries, kKelmorGroupWidth);
}

}  // namespace

std::span<const ZhEntry> jov_zib_own_zh_texts() {
  // Built on the first call and kept until the program ends, so the returned span stays valid. The
  // language makes this initialisation happen once even when threads race to it.
  static const std::vector<ZhEntry> rows = zh_catalog_rows(kZhObjectCoreGroups | kZhObjectAdvancedGroups);
  return rows;
}

// The drive set's output table with the catalog's texts: where the drive
// output has an own text, the drive help keeps the help pages' one.
std::span<const ZhEntry> drive_help_zh_texts() {
  // Static because the span refers to these rows after the function has returned.
  static const std::vector<ZhEntry> rows = zh_catalog_rows(kZhDriveOutput);
  return rows;
}

std::span<const ZhEntry> own_zh_texts(CommandSetKind set) {
  switch (set) {
    case CommandSetKind::ObjectStorage:
      return jov_zib_own_zh_texts();
    case CommandSetKind::Compatibility:
      return zibcli::handler::zib_cli_zh_rows();
    case CommandSetKind::Drive:
      return drive_help_zh_texts();
    case CommandSetKind::Umbrella:
      break;
  }
  // An empty span means there is no table of the set's own.
  return {};
}

void append_group_block(std::string& page, std::string_view title,
                           std::span<const GroupEntry> entries, std::size_t width) {
  page += title;
  page += ":\n";
  for (const GroupEntry& entry : entries) {
    page += "  ";
    page += padded(entry.name, width);
    // Added apart from the padding, so a name longer than `width` still has a blank before its
    // description.
    page += ' ';
    page += entry.description;
    page += '\n';
  }
  page += '\n';
}

void append_zh_language_block(std::string& page) {
  page += "语言:\n";
  page += "  --language <en|zh>      帮助输出语言，例如 --help --language zh\n\n";
}

void append_zh_global_options_help(std::string& page) {
  page +=
      "常用选项:\n"
      "  -P, --profile <PROFILE>     配置 profile 名称\n"
      "  -r, --region <REGION>       区域\n"
      "  -e, --endpoint <ENDPOINT>   自定义 endpoint\n"
      "  -o, --output <FORMAT>       输出格式：json/table/csv/yaml/markdown\n"
      "      --query <QUERY>         JMESPath 过滤表达式\n"
      "      --dry-run               只预览计划，不执行变更\n"
      "      --describe              输出结构化命令描述\n"
      "  -h, --help                  显示帮助\n"
      "  -V, --version               显示版本\n\n";
}

std::string kelmor_zh_root_page(const std::string& prefix) {
  std::string page = "Kelmor CLI - 面向 Agent\n\n";
  page += "用法:\n  " + prefix + " <命令> [选项]\n\n";
  // Entries may carry either of two group labels, and both are gathered under one title.
  append_kelmor_group(page, "高阶命令", {"high_level", kelmor::handler::kKelmorHighLevelGroup});
  append_kelmor_group(page, "能力 / 工具", {"utilities", kelmor::handler::kKelmorUtilityGroup});
  page +=
      "Kelmor 目标语法:\n"
      "  URI:     kelmor://<instance>/<space>/<folder>/<file>\n"
      "  Flags:   --instance <ID> --space <ID> --folder <PATH> --file <NAME>\n"
      "  Names:   使用 --by-name 时按名称解析 instance/space\n\n";
  append_zh_global_options_help(page);
  page += "统一登录鉴权:\n";
  page += "  --auth-mode <MODE>          aksk、oauth 或 unified\n";
  page += "  环境变量: KELMOR_AUTH_MODE\n";
  page += "  " + prefix + " --profile default --auth-mode unified ls\n";
  page += "  " + prefix + " config set auth_mode unified\n";
  page += "  使用同名外部 profile；登录/登出由 `jov login` / `jov logout` 管理\n\n";
  append_zh_language_block(page);
  page += "示例:\n";
  page += "  " + prefix + " crt kelmor://inst-1/space-1\n";
  page += "  " + prefix + " ls kelmor://inst-1/space-1/docs/\n";
  page += "  " + prefix + " cp ./a.txt kelmor://inst-1/space-1/docs/a.txt\n\n";
  page += "查看命令详情：" + prefix + " <命令> --help --language zh\n";
  // Runs over the whole page, so it must follow the last append: text added later would miss the
  // tables.
  return build_localized_help(page, own_zh_texts(CommandSetKind::Drive));
}

std::string render_umbrella_help_zh() {
  std::string page = "Horvanteel存储统一 CLI - 面向 Agent\n\n";
  page += "用法:\n";
  page += "  jov-storage-uni-cli zib <命令> [选项]\n";
  page += "  jov-storage-uni-cli jov-zib <命令> [选项]\n";
  page += "  jov-storage-uni-cli jov-kelmor <命令> [选项]\n\n";
  page += "工具:\n";
  // The widths are the page's own: the first line is one column narrower.
  page += "  zib                    Morvane ZIB 高阶对象存储命令\n";
  page += "  jov-zib                 Horvanteel ZIB 高阶、低阶与工具命令\n";
  page += "  jov-kelmor              Kelmor 文件管理与工具命令\n\n";
  append_zh_global_options_help(page);
  append_zh_language_block(page);
  // No table is passed, since own_zh_texts has none for the umbrella command.
  return build_localized_help(page);
}

// "Copy files\n\n选项:\n  -h" becomes "说明:\n  Copy files\n\n选项:\n  -h".
std::string add_description_heading(std::string_view text) {
  std::size_t blank = text.find("\n\n");
  if (blank == std::string_view::npos) return std::string(text);
  std::string_view first = text.substr(0, blank);
  for (std::string_view heading : {"用法:", "参数:", "选项:", "命令:", "示例:"}) {
    if (first == heading) return std::string(text);
  }
  std::string result = "说明:\n  ";
  result += first;
  result += "\n\n";
  // `blank` marks two line feeds that were found, so `blank + 2` is at most the text's size and
  // substr cannot throw. If nothing follows them, the rest is empty.
  result += text.substr(blank + 2);
  return result;
}

}  // namespace zib::uni
