#include "zibcli/src/handler/meta/zib_cli_zh.hpp"

#include <array>

#include <nlohmann/json.hpp>

namespace zib::zibcli::handler {
namespace {

using uni::zh_states;
using uni::ZhValueShape;
using uni::ZhWalkRule;

// The catalog's parameter descriptions (in byte order), the set's own
// description, the nineteen command descriptions in catalog order, the two
// group descriptions, the listing and delete semantics, the global
// properties of every tool input schema, and the summaries of the config
// and skill actions.
constexpr std::array<uni::ZhEntry, 102> kZibCliZhTexts = {{
    {"API metadata action name",
     "API 元数据 action 名称"},
    {"API metadata group name",
     "API 元数据 group 名称"},
    {"Abort incomplete multipart uploads matching the prefix",
     "中止与前缀匹配的未完成分片上传"},
    {"Allow overwrite/delete operations without interactive confirmation",
     "允许无需交互确认执行覆盖/删除操作"},
    {"Bucket name when URI style is not used",
     "不使用 URI 形式时的 Bucket 名称"},
    {"Byte range",
     "字节范围"},
    {"Comma-separated output columns",
     "以逗号分隔的输出列"},
    {"Compare by size only",
     "仅按大小比较"},
    {"Content-Type for uploaded or copied objects",
     "上传或复制对象的 Content-Type"},
    {"Continuation token returned by a previous listing",
     "上一次列举返回的 continuation token"},
    {"Create parent folder markers as needed",
     "按需创建父级文件夹标记"},
    {"Custom ZIB metadata as key=value pairs",
     "key=value 对形式的自定义 ZIB 元数据"},
    {"Delete every object version and delete marker",
     "删除对象的所有版本和删除标记"},
    {"Delete extraneous destination objects",
     "删除目标端多余对象"},
    {"Destination overwrite strategy",
     "目标覆盖策略"},
    {"Directory for transfer checkpoint state",
     "传输 checkpoint 状态目录"},
    {"Disable execution progress output",
     "禁用执行阶段进度输出"},
    {"Disable listing-phase echo output",
     "禁用 list 阶段回显"},
    {"Disable planned manifest output",
     "关闭计划清单输出"},
    {"Enable execution progress output on stderr",
     "在 stderr 上开启执行进度输出"},
    {"Enable listing-phase echo output on stderr",
     "在 stderr 上开启列举阶段回显输出"},
    {"Enable resumable transfer or recursive item checkpointing",
     "开启断点续传或递归条目断点"},
    {"Exact target confirmation for non-interactive destructive commands",
     "非交互式破坏性命令的目标精确确认"},
    {"Exact target passed as --confirm; a critical command run with execute=true needs it",
     "作为 --confirm 传入的精确目标；以 execute=true 执行 critical 命令时必填"},
    {"Exclude pattern",
     "排除匹配模式"},
    {"Fail when the destination already exists",
     "目标已存在时失败"},
    {"File size threshold for checkpoint multipart/range transfer",
     "断点分片/范围传输的文件大小阈值"},
    {"HTTP method: GET or PUT",
     "HTTP method：GET 或 PUT"},
    {"Include estimated monthly storage cost",
     "包含预估月度存储费用"},
    {"Include pattern",
     "包含匹配模式"},
    {"Include the source directory or prefix name under the destination prefix",
     "在目标前缀下包含源目录或前缀名"},
    {"Local path or zib://bucket/key destination",
     "本地路径或 zib://bucket/key 目标"},
    {"Local path or zib://bucket/key source",
     "本地路径或 zib://bucket/key 源"},
    {"MCP transport: stdio or sse",
     "MCP transport：stdio 或 sse"},
    {"Maximum buckets, objects, or prefixes to return",
     "返回的最大 Bucket、对象或前缀数"},
    {"Maximum directory depth",
     "最大目录深度"},
    {"Maximum files/items running concurrently in batch commands",
     "批量命令中最大并发文件/条目数"},
    {"Maximum parts/ranges running concurrently for one large file",
     "单个大文件最大并发分片/范围数"},
    {"Maximum prefixes listed concurrently in recursive batch commands",
     "递归批量命令中同时列举的最大前缀数"},
    {"Modification time filter",
     "修改时间过滤条件"},
    {"Name pattern",
     "名称匹配模式"},
    {"Number of largest/oldest object samples to keep in verbose diagnostics; 0 disables samples",
     "详细诊断中保留的最大/最旧对象样本数；0 表示禁用样本"},
    {"Object key or prefix when URI style is not used",
     "不使用 URI 形式时的对象 key 或前缀"},
    {"Object version ID",
     "对象版本 ID"},
    {"Optional dry-run request JSON or file://path",
     "可选的 dry-run 请求 JSON 或 file://path"},
    {"Optional zib://bucket/key or zib://bucket/prefix target",
     "可选的 zib://bucket/key 或 zib://bucket/prefix 目标"},
    {"Override storage price as CLASS=PRICE",
     "覆盖存储单价，格式为 CLASS=PRICE"},
    {"Progress granularity: part or byte",
     "进度粒度：part 或 byte"},
    {"Recursive listing mode; zib accepts hierarchical listing semantics",
     "递归列举模式；zib 使用分层列举语义"},
    {"Render human-readable sizes",
     "以易读格式显示大小"},
    {"SSE listen port",
     "SSE 监听端口"},
    {"Shell type: bash, zsh, fish, or powershell",
     "Shell 类型：bash、zsh、fish 或 powershell"},
    {"Size filter",
     "大小过滤条件"},
    {"Sort field",
     "排序字段"},
    {"Start the MCP server instead of returning registry metadata",
     "启动 MCP 服务而不是返回注册表元数据"},
    {"Stdin size threshold for switching to multipart upload",
     "stdin 切换为分片上传的大小阈值"},
    {"Target object ACL",
     "目标对象 ACL"},
    {"Throttle upload/download bandwidth, e.g. 100MB",
     "限制上传/下载带宽，例如 100MB"},
    {"Traverse prefixes recursively with delimiter=\"/\"",
     "使用 delimiter=\"/\" 递归遍历前缀"},
    {"URL expiration time in seconds",
     "URL 过期时间（秒）"},
    {"Use exact timestamps for comparison",
     "使用精确时间戳比较"},
    {"Write batch success/failure report to this path",
     "将批量成功/失败报告写入此路径"},
    {"Write only failed items to the batch report",
     "批量报告中仅写入失败条目"},
    {"Write planned operation manifest to this path",
     "将计划操作清单写入此路径"},
    {"Morvane ZIB CLI high-level object storage workflows and utilities",
     "Morvane ZIB CLI 高层对象存储工作流和实用工具"},
    {"Copy local files, ZIB objects, or prefixes",
     "复制本地文件、ZIB 对象或前缀"},
    {"Move files or objects by copy plus source delete",
     "通过复制加删除源端来移动文件或对象"},
    {"Synchronize source and destination incrementally",
     "增量同步源和目标"},
    {"Create a folder marker",
     "创建文件夹标记"},
    {"Delete objects or prefixes",
     "删除对象或前缀"},
    {"List object prefixes or objects within a bucket",
     "列出 Bucket 内的对象前缀或对象"},
    {"Show bucket or object metadata",
     "查看 Bucket 或对象元数据"},
    {"Calculate size statistics for a prefix",
     "统计前缀的大小"},
    {"Find objects by filters",
     "按过滤条件查找对象"},
    {"Stream object content",
     "流式输出对象内容"},
    {"Upload stdin to an object",
     "将标准输入上传为对象"},
    {"Generate presigned URL",
     "生成预签名 URL"},
    {"Discover CLI capabilities",
     "发现 CLI 能力"},
    {"Guarded API metadata and dry-run planning utility",
     "受保护的 API 元数据与 dry-run 规划工具"},
    {"Configuration management",
     "配置管理"},
    {"Generate shell completion",
     "生成 shell 补全"},
    {"Start or plan MCP serving",
     "启动或规划 MCP 服务"},
    {"List ZIB skill metadata or export Markdown SKILL.md files",
     "列出 ZIB Skill 元数据或导出 Markdown SKILL.md 文件"},
    {"Environment diagnostics",
     "环境诊断"},
    {"High-level object and bucket workflows",
     "高层对象与 Bucket 工作流"},
    {"Discovery, configuration, diagnostics, completion, skill, API passthrough, and serve utilities",
     "发现、配置、诊断、补全、Skill、API 透传和 serve 实用工具"},
    {"All object/prefix listing scenarios use delimiter=\"/\".",
     "所有对象/前缀列举场景都使用 delimiter=\"/\"。"},
    {"Recursive deletes use planned object deletes; bottom-up directory delete ordering is not required.",
     "递归删除使用计划对象删除；无需按自底向上的目录顺序删除。"},
    {"Execute the CLI command; false returns a plan only",
     "执行 CLI 命令；false 仅返回计划"},
    {"Pass global --dry-run to the CLI command",
     "向 CLI 命令传递全局 --dry-run"},
    {"Pass global --describe to the CLI command",
     "向 CLI 命令传递全局 --describe"},
    {"Configuration profile name",
     "配置 profile 名称"},
    {"Output format, defaults to json",
     "输出格式，默认为 json"},
    {"Optional global region override",
     "可选的全局 region 覆盖"},
    {"Optional global endpoint override",
     "可选的全局 endpoint 覆盖"},
    {"Include extra diagnostic output where supported",
     "在支持时输出额外的诊断信息"},
    {"Disable prompts and progress output",
     "禁用提示和进度输出"},
    {"Initialize configuration",
     "初始化配置"},
    {"Set configuration value",
     "设置配置值"},
    {"Show effective configuration",
     "显示生效配置"},
    {"Export ZIB Markdown SKILL.md files",
     "导出 ZIB Markdown SKILL.md 文件"},
    {"List ZIB skill metadata",
     "列出 ZIB Skill 元数据"},
}};

constexpr std::array<std::string_view, 20> kFrozenKeys = {
    "id",      "api",        "uri",        "code",       "enum",        "mode",          "name",
    "path",    "type",       "group",      "layer",      "method",      "command",       "service",
    "examples", "risk_level", "uri_format", "wraps_apis", "api_actions", "low_level_apis"};

// The states of the walk.
enum State : uni::ZhWalkState {
  Neutral,     // nothing here is translated; the walk goes on below
  Translate,   // a string here is translated
  Routing,     // string values of object members are translated
  Properties,  // the members of a schema's `properties`: parameter names, not keys
  Frozen,      // nothing below is translated
};

constexpr std::array<std::string_view, 1> kProperties = {"properties"};
constexpr std::array<std::string_view, 1> kDescription = {"description"};
constexpr std::array<std::string_view, 2> kRoutingKeys = {"scenario_routing", "high_level_semantics"};
constexpr std::span<const std::string_view> kAnyKey = {};
constexpr uni::ZhStateSet kAny = uni::kAnyZhState;

// Members of `properties` are parameter names, whatever they are called;
// no rule matching keeps the state the walk is in.
constexpr std::array<ZhWalkRule, 6> kMemberRules = {{
    {zh_states(Properties), kAnyKey, ZhValueShape::Any, Neutral},
    {kAny, kFrozenKeys, ZhValueShape::Any, Frozen},
    {kAny, kProperties, ZhValueShape::Object, Properties},
    {kAny, kDescription, ZhValueShape::String, Translate},
    {kAny, kRoutingKeys, ZhValueShape::Any, Routing},
    {zh_states(Routing), kAnyKey, ZhValueShape::String, Translate},
}};

}  // namespace

std::span<const uni::ZhEntry> zib_cli_zh_rows() { return kZibCliZhTexts; }

const uni::ZhWalkTable& zib_cli_zh_walk_table() {
  static const std::array<std::span<const uni::ZhEntry>, 1> texts = {kZibCliZhTexts};
  static const uni::ZhWalkTable table = {
      .start = Neutral,
      .translating = zh_states(Translate),
      .frozen = zh_states(Frozen),
      .member_rules = kMemberRules,
      .element_rules = {},
      .kept_texts = {},
      .texts = texts,
  };
  return table;
}

std::optional<std::string_view> zib_cli_chinese_text(std::string_view english) {
  return uni::zh_table_text(zib_cli_zh_walk_table(), english);
}

void localize_zib_cli_output(nlohmann::json& value) { uni::localize_json(value, zib_cli_zh_walk_table()); }

}  // namespace zib::zibcli::handler
