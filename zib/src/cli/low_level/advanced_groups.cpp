// The eight advanced groups. Every action takes the same generic argument
// set; which values an action needs is decided when its request is built.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {
namespace {

struct AdvancedActionText {
  const char* name;
  const char* help;
  const char* help_zh;
};

struct AdvancedGroupText {
  const char* name;
  const char* about;
  const char* about_zh;
  std::vector<AdvancedActionText> actions;
};

std::vector<AdvancedGroupText> advanced_texts() {
  return {
      {"data-process",
       "Data processing (image styles, workflows, audits)",
       "数据处理（图片样式、工作流、审计）",
       {
           {"delete-image-style", "Delete an image style", "删除图片样式"},
           {"get-image-style", "Get an image style", "获取图片样式"},
           {"list-image-styles", "List all image styles", "列出所有图片样式"},
           {"list-image-style-brief-infos", "List image style brief infos", "列出图片样式摘要信息"},
           {"list-image-style-contents", "List image style contents", "列出图片样式内容"},
           {"set-image-style", "Set an image style", "设置图片样式"},
           {"set-image-protect-rule", "Set image protect rule", "设置图片保护规则"},
           {"get-image-protect-rule", "Get image protect rule", "获取图片保护规则"},
           {"set-image-style-separator", "Set image style separator", "设置图片样式分隔符"},
           {"get-image-style-separator", "Get image style separator", "获取图片样式分隔符"},
           {"set-private-m3u8-rule", "Set private M3U8 rule", "设置私有 M3U8 规则"},
           {"get-private-m3u8-rule", "Get private M3U8 rule", "获取私有 M3U8 规则"},
           {"set-blind-watermark-rule", "Set blind watermark rule", "设置盲水印规则"},
           {"get-blind-watermark-rule", "Get blind watermark rule", "获取盲水印规则"},
           {"delete-workflow", "Delete a workflow", "删除工作流"},
           {"get-workflow", "Get a workflow", "获取工作流"},
           {"set-workflow", "Set a workflow", "设置工作流"},
           {"get-workflow-execution", "Get a workflow execution", "获取工作流执行记录"},
           {"list-workflow-executions", "List workflow executions", "列出工作流执行记录"},
           {"delete-template", "Delete a template", "删除模板"},
           {"get-template", "Get a template", "获取模板"},
           {"set-template", "Set a template", "设置模板"},
           {"create-audit-job", "Create an audit job", "创建审计任务"},
           {"create-doc-job", "Create a document processing job", "创建文档处理任务"},
           {"create-file-job", "Create a file processing job", "创建文件处理任务"},
           {"create-media-job", "Create a media processing job", "创建媒体处理任务"},
           {"get-job", "Get a job", "获取任务"},
           {"list-jobs", "List jobs", "列出任务"},
           {"delete-increment-audit", "Delete an increment audit configuration",
            "删除增量审计配置"},
           {"get-audit", "Get an audit configuration", "获取审计配置"},
           {"get-increment-audit", "Get an increment audit configuration", "获取增量审计配置"},
           {"list-audits", "List audit configurations", "列出审计配置"},
           {"list-increment-audits", "List increment audit configurations", "列出增量审计配置"},
           {"create-increment-audit", "Create an increment audit configuration",
            "创建增量审计配置"},
           {"create-audit", "Create an audit configuration", "创建审计配置"},
       }},
      {"object-set",
       "Object set management",
       "对象集合管理",
       {
           {"delete", "Delete an object set", "删除对象集"},
           {"delete-lifecycle", "Delete object set lifecycle configuration",
            "删除对象集生命周期配置"},
           {"delete-lifecycle-by-tag", "Delete object set lifecycle by tag",
            "按 tag 删除对象集生命周期"},
           {"delete-quota-by-tag", "Delete object set quota by tag", "按 tag 删除对象集配额"},
           {"get-global", "Get global object set configuration", "获取全局对象集配置"},
           {"get", "Get an object set", "获取对象集"},
           {"get-endpoint", "Get object set endpoint", "获取对象集 endpoint"},
           {"get-lifecycle", "Get object set lifecycle configuration", "获取对象集生命周期配置"},
           {"get-lifecycle-by-tag", "Get object set lifecycle by tag", "按 tag 获取对象集生命周期"},
           {"get-quota", "Get object set quota", "获取对象集配额"},
           {"get-quota-by-tag", "Get object set quota by tag", "按 tag 获取对象集配额"},
           {"get-storage", "Get object set storage info", "获取对象集存储信息"},
           {"get-tagging", "Get object set tagging", "获取对象集 tag"},
           {"list", "List object sets", "列出对象集"},
           {"set-global", "Set global object set configuration", "设置全局对象集配置"},
           {"set", "Set an object set", "设置对象集"},
           {"set-lifecycle", "Set object set lifecycle configuration", "设置对象集生命周期配置"},
           {"set-lifecycle-by-tag", "Set object set lifecycle by tag", "按 tag 设置对象集生命周期"},
           {"set-quota", "Set object set quota", "设置对象集配额"},
           {"set-quota-by-tag", "Set object set quota by tag", "按 tag 设置对象集配额"},
           {"set-tagging", "Set object set tagging", "设置对象集 tag"},
       }},
      {"accelerator",
       "Accelerator management",
       "加速器管理",
       {
           {"delete", "Delete an accelerator", "删除 Accelerator"},
           {"delete-evict-job", "Delete an evict job", "删除驱逐任务"},
           {"delete-prefetch-job", "Delete a prefetch job", "删除预取任务"},
           {"unbind-bucket", "Unbind a bucket from an accelerator",
            "解除 Bucket 与 Accelerator 的绑定"},
           {"get", "Get accelerator details", "获取 Accelerator 详情"},
           {"get-evict-job", "Get an evict job", "获取驱逐任务"},
           {"get-prefetch-job", "Get a prefetch job", "获取预取任务"},
           {"get-bandwidth", "Get accelerator bandwidth", "获取 Accelerator 带宽"},
           {"get-capacity", "Get accelerator capacity", "获取 Accelerator 容量"},
           {"list", "List accelerators", "列出 Accelerator"},
           {"list-evict-jobs", "List evict jobs", "列出驱逐任务"},
           {"list-prefetch-jobs", "List prefetch jobs", "列出预取任务"},
           {"list-prefetch-records", "List prefetch records", "列出预取记录"},
           {"list-az", "List availability zones", "列出可用区"},
           {"list-for-bucket", "List accelerators for a bucket", "列出 Bucket 的 Accelerator"},
           {"list-binded-aps", "List bound access points", "列出已绑定的接入点"},
           {"list-binded-buckets", "List bound buckets", "列出已绑定的 Bucket"},
           {"create", "Create an accelerator", "创建 Accelerator"},
           {"create-evict-job", "Create an evict job", "创建驱逐任务"},
           {"create-prefetch-job", "Create a prefetch job", "创建预取任务"},
           {"bind-bucket", "Bind a bucket to an accelerator", "将 Bucket 绑定到 Accelerator"},
       }},
      {"mrap",
       "Multi-region access point",
       "多区域接入点",
       {
           {"delete", "Delete an MRAP", "删除 MRAP"},
           {"delete-mirror", "Delete MRAP mirror configuration", "删除 MRAP 镜像配置"},
           {"delete-policy", "Delete MRAP policy", "删除 MRAP 策略"},
           {"unbind-accelerator", "Unbind accelerator from MRAP",
            "解除 Accelerator 与 MRAP 的绑定"},
           {"bind-accelerator", "Bind accelerator to MRAP", "将 Accelerator 绑定到 MRAP"},
           {"get", "Get MRAP details", "获取 MRAP 详情"},
           {"get-mirror", "Get MRAP mirror configuration", "获取 MRAP 镜像配置"},
           {"get-policy", "Get MRAP policy", "获取 MRAP 策略"},
           {"get-routes", "Get MRAP routes", "获取 MRAP 路由"},
           {"list-accelerators", "List accelerators for MRAP", "列出 MRAP 的 Accelerator"},
           {"list-mraps-for-accelerator", "List MRAPs for an accelerator",
            "列出 Accelerator 的 MRAP"},
           {"list", "List all MRAPs", "列出所有 MRAP"},
           {"create-routes", "Create MRAP routes", "创建 MRAP 路由"},
           {"create", "Create an MRAP", "创建 MRAP"},
           {"set-mirror", "Set MRAP mirror configuration", "设置 MRAP 镜像配置"},
           {"set-policy", "Set MRAP policy", "设置 MRAP 策略"},
       }},
      {"ap",
       "Access point management",
       "接入点管理",
       {
           {"delete", "Delete an access point", "删除接入点"},
           {"delete-policy", "Delete access point policy", "删除接入点策略"},
           {"unbind-accelerator", "Unbind accelerator from access point",
            "解除 Accelerator 与接入点的绑定"},
           {"bind-accelerator", "Bind accelerator to access point", "将 Accelerator 绑定到接入点"},
           {"get", "Get access point details", "获取接入点详情"},
           {"get-policy", "Get access point policy", "获取接入点策略"},
           {"list", "List access points", "列出接入点"},
           {"list-accelerators", "List accelerators for access point", "列出接入点的 Accelerator"},
           {"create", "Create an access point", "创建接入点"},
           {"set-policy", "Set access point policy", "设置接入点策略"},
       }},
      {"cap",
       "Converged access point",
       "融合接入点",
       {
           {"delete", "Delete a cross-account access point", "删除跨账号接入点"},
           {"delete-custom-endpoint", "Delete custom endpoint for CAP",
            "删除 CAP 的自定义 endpoint"},
           {"get", "Get cross-account access point details", "获取跨账号接入点详情"},
           {"get-custom-endpoint-token", "Get custom endpoint token", "获取自定义 endpoint token"},
           {"list", "List cross-account access points", "列出跨账号接入点"},
           {"create", "Create a cross-account access point", "创建跨账号接入点"},
           {"create-custom-endpoint", "Create custom endpoint for CAP",
            "为 CAP 创建自定义 endpoint"},
           {"create-custom-endpoint-token", "Create custom endpoint token",
            "创建自定义 endpoint token"},
           {"create-object-set", "Create object set for CAP", "为 CAP 创建对象集"},
       }},
      {"dataset",
       "Intelligent retrieval / dataset management",
       "智能检索 / 数据集管理",
       {
           {"delete", "Delete a dataset", "删除 Dataset"},
           {"delete-binding", "Delete a dataset binding", "删除 Dataset 绑定"},
           {"get", "Get dataset details", "获取 Dataset 详情"},
           {"get-binding", "Get a dataset binding", "获取 Dataset 绑定"},
           {"list-bindings", "List dataset bindings", "列出 Dataset 绑定"},
           {"list", "List datasets", "列出 Dataset"},
           {"list-templates", "List dataset templates", "列出 Dataset 模板"},
           {"create", "Create a dataset", "创建 Dataset"},
           {"create-binding", "Create a dataset binding", "创建 Dataset 绑定"},
           {"query", "Query a dataset", "查询 Dataset"},
           {"update", "Update a dataset", "更新 Dataset"},
       }},
      {"control",
       "Control plane operations",
       "控制面操作",
       {
           {"create-url-cache", "Create URL cache purge/prefetch", "创建 URL 缓存清理/预取任务"},
           {"delete-url-cache", "Delete URL cache", "删除 URL 缓存"},
           {"delete-subscribe", "Delete event subscription", "删除事件订阅"},
           {"get-subscribe", "Get event subscription", "获取事件订阅"},
           {"set-subscribe", "Set event subscription", "设置事件订阅"},
           {"delete-batch-job", "Delete a batch job", "删除批处理任务"},
           {"get-batch-job", "Get a batch job", "获取批处理任务"},
           {"list-batch-jobs", "List batch jobs", "列出批处理任务"},
           {"create-batch-job", "Create a batch job", "创建批处理任务"},
           {"set-batch-job-priority", "Set batch job priority", "设置批处理任务优先级"},
           {"set-batch-job-status", "Set batch job status", "设置批处理任务状态"},
           {"delete-lens", "Delete a lens configuration", "删除 Lens 配置"},
           {"get-lens", "Get a lens configuration", "获取 Lens 配置"},
           {"list-lens", "List lens configurations", "列出 Lens 配置"},
           {"set-lens", "Set a lens configuration", "设置 Lens 配置"},
           {"delete-qos-policy", "Delete QoS policy", "删除 QoS 策略"},
           {"get-qos-policy", "Get QoS policy", "获取 QoS 策略"},
           {"set-qos-policy", "Set QoS policy", "设置 QoS 策略"},
           {"list-resource-tags", "List resource tags", "列出资源 tag"},
           {"set-resource-tag", "Set a resource tag", "设置资源 tag"},
           {"delete-resource-tag", "Delete a resource tag", "删除资源 tag"},
       }},
  };
}

}  // namespace

std::vector<OptionRow> generic_args_options() {
  std::vector<OptionRow> rows = {
      text_option("name", "Resource identifier (bucket name, access point name, etc.)",
                  "资源标识（Bucket 名称、接入点名称等）"),
      text_option("bucket", "Bucket name", "Bucket 名称"),
      text_option("id", "Resource ID", "资源 ID"),
      text_option("style_name", "Image style name (styleName query)",
                  "图片样式名称（styleName 查询参数）"),
      text_option("job_id", "Job ID (jobID path/query)", "任务 ID（jobID 路径/查询参数）"),
      text_option("job_type", "Data processing job type (job_type query)",
                  "数据处理任务类型（job_type 查询参数）"),
      text_option("alias", "MRAP alias", "MRAP 别名"),
      text_option("accelerator", "Accelerator ID or name used in path parameters",
                  "路径参数中使用的 Accelerator ID 或名称"),
      text_option("accelerator_id", "Accelerator ID used by accelerator APIs",
                  "Accelerator API 使用的 Accelerator ID"),
      text_option("bucket_name", "Bucket name path parameter for control-plane binding APIs",
                  "控制面绑定 API 的 Bucket 名称路径参数"),
      text_option("domain", "Custom endpoint domain", "自定义 endpoint 域名"),
      text_option("az", "Availability zone", "可用区"),
      text_option("region", "Region query parameter", "Region 查询参数"),
      text_option("resource_trn", "Resource TRN path parameter", "资源 TRN 路径参数"),
      text_option("tag_keys", "Tag keys query parameter (comma-separated or JSON array)",
                  "tag key 查询参数（逗号分隔或 JSON 数组）"),
      text_option("tag", "Data-process template tag query parameter",
                  "数据处理模板的 tag 查询参数"),
      text_option("object_set_name", "Object set name encoded as query key",
                  "编码为查询 key 的对象集名称"),
      text_option("object", "Object key path parameter", "对象 key 路径参数"),
      text_option("config", "Configuration (JSON or file://path)", "配置（JSON 或 file://path）"),
      text_option("content_md5", "Content-MD5 request header for JSON body",
                  "JSON 正文的 Content-MD5 请求头"),
      // A value that is not a k=v pair is the output filter (query_option.hpp).
      text_option("query",
                  "Extra query parameter, repeatable, in k=v form; any other value is the output filter, as the "
                  "global --query",
                  "额外查询参数，可重复指定，格式为 k=v；其他取值为输出过滤表达式，同全局 --query"),
      text_option("header", "Extra request header, repeatable, in k=v form",
                  "额外请求头，可重复指定，格式为 k=v"),
      flag_option("force", "Confirm destructive Advanced operation before execution",
                  "执行前确认破坏性的 Advanced 操作"),
  };
  for (OptionRow& row : rows) {
    if (row.id == "query" || row.id == "header") row.kind = ValueKind::TextList;
  }
  return rows;
}

std::vector<GroupRow> advanced_group_rows() {
  std::vector<OptionRow> generic = generic_args_options();
  std::vector<GroupRow> groups;
  for (const AdvancedGroupText& text : advanced_texts()) {
    std::vector<ActionRow> actions;
    for (const AdvancedActionText& action : text.actions) {
      actions.push_back(
          ActionRow{action.name, action.help, action.help_zh, "GenericArgs", generic});
    }
    groups.push_back(make_group(text.name, text.about, text.about_zh, LowLevelFamily::Advanced,
                                std::move(actions)));
  }
  return groups;
}

}  // namespace zib::jovzib::cli
