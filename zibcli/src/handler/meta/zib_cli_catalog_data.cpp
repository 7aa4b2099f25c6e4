// The nineteen catalog entries of the compatibility set. A parameter name
// has one description wherever it recurs; entries name their parameters
// and the descriptions are looked up when the table is compiled.

#include <array>

#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {
namespace {

struct ParameterText {
  std::string_view name;
  std::string_view description;
};

constexpr std::array kParameterTexts = {
    ParameterText{"source", "Local path or zib://bucket/key source"},
    ParameterText{"destination", "Local path or zib://bucket/key destination"},
    ParameterText{"recursive", "Traverse prefixes recursively with delimiter=\"/\""},
    ParameterText{"include-parent",
                  "Include the source directory or prefix name under the destination prefix"},
    ParameterText{"include", "Include pattern"},
    ParameterText{"exclude", "Exclude pattern"},
    ParameterText{"checkpoint", "Enable resumable transfer or recursive item checkpointing"},
    ParameterText{"checkpoint-dir", "Directory for transfer checkpoint state"},
    ParameterText{"content-type", "Content-Type for uploaded or copied objects"},
    ParameterText{"acl", "Target object ACL"},
    ParameterText{"meta", "Custom ZIB metadata as key=value pairs"},
    ParameterText{"checkpoint-threshold",
                  "File size threshold for checkpoint multipart/range transfer"},
    ParameterText{"batch-concurrency", "Maximum files/items running concurrently in batch commands"},
    ParameterText{"list-concurrency",
                  "Maximum prefixes listed concurrently in recursive batch commands"},
    ParameterText{"recursive-list-mode",
                  "Recursive listing mode; zib accepts hierarchical listing semantics"},
    ParameterText{"multipart-concurrency",
                  "Maximum parts/ranges running concurrently for one large file"},
    ParameterText{"progress-granularity", "Progress granularity: part or byte"},
    ParameterText{"overwrite-strategy", "Destination overwrite strategy"},
    ParameterText{"report-path", "Write batch success/failure report to this path"},
    ParameterText{"report-failures-only", "Write only failed items to the batch report"},
    ParameterText{"manifest-path", "Write planned operation manifest to this path"},
    ParameterText{"no-manifest", "Disable planned manifest output"},
    ParameterText{"bandwidth-limit", "Throttle upload/download bandwidth, e.g. 100MB"},
    ParameterText{"list-echo", "Enable listing-phase echo output on stderr"},
    ParameterText{"no-list-echo", "Disable listing-phase echo output"},
    ParameterText{"progress", "Enable execution progress output on stderr"},
    ParameterText{"no-progress", "Disable execution progress output"},
    ParameterText{"force", "Allow overwrite/delete operations without interactive confirmation"},
    ParameterText{"no-clobber", "Fail when the destination already exists"},
    ParameterText{"confirm", "Exact target confirmation for non-interactive destructive commands"},
    ParameterText{"delete", "Delete extraneous destination objects"},
    ParameterText{"size-only", "Compare by size only"},
    ParameterText{"exact-timestamps", "Use exact timestamps for comparison"},
    ParameterText{"path", "Optional zib://bucket/key or zib://bucket/prefix target"},
    ParameterText{"bucket", "Bucket name when URI style is not used"},
    ParameterText{"key", "Object key or prefix when URI style is not used"},
    ParameterText{"parents", "Create parent folder markers as needed"},
    ParameterText{"all-versions", "Delete every object version and delete marker"},
    ParameterText{"include-uploads", "Abort incomplete multipart uploads matching the prefix"},
    ParameterText{"max-keys", "Maximum buckets, objects, or prefixes to return"},
    ParameterText{"continuation-token", "Continuation token returned by a previous listing"},
    ParameterText{"human-readable", "Render human-readable sizes"},
    ParameterText{"sort", "Sort field"},
    ParameterText{"columns", "Comma-separated output columns"},
    ParameterText{"version-id", "Object version ID"},
    ParameterText{"max-depth", "Maximum directory depth"},
    ParameterText{"top-k",
                  "Number of largest/oldest object samples to keep in verbose diagnostics; 0 "
                  "disables samples"},
    ParameterText{"cost", "Include estimated monthly storage cost"},
    ParameterText{"storage-price", "Override storage price as CLASS=PRICE"},
    ParameterText{"name", "Name pattern"},
    ParameterText{"size", "Size filter"},
    ParameterText{"mtime", "Modification time filter"},
    ParameterText{"range", "Byte range"},
    ParameterText{"multipart-threshold", "Stdin size threshold for switching to multipart upload"},
    ParameterText{"expires", "URL expiration time in seconds"},
    ParameterText{"method", "HTTP method: GET or PUT"},
    ParameterText{"group", "API metadata group name"},
    ParameterText{"action", "API metadata action name"},
    ParameterText{"request", "Optional dry-run request JSON or file://path"},
    ParameterText{"shell", "Shell type: bash, zsh, fish, or powershell"},
    ParameterText{"mcp", "Start the MCP server instead of returning registry metadata"},
    ParameterText{"transport", "MCP transport: stdio or sse"},
    ParameterText{"port", "SSE listen port"},
};

// A parameter row; a name without a description stops the compilation.
consteval agent::CommandModelParameter p(std::string_view name, bool required = false) {
  for (const ParameterText& text : kParameterTexts) {
    if (text.name == name) {
      return agent::CommandModelParameter{.name = text.name, .description = text.description, .required = required};
    }
  }
  throw "catalog parameter without a description";
}

consteval agent::CommandModelParameter required(std::string_view name) { return p(name, true); }

constexpr std::array<std::string_view, 10> kCpApis = {
    "ListObjectsType2", "HeadObject",  "GetObject",      "PutObject", "CopyObject",
    "CreateMultipartUpload", "UploadPart", "UploadPartCopy", "ListParts", "CompleteMultipartUpload"};
// The copy's actions, then the delete of the source or of extraneous objects.
constexpr std::array<std::string_view, 11> kMoveApis = {
    "ListObjectsType2", "HeadObject",  "GetObject",      "PutObject", "CopyObject",
    "CreateMultipartUpload", "UploadPart", "UploadPartCopy", "ListParts", "CompleteMultipartUpload",
    "DeleteObject"};
constexpr std::array<std::string_view, 1> kPutObjectApi = {"PutObject"};
constexpr std::array<std::string_view, 5> kRmApis = {"DeleteObject", "ListObjectsType2",
                                                     "ListObjectVersions", "ListMultipartUploads",
                                                     "AbortMultipartUpload"};
constexpr std::array<std::string_view, 1> kListApi = {"ListObjectsType2"};
constexpr std::array<std::string_view, 2> kStatApis = {"HeadBucket", "HeadObject"};
constexpr std::array<std::string_view, 1> kCatApi = {"GetObject"};
constexpr std::array<std::string_view, 5> kPutApis = {"PutObject", "CreateMultipartUpload",
                                                      "UploadPart", "CompleteMultipartUpload",
                                                      "AbortMultipartUpload"};
constexpr std::array<std::string_view, 1> kPresignApi = {"Presign"};

constexpr std::array kCpParams = {
    required("source"), required("destination"), p("recursive"), p("include-parent"),
    p("include"), p("exclude"), p("checkpoint"), p("checkpoint-dir"), p("content-type"),
    p("acl"), p("meta"), p("checkpoint-threshold"), p("batch-concurrency"),
    p("list-concurrency"), p("recursive-list-mode"), p("multipart-concurrency"),
    p("progress-granularity"), p("overwrite-strategy"), p("report-path"),
    p("report-failures-only"), p("manifest-path"), p("no-manifest"), p("bandwidth-limit"),
    p("list-echo"), p("no-list-echo"), p("progress"), p("no-progress"), p("force"),
    p("no-clobber")};
constexpr std::array kMvParams = {
    required("source"), required("destination"), p("recursive"), p("include-parent"),
    p("include"), p("exclude"), p("checkpoint-dir"), p("content-type"), p("acl"), p("meta"),
    p("checkpoint-threshold"), p("batch-concurrency"), p("list-concurrency"),
    p("recursive-list-mode"), p("multipart-concurrency"), p("progress-granularity"),
    p("overwrite-strategy"), p("report-path"), p("report-failures-only"), p("manifest-path"),
    p("no-manifest"), p("list-echo"), p("no-list-echo"), p("progress"), p("no-progress"),
    p("force"), p("confirm")};
constexpr std::array kSyncParams = {
    required("source"), required("destination"), p("delete"), p("force"), p("confirm"),
    p("size-only"), p("exact-timestamps"), p("include-parent"), p("include"), p("exclude"),
    p("checkpoint-dir"), p("content-type"), p("acl"), p("meta"), p("checkpoint-threshold"),
    p("batch-concurrency"), p("list-concurrency"), p("recursive-list-mode"),
    p("multipart-concurrency"), p("progress-granularity"), p("overwrite-strategy"),
    p("report-path"), p("report-failures-only"), p("manifest-path"), p("no-manifest"),
    p("bandwidth-limit"), p("list-echo"), p("no-list-echo"), p("progress"), p("no-progress")};
constexpr std::array kMkdirParams = {p("path"), p("bucket"), p("key"), p("parents")};
constexpr std::array kRmParams = {
    p("path"), p("bucket"), p("key"), p("recursive"), p("force"), p("confirm"),
    p("all-versions"), p("include-uploads"), p("report-path"), p("report-failures-only"),
    p("manifest-path"), p("no-manifest"), p("batch-concurrency"), p("list-concurrency"),
    p("recursive-list-mode"), p("include"), p("exclude"), p("list-echo"), p("no-list-echo"),
    p("progress"), p("no-progress")};
constexpr std::array kLsParams = {p("path"), p("bucket"), p("key"),
                                  p("max-keys"), p("continuation-token"), p("human-readable"),
                                  p("sort"), p("columns"), p("manifest-path")};
constexpr std::array kStatParams = {p("path"), p("bucket"), p("key"), p("version-id")};
constexpr std::array kDuParams = {
    p("path"), p("bucket"), p("key"), p("human-readable"), p("max-depth"), p("top-k"),
    p("cost"), p("storage-price"), p("manifest-path"), p("list-concurrency"), p("list-echo"),
    p("no-list-echo"), p("progress"), p("no-progress")};
constexpr std::array kFindParams = {p("path"), p("bucket"), p("key"), p("name"),
                                    p("size"), p("mtime"), p("manifest-path"), p("list-echo"),
                                    p("no-list-echo"), p("progress"), p("no-progress")};
constexpr std::array kCatParams = {p("path"), p("bucket"), p("key"), p("range"), p("version-id")};
constexpr std::array kPutParams = {p("path"), p("bucket"), p("key"), p("content-type"),
                                   p("acl"), p("meta"), p("multipart-threshold"),
                                   p("no-clobber"), p("progress"), p("no-progress")};
constexpr std::array kPresignParams = {p("path"), p("bucket"), p("key"), p("expires"),
                                       p("method")};
constexpr std::array kApiParams = {required("group"), required("action"), p("request")};
constexpr std::array kCompletionParams = {required("shell")};
constexpr std::array kServeParams = {p("mcp"), p("transport"), p("port")};

constexpr std::array<std::string_view, 1> kCpExamples = {
    "zib-cli cp ./a.txt zib://bucket/a.txt"};
constexpr std::array<std::string_view, 1> kMvExamples = {
    "zib-cli mv zib://bucket/a.txt zib://bucket/b.txt --force --confirm zib://bucket/a.txt"};
constexpr std::array<std::string_view, 1> kSyncExamples = {"zib-cli sync ./dir zib://bucket/dir/"};
constexpr std::array<std::string_view, 1> kMkdirExamples = {"zib-cli mkdir zib://bucket/path/"};
constexpr std::array<std::string_view, 1> kRmExamples = {
    "zib-cli rm zib://bucket/path/ --recursive --force --confirm zib://bucket/path/"};
constexpr std::array<std::string_view, 1> kLsExamples = {"zib-cli ls zib://bucket/prefix/"};
constexpr std::array<std::string_view, 1> kStatExamples = {"zib-cli stat zib://bucket/a.txt"};
constexpr std::array<std::string_view, 1> kDuExamples = {
    "zib-cli du zib://bucket/prefix/ --human-readable"};
constexpr std::array<std::string_view, 1> kFindExamples = {
    "zib-cli find zib://bucket/ --name \"*.log\""};
constexpr std::array<std::string_view, 1> kCatExamples = {"zib-cli cat zib://bucket/a.txt"};
constexpr std::array<std::string_view, 1> kPutExamples = {
    "echo hello | zib-cli put zib://bucket/hello.txt"};
constexpr std::array<std::string_view, 1> kPresignExamples = {"zib-cli presign zib://bucket/a.txt"};
constexpr std::array<std::string_view, 1> kCapabilitiesExamples = {
    "zib-cli capabilities --view full"};
constexpr std::array<std::string_view, 1> kApiExamples = {"zib-cli api object list --describe"};
constexpr std::array<std::string_view, 1> kConfigExamples = {"zib-cli config show"};
constexpr std::array<std::string_view, 1> kCompletionExamples = {
    "zib-cli completion bash --output json"};
constexpr std::array<std::string_view, 1> kServeExamples = {
    "zib-cli serve --mcp --dry-run --output json"};
constexpr std::array<std::string_view, 3> kSkillExamples = {
    "zib-cli skill list", "zib-cli skill export --dir ./zib-skills",
    "zib-cli skill export --language zh --dir ./zib-skills-zh"};
constexpr std::array<std::string_view, 1> kDoctorExamples = {"zib-cli doctor"};

struct Flags {
  bool deletes_data = false;
  bool supports_force = false;
  bool supports_dry_run = false;
  bool writes = false;
  bool supports_pipe = false;
};

constexpr Flags kPlans{false, false, true, false};
constexpr Flags kPlansWrites{false, false, true, true};
constexpr Flags kDeletes{true, true, true, true};
constexpr Flags kNoPlan{false, false, false, false};
constexpr Flags kPlansPipes{false, false, true, false, true};

constexpr agent::RiskLevel kLow = agent::RiskLevel::Low;
constexpr agent::RiskLevel kMedium = agent::RiskLevel::Medium;
constexpr agent::RiskLevel kCritical = agent::RiskLevel::Critical;

constexpr agent::CommandModelEntry entry(std::string_view name, std::string_view command,
                                         std::string_view group, agent::RiskLevel risk_level,
                                         Flags flags, std::string_view description,
                                         std::span<const std::string_view> api_actions,
                                         std::span<const agent::CommandModelParameter> parameters,
                                         std::span<const std::string_view> examples) {
  return agent::CommandModelEntry{.command = command,
                                  .name = name,
                                  .group = group,
                                  .layer = group,
                                  .description = description,
                                  .risk_level = risk_level,
                                  .api_actions = api_actions,
                                  .parameters = parameters,
                                  .examples = examples,
                                  .supports_force = flags.supports_force,
                                  .supports_dry_run = flags.supports_dry_run,
                                  .supports_pipe = flags.supports_pipe,
                                  .writes = flags.writes,
                                  .deletes_data = flags.deletes_data};
}

constexpr std::string_view kHigh = kZibCliHighLevelGroup;
constexpr std::string_view kUtil = kZibCliUtilitiesGroup;

constexpr std::array kCatalog = {
    entry("cp", "zib cp", kHigh, kMedium, kPlansWrites, "Copy local files, ZIB objects, or prefixes",
          kCpApis, kCpParams, kCpExamples),
    entry("mv", "zib mv", kHigh, kCritical, kDeletes,
          "Move files or objects by copy plus source delete", kMoveApis, kMvParams, kMvExamples),
    entry("sync", "zib sync", kHigh, kCritical, kDeletes,
          "Synchronize source and destination incrementally", kMoveApis, kSyncParams,
          kSyncExamples),
    entry("mkdir", "zib mkdir", kHigh, kMedium, kPlansWrites, "Create a folder marker", kPutObjectApi,
          kMkdirParams, kMkdirExamples),
    entry("rm", "zib rm", kHigh, kCritical, kDeletes, "Delete objects or prefixes", kRmApis,
          kRmParams, kRmExamples),
    entry("ls", "zib ls", kHigh, kLow, kPlans, "List object prefixes or objects within a bucket",
          kListApi, kLsParams, kLsExamples),
    entry("stat", "zib stat", kHigh, kLow, kPlans, "Show bucket or object metadata", kStatApis,
          kStatParams, kStatExamples),
    entry("du", "zib du", kHigh, kLow, kPlans, "Calculate size statistics for a prefix", kListApi,
          kDuParams, kDuExamples),
    entry("find", "zib find", kHigh, kLow, kPlans, "Find objects by filters", kListApi,
          kFindParams, kFindExamples),
    entry("cat", "zib cat", kHigh, kLow, kPlansPipes, "Stream object content", kCatApi, kCatParams,
          kCatExamples),
    entry("put", "zib put", kHigh, kMedium, kPlansWrites, "Upload stdin to an object", kPutApis,
          kPutParams, kPutExamples),
    entry("presign", "zib presign", kHigh, kMedium, kPlans, "Generate presigned URL", kPresignApi,
          kPresignParams, kPresignExamples),
    entry("capabilities", "zib capabilities", kUtil, kLow, kNoPlan, "Discover CLI capabilities",
          {}, {}, kCapabilitiesExamples),
    entry("api", "zib api", kUtil, kLow, kPlans,
          "Guarded API metadata and dry-run planning utility", {}, kApiParams, kApiExamples),
    entry("config", "zib config", kUtil, kLow, kPlansWrites, "Configuration management", {}, {},
          kConfigExamples),
    entry("completion", "zib completion", kUtil, kLow, kNoPlan, "Generate shell completion", {},
          kCompletionParams, kCompletionExamples),
    entry("serve", "zib serve", kUtil, kLow, kPlans, "Start or plan MCP serving", {},
          kServeParams, kServeExamples),
    entry("skill", "zib skill", kUtil, kLow, kPlansWrites,
          "List ZIB skill metadata or export Markdown SKILL.md files", {}, {}, kSkillExamples),
    entry("doctor", "zib doctor", kUtil, kLow, kNoPlan, "Environment diagnostics", {}, {},
          kDoctorExamples),
};

}  // namespace

std::span<const agent::CommandModelEntry> zib_cli_catalog() { return kCatalog; }

}  // namespace zib::zibcli::handler
