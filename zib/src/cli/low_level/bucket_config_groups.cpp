// The 29 bucket-configuration groups: each action carries the bucket
// selector and a few options (`--config` body, `--content-md5`, `--force`,
// an id); everything else travels inside the `--config` document.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/row_naming.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr const char* kBodyHelp = "Full request body JSON or file://path";
constexpr const char* kBodyHelpZh = "完整的请求正文 JSON 或 file://path";
constexpr const char* kMd5Help = "Content-MD5 header; auto-computed when omitted";
constexpr const char* kMd5HelpZh = "Content-MD5 请求头；省略时自动计算";
constexpr const char* kConfirmHelp = "Confirm destructive delete before execution";
constexpr const char* kConfirmHelpZh = "执行前确认破坏性的删除操作";
constexpr const char* kForceHelp = "Force deletion before execution";
constexpr const char* kForceHelpZh = "执行前强制删除";
constexpr const char* kChangeHelp = "Force overwrite without confirmation";
constexpr const char* kChangeHelpZh = "无需确认强制覆盖";

OptionRow config(std::string help = kBodyHelp, std::string help_zh = kBodyHelpZh) {
  return text_option("config", std::move(help), std::move(help_zh));
}
OptionRow md5() { return text_option("content_md5", kMd5Help, kMd5HelpZh); }
OptionRow confirm() { return flag_option("force", kConfirmHelp, kConfirmHelpZh); }
OptionRow force() { return flag_option("force", kForceHelp, kForceHelpZh); }
// The --force of a high-risk change that deletes nothing but replaces what
// is there (an ACL that can open a bucket to everyone).
OptionRow confirm_change() { return flag_option("force", kChangeHelp, kChangeHelpZh); }

std::vector<OptionRow> bucket_then(std::vector<OptionRow> own) {
  return join_options({bucket_target_options(), std::move(own)});
}

// An action whose record is named after its group and verb.
struct ConfigAction {
  std::string name;
  std::string about;
  std::string about_zh;
  std::vector<OptionRow> options;
  std::string record = {};  // empty: <Group><Verb>Args
};

GroupRow config_group(std::string name, std::string about, std::string about_zh,
                      std::vector<ConfigAction> actions, std::string hidden_alias = {}) {
  std::vector<ActionRow> rows;
  for (ConfigAction& entry : actions) {
    std::string record = entry.record.empty() ? camel_case(name) + camel_case(entry.name) + "Args"
                                              : std::move(entry.record);
    rows.push_back(ActionRow{std::move(entry.name), std::move(entry.about),
                             std::move(entry.about_zh), std::move(record),
                             std::move(entry.options)});
  }
  GroupRow group = make_group(std::move(name), std::move(about), std::move(about_zh),
                              LowLevelFamily::BucketConfig, std::move(rows));
  group.hidden_alias = std::move(hidden_alias);
  return group;
}

ConfigAction get(std::string about, std::string about_zh) {
  return {"get", std::move(about), std::move(about_zh), bucket_target_options()};
}
ConfigAction set_body(std::string about, std::string about_zh, std::vector<OptionRow> own) {
  return {"set", std::move(about), std::move(about_zh), bucket_then(std::move(own))};
}
// A delete whose `--force` comes after the bucket selector.
ConfigAction delete_after(std::string about, std::string about_zh, OptionRow flag) {
  return {"delete", std::move(about), std::move(about_zh), bucket_then({std::move(flag)})};
}
// A delete whose `--force` comes before the bucket selector.
ConfigAction delete_before(std::string about, std::string about_zh) {
  return {"delete", std::move(about), std::move(about_zh),
          join_options({{confirm()}, bucket_target_options()})};
}

OptionRow inventory_id() {
  return required_text_option("id", "Inventory configuration ID", "清单配置 ID");
}

OptionRow task_id(bool required) {
  OptionRow row = text_option("task_id", "Redundancy transition task ID", "冗余类型转换任务 ID");
  row.required = required;
  row.hidden_alias = "x-zib-redundancy-transition-taskid";
  return row;
}

std::vector<OptionRow> acl_set_options() {
  return bucket_then({
      config(),
      text_option("acl",
                  "Canned ACL value (private, public-read, public-read-write, authenticated-read)",
                  "预设 ACL 值（private、public-read、public-read-write、authenticated-read）"),
      text_option("grant_full_control", "Grant full control permission header",
                  "授予完全控制权限的请求头"),
      text_option("grant_read", "Grant read permission header", "授予读取权限的请求头"),
      text_option("grant_read_non_list", "Grant read without list permission header",
                  "授予无列举能力的读取权限的请求头"),
      text_option("grant_read_acp", "Grant read ACP permission header",
                  "授予读取 ACP 权限的请求头"),
      text_option("grant_write", "Grant write permission header", "授予写入权限的请求头"),
      text_option("grant_write_acp", "Grant write ACP permission header",
                  "授予写入 ACP 权限的请求头"),
      confirm_change(),
  });
}

}  // namespace

std::vector<GroupRow> bucket_config_group_rows() {
  std::vector<GroupRow> groups;
  groups.push_back(config_group(
      "quota", "Bucket storage quota", "Bucket 存储配额",
      {set_body("Set bucket quota", "设置 Bucket 配额",
                {config("Full quota request body JSON or file://path",
                        "完整的配额请求正文 JSON 或 file://path")}),
       {"get", "Get bucket quota", "获取 Bucket 配额", bucket_target_options(), "BucketArg"}}));
  groups.push_back(config_group("policy", "Bucket policy management", "Bucket 策略管理",
                                {get("Get bucket policy", "获取 Bucket 策略"),
                                 set_body("Set bucket policy", "设置 Bucket 策略", {config()}),
                                 delete_before("Delete bucket policy", "删除 Bucket 策略")}));
  groups.push_back(config_group("lifecycle", "Lifecycle rule management", "生命周期规则管理",
                                {get("Get lifecycle rules", "获取生命周期规则"),
                                 set_body("Set lifecycle rules", "设置生命周期规则", {config()}),
                                 delete_before("Delete lifecycle rules", "删除生命周期规则")}));
  {
    OptionRow storage_class = required_text_option(
        "storage_class",
        "Storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, "
        "ARCHIVE, DEEP_COLD_ARCHIVE",
        "存储类型。可选值：STANDARD、IA、ARCHIVE_FR、INTELLIGENT_TIERING、COLD_ARCHIVE、ARCHIVE、"
        "DEEP_COLD_ARCHIVE");
    groups.push_back(
        config_group("storageclass", "Bucket default storage class", "Bucket 默认存储类型",
                     {{"set", "Set default storage class for the bucket",
                       "设置 Bucket 的默认存储类型", bucket_then({std::move(storage_class)})}},
                     "storgeclass"));
  }
  groups.push_back(
      config_group("cors", "CORS configuration", "CORS 配置",
                   {get("Get CORS configuration", "获取 CORS 配置"),
                    set_body("Set CORS configuration", "设置 CORS 配置",
                             {config(), text_option("content_md5", "Optional Content-MD5 header",
                                                    "可选的 Content-MD5 请求头")}),
                    delete_before("Delete CORS configuration", "删除 CORS 配置")}));
  groups.push_back(config_group("versioning", "Versioning configuration", "版本控制配置",
                                {get("Get versioning status", "获取版本控制状态"),
                                 set_body("Set versioning status (Enabled/Suspended)",
                                          "设置版本控制状态（Enabled/Suspended）", {config()})}));
  {
    ConfigAction get_rule = get("Get replication configuration", "获取复制配置");
    get_rule.options.push_back(text_option("rule_id", "Specific rule ID", "指定规则 ID"));
    groups.push_back(config_group(
        "replication", "Cross-region replication", "跨区域复制",
        {std::move(get_rule), set_body("Set replication configuration", "设置复制配置", {config()}),
         delete_before("Delete replication configuration", "删除复制配置")}));
  }
  groups.push_back(config_group(
      "encryption", "Server-side encryption configuration", "服务端加密配置",
      {get("Get bucket encryption configuration", "获取 Bucket 加密配置"),
       set_body("Set bucket encryption configuration", "设置 Bucket 加密配置", {config(), md5()}),
       delete_before("Delete bucket encryption configuration", "删除 Bucket 加密配置")}));
  groups.push_back(config_group(
      "custom-domain", "Custom domain binding", "自定义域名绑定",
      {set_body("Set custom domain binding", "设置自定义域名绑定", {config(), md5()}),
       {"delete", "Delete custom domain binding", "删除自定义域名绑定",
        bucket_then(
            {required_text_option("domain", "Custom domain name to remove", "要移除的自定义域名"),
             confirm()})},
       {"list", "List custom domain bindings", "列出自定义域名绑定", bucket_target_options()},
       {"set-token", "Set custom domain certificate token", "设置自定义域名证书 token",
        bucket_then({config(), md5()})},
       {"get-token", "Get custom domain certificate token", "获取自定义域名证书 token",
        bucket_then({required_text_option("domain", "Custom domain name", "自定义域名")})}}));
  groups.push_back(config_group(
      "notification", "Event notification configuration", "事件通知配置",
      {get("Get event notification configuration", "获取事件通知配置"),
       set_body("Set event notification configuration", "设置事件通知配置", {config(), md5()})}));
  groups.push_back(config_group(
      "website", "Static website hosting", "静态网站托管",
      {get("Get static website configuration", "获取静态网站配置"),
       set_body("Set static website configuration", "设置静态网站配置", {config(), md5()}),
       delete_after("Delete static website configuration", "删除静态网站配置", confirm())}));
  groups.push_back(config_group(
      "mirror", "Mirror back-to-source rules", "镜像回源规则",
      {get("Get mirror back-to-source rules", "获取镜像回源规则"),
       set_body("Set mirror back-to-source rules", "设置镜像回源规则", {config(), md5()}),
       delete_after("Delete mirror back-to-source rules", "删除镜像回源规则", confirm())}));
  groups.push_back(config_group(
      "inventory", "Bucket inventory configuration", "Bucket 清单配置",
      {{"get", "Get inventory configuration", "获取清单配置", bucket_then({inventory_id()})},
       set_body("Set inventory configuration", "设置清单配置", {config(), inventory_id(), md5()}),
       {"delete", "Delete inventory configuration", "删除清单配置",
        bucket_then({inventory_id(), confirm()})},
       {"list", "List inventory configurations", "列出清单配置",
        bucket_then(
            {text_option("continuation_token", "Continuation token", "分页续传 token")})}}));
  groups.push_back(
      config_group("tagging", "Bucket tagging management", "Bucket tag 管理",
                   {get("Get bucket tagging", "获取 Bucket tag"),
                    set_body("Set bucket tagging", "设置 Bucket tag", {config(), md5()}),
                    delete_after("Delete bucket tagging", "删除 Bucket tag", confirm())}));
  groups.push_back(config_group("acl", "Bucket ACL management", "Bucket ACL 管理",
                                {get("Get bucket ACL", "获取 Bucket ACL"),
                                 {"set", "Set bucket ACL", "设置 Bucket ACL", acl_set_options()}}));
  groups.push_back(config_group(
      "rename", "Bucket rename configuration", "Bucket 重命名配置",
      {get("Get bucket rename configuration", "获取 Bucket 重命名配置"),
       set_body("Set bucket rename configuration", "设置 Bucket 重命名配置", {config()}),
       delete_after("Delete bucket rename configuration", "删除 Bucket 重命名配置", confirm())}));
  groups.push_back(config_group(
      "real-time-log", "Real-time log analysis", "实时日志分析",
      {get("Get real-time log configuration", "获取实时日志配置"),
       set_body("Set real-time log configuration", "设置实时日志配置", {config(), md5()}),
       delete_after("Delete real-time log configuration", "删除实时日志配置", confirm())}));
  groups.push_back(
      config_group("access-monitor", "Access monitoring configuration", "访问监控配置",
                   {get("Get access monitor status", "获取访问监控状态"),
                    set_body("Set access monitor status", "设置访问监控状态", {config(), md5()})}));
  groups.push_back(
      config_group("worm", "WORM / object lock configuration", "WORM / 对象锁配置",
                   {get("Get WORM (object lock) configuration", "获取 WORM（对象锁）配置"),
                    set_body("Set WORM (object lock) configuration", "设置 WORM（对象锁）配置",
                             {config(), md5()})}));
  groups.push_back(config_group("trash", "Bucket trash configuration", "Bucket 回收站配置",
                                {get("Get trash (recycle bin) configuration", "获取回收站配置"),
                                 set_body("Set trash (recycle bin) configuration", "设置回收站配置",
                                          {config("Full trash configuration JSON or file://path",
                                                  "完整的回收站配置 JSON 或 file://path"),
                                           md5()})}));
  groups.push_back(config_group(
      "payment", "Requester pays configuration", "请求者付费配置",
      {get("Get payment (requester pays) configuration", "获取请求者付费配置"),
       set_body("Set payment (requester pays) configuration", "设置请求者付费配置", {config()})}));
  groups.push_back(config_group(
      "logging", "Access log storage configuration", "访问日志存储配置",
      {get("Get bucket logging configuration", "获取 Bucket 日志配置"),
       set_body("Set bucket logging configuration", "设置 Bucket 日志配置", {config(), md5()})}));
  groups.push_back(
      config_group("intelligent-tiering", "Intelligent tiering configuration", "智能分层配置",
                   {get("Get intelligent tiering configuration", "获取智能分层配置"),
                    set_body("Set intelligent tiering configuration", "设置智能分层配置",
                             {config("Full intelligent tiering configuration JSON or file://path",
                                     "完整的智能分层配置 JSON 或 file://path"),
                              md5()})}));
  groups.push_back(config_group(
      "transfer-acceleration", "Transfer acceleration configuration", "传输加速配置",
      {get("Get transfer acceleration status", "获取传输加速状态"),
       set_body("Set transfer acceleration status", "设置传输加速状态", {config(), md5()})}));
  groups.push_back(config_group(
      "cdn-notification", "CDN notification configuration", "CDN 通知配置",
      {get("Get CDN notification configuration", "获取 CDN 通知配置"),
       set_body("Set CDN notification configuration", "设置 CDN 通知配置",
                {config("Full CDN notification configuration JSON or file://path",
                        "完整的 CDN 通知配置 JSON 或 file://path"),
                 md5()}),
       delete_after("Delete CDN notification configuration", "删除 CDN 通知配置", force())}));
  groups.push_back(
      config_group("https-config", "HTTPS/TLS configuration", "HTTPS/TLS 配置",
                   {get("Get HTTPS / TLS version configuration", "获取 HTTPS / TLS 版本配置"),
                    set_body("Set HTTPS / TLS version configuration", "设置 HTTPS / TLS 版本配置",
                             {config()})}));
  groups.push_back(config_group(
      "pay-by-traffic", "Pay-by-traffic configuration", "按流量计费配置",
      {get("Get pay-by-traffic configuration", "获取按流量计费配置"),
       set_body("Set pay-by-traffic configuration", "设置按流量计费配置", {config(), md5()})}));
  groups.push_back(
      config_group("max-age", "Max-age cache configuration", "Max-age 缓存配置",
                   {get("Get max-age configuration", "获取 max-age 配置"),
                    set_body("Set max-age configuration", "设置 max-age 配置", {config(), md5()}),
                    delete_after("Delete max-age configuration", "删除 max-age 配置", force())}));
  groups.push_back(config_group(
      "redundancy-transition", "Data redundancy transition", "数据冗余类型转换",
      {{"create", "Create a redundancy transition task", "创建冗余类型转换任务",
        bucket_then(
            {config("Configuration (JSON or file://path)", "配置（JSON 或 file://path）"), md5()})},
       {"delete", "Delete a redundancy transition task", "删除冗余类型转换任务",
        bucket_then({task_id(false), force()})},
       {"get", "Get a redundancy transition task", "获取冗余类型转换任务",
        bucket_then({task_id(true)})},
       {"list", "List redundancy transition tasks", "列出冗余类型转换任务",
        bucket_then({text_option("continuation_token", "Continuation token for listing tasks",
                                 "列举任务的续传 token")})},
       {"get-remaining-time", "Get remaining time for a redundancy transition task",
        "获取冗余类型转换任务的剩余时间", bucket_then({task_id(false)})}}));
  return groups;
}

}  // namespace zib::jovzib::cli
