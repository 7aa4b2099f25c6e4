/*
 * Walks a JSON value and replaces, in place, each translatable English string that equals a table
 * row as a whole. The walk carries a switch that starts off, is turned on by a member holding
 * prose and stays on for what lies beneath it, while members holding codes are passed over with
 * their subtree. Lookups are linear scans that ask the set's own rows, the catalog's rows, the
 * shared dictionary and finally the low-level groups' pairs, and the first hit wins. A string
 * without a row stays English.
 */
#include "zib/src/handler/meta/localize.hpp"

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zh_help/zh_dictionary.hpp"
#include "zib/src/cli/low_level/low_level_zh_help.hpp"
#include "zib/src/handler/meta/zh_text_rows.hpp"

namespace zib::jovzib::handler {
namespace {

// The set's own output prose; the shared help dictionary follows it.
constexpr std::array<ZhTextRow, 15> kOwnTexts = {{
    {"Configuration management", "配置管理"},
    {"Initialize configuration", "初始化配置"},
    {"Show effective configuration", "显示生效配置"},
    {"Set configuration value", "设置配置值"},
    {"Abort a multipart upload", "中止分片上传"},
    {"Access point APIs", "接入点 API"},
    {"Shell type", "Shell 类型"},
    {"Object path (zib://bucket/key)", "对象路径（zib://bucket/key）"},
    {"Bind accelerator", "绑定 Accelerator"},
    {"Bucket HTTPS/TLS configuration", "Bucket HTTPS/TLS 配置"},
    {"Bucket mirror back-to-source rules", "Bucket 镜像回源规则"},
    {"MCP tools/call control: false or omitted returns a planned argv; true executes the "
     "underlying CLI command.",
     "MCP tools/call 控制：false 或省略时返回计划的 argv；true 时执行对应的 CLI 命令。"},
    {"tools/call returns a plan by default; include argument execute=true to run the underlying CLI "
     "command.",
     "tools/call 默认返回执行计划；传入参数 execute=true 才会执行对应的 CLI 命令。"},
    {"Portable Markdown skill pack for external agents, documentation generators, prompts, or "
     "adapters. The built-in MCP server rebuilds tools from the in-process registry instead of "
     "reading exported files.",
     "面向外部 Agent、文档生成器、提示词或适配器的可移植 Markdown Skill 包。内置 MCP 服务从进程内注册表重建工具，"
     "不读取导出的文件。"},
    {"Derived from the live capability registry of the jov-zib command set and the command tree of "
     "its command-line parser.",
     "源自 jov-zib 命令集的实时能力注册表及其命令行解析器的命令树。"},
}};

// The walk tests this list before the tables, so a row for one of these texts would have no effect
// there; zib_chinese_text itself does not consult the list.
constexpr std::array<std::string_view, 8> kUntranslatable = {
    "",
    "If-Match",
    "If-None-Match",
    "zib://bucket/key",
    "zib://bucket/prefix",
    "zib://bucket/folder/",
    "zib://bucket or zib://bucket/key",
    "zib://bucket or zib://bucket/prefix"};

// A member named here is skipped even when the switch is already on: below "notes", a "path"
// member keeps its text although its sibling strings are translated.
constexpr std::array<std::string_view, 14> kSkipKeys = {
    "id",   "api",    "uri",     "name",     "type",          "enum",          "code",
    "path", "method", "command", "examples", "endpoint_kind", "endpoint_rule", "mode_resolution"};

// "source" is absent here because it counts as prose only directly under "usage", which the walk
// tests by itself.
constexpr std::array<std::string_view, 10> kProseKeys = {
    "notes",           "guidance",         "recovery",          "description",
    "body_contract",   "scenario_routing", "default_mcp_call",  "exported_file_use",
    "consistency_guards", "shell_quoting_tips"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::string_view candidate : words) {
    if (candidate == word) return true;
  }
  return false;
}

std::optional<std::string_view> find_row(std::span<const ZhTextRow> rows, std::string_view english) {
  for (const ZhTextRow& row : rows) {
    // The match is exact, including case and punctuation: "Shell type" finds its row, "Shell
    // type." does not.
    if (row.english.size() == english.size() && row.english == english) return row.chinese;
  }
  return std::nullopt;
}

// The text table: the set's own rows, the catalog's prose, then the shared
// help dictionary.
std::optional<std::string_view> text_table(std::string_view english) {
  if (auto found = find_row(kOwnTexts, english)) return found;
  if (auto found = find_row(zib_catalog_zh_rows(), english)) return found;
  for (const uni::ZhEntry& entry : uni::zh_dictionary_in_list_order()) {
    if (entry.english.size() == english.size() && entry.english == english) return entry.chinese;
  }
  return std::nullopt;
}

// The group table: the low-level groups' own abouts and option helps.
std::optional<std::string_view> group_table(std::string_view english) {
  for (const cli::LowLevelZhPair& pair : cli::low_level_zh_help_pairs()) {
    if (pair.english.size() == english.size() && pair.english == english) return pair.chinese;
  }
  return std::nullopt;
}

}  // namespace

bool is_untranslatable_text(std::string_view text) { return contains(kUntranslatable, text); }

std::optional<std::string_view> zib_chinese_text(std::string_view english) {
  if (auto found = text_table(english)) return found;
  return group_table(english);
}

void localize_zib_value(nlohmann::json& value, std::string_view key, bool translate) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (!translate || is_untranslatable_text(text)) return;
    // text refers into value, so it must not be read once this assignment has replaced the string.
    if (auto chinese = zib_chinese_text(text)) value = std::string(*chinese);
    return;
  }
  if (value.is_array()) {
    // Elements inherit the array's own key, so objects in a "usage" array still have their
    // "source" translated.
    for (nlohmann::json& element : value) localize_zib_value(element, key, translate);
    return;
  }
  if (!value.is_object()) return;
  for (auto& [member, child] : value.items()) {
    // An endpoint rule is a code ("data"), except in an advanced group's
    // document, where it maps each plane to a sentence.
    const bool plane_sentences = member == "endpoint_rule" && child.is_object();
    // The skip comes before the prose test: {"endpoint_rule": "data"} ends here, while
    // {"endpoint_rule": {"data": "..."}} goes on with the switch on.
    if (contains(kSkipKeys, member) && !plane_sentences) continue;
    const bool prose =
        plane_sentences || contains(kProseKeys, member) || (member == "source" && key == "usage");
    localize_zib_value(child, member, translate || prose);
  }
}

// A bare string at the root, or an array of strings there, comes back unchanged because no member
// has turned the switch on.
void localize_zib_output(nlohmann::json& value) { localize_zib_value(value, "", false); }

}  // namespace zib::jovzib::handler
