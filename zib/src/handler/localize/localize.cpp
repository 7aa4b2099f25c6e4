#include "zib/src/handler/localize/localize.hpp"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "zib/src/cli/low_level/low_level_zh_help.hpp"
#include "zib/src/handler/localize/zh_text_rows.hpp"

namespace zib::jovzib::handler {
namespace {

using uni::zh_states;
using uni::ZhValueShape;
using uni::ZhWalkRule;

// The set's own output prose; the shared help dictionary follows it.
constexpr std::array<uni::ZhEntry, 15> kOwnTexts = {{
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
     "tools/call 默认返回计划；包含参数 execute=true 才运行底层 CLI 命令。"},
    {"Portable Markdown skill pack for external agents, documentation generators, prompts, or "
     "adapters. The built-in MCP server rebuilds tools from the in-process registry instead of "
     "reading exported files.",
     "供外部 Agent、文档生成器、prompt 或适配器使用的 portable Markdown Skill 包。内置 MCP 服务从进程内 registry 重建工具，不读取导出文件。"},
    {"Derived from the live capability registry of the jov-zib command set and the command tree of "
     "its command-line parser.",
     "源自 jov-zib 命令集的实时能力注册表及其命令行解析器的命令树。"},
}};

constexpr std::array<std::string_view, 8> kUntranslatable = {
    "",
    "If-Match",
    "If-None-Match",
    "zib://bucket/key",
    "zib://bucket/prefix",
    "zib://bucket/folder/",
    "zib://bucket or zib://bucket/key",
    "zib://bucket or zib://bucket/prefix"};

constexpr std::array<std::string_view, 14> kSkipKeys = {
    "id",   "api",    "uri",     "name",     "type",          "enum",          "code",
    "path", "method", "command", "examples", "endpoint_kind", "endpoint_rule", "mode_resolution"};

constexpr std::array<std::string_view, 10> kProseKeys = {
    "notes",           "guidance",         "recovery",          "description",
    "body_contract",   "scenario_routing", "default_mcp_call",  "exported_file_use",
    "consistency_guards", "shell_quoting_tips"};

// The states of the walk.
enum State : uni::ZhWalkState {
  Off,         // strings stay; the members decide for what lies below
  On,          // every string below is prose
  UnderUsage,  // as Off, inside a skill's usage notes
  Frozen,      // nothing below
};

constexpr std::array<std::string_view, 1> kEndpointRule = {"endpoint_rule"};
constexpr std::array<std::string_view, 1> kSource = {"source"};
constexpr std::array<std::string_view, 1> kUsage = {"usage"};
constexpr std::span<const std::string_view> kAnyKey = {};
constexpr uni::ZhStateSet kAny = uni::kAnyZhState;

// An endpoint rule is a code ("data"), except in an advanced group's
// document, where it maps each plane to a sentence. Once on, prose stays on.
constexpr std::array<ZhWalkRule, 7> kMemberRules = {{
    {kAny, kEndpointRule, ZhValueShape::Object, On},
    {kAny, kSkipKeys, ZhValueShape::Any, Frozen},
    {kAny, kProseKeys, ZhValueShape::Any, On},
    {zh_states(UnderUsage), kSource, ZhValueShape::Any, On},
    {zh_states(On), kAnyKey, ZhValueShape::Any, On},
    {kAny, kUsage, ZhValueShape::Any, UnderUsage},
    {kAny, kAnyKey, ZhValueShape::Any, Off},
}};

}  // namespace

const uni::ZhWalkTable& zib_zh_walk_table() {
  // The set's own rows, the catalog's prose, the shared help dictionary,
  // then the low-level groups' texts.
  static const std::array<std::span<const uni::ZhEntry>, 5> texts = {
      kOwnTexts, zib_catalog_zh_rows(), uni::zh_dictionary_in_list_order(), cli::core_group_zh_rows(),
      cli::advanced_zh_rows()};
  static const uni::ZhWalkTable table = {
      .start = Off,
      .translating = zh_states(On),
      .frozen = zh_states(Frozen),
      .member_rules = kMemberRules,
      .element_rules = {},
      .kept_texts = kUntranslatable,
      .texts = texts,
  };
  return table;
}

bool is_untranslatable_text(std::string_view text) {
  const auto kept = zib_zh_walk_table().kept_texts;
  return std::find(kept.begin(), kept.end(), text) != kept.end();
}

std::optional<std::string_view> zib_chinese_text(std::string_view english) {
  return uni::zh_table_text(zib_zh_walk_table(), english);
}

void localize_zib_output(nlohmann::json& value) { uni::localize_json(value, zib_zh_walk_table()); }

}  // namespace zib::jovzib::handler
