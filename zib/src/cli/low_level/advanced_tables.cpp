// The advanced groups' table: per group its texts, then one dp(...) or
// cp(...) entry per action (texts, service API name, method, path, query,
// body, risk, whether it deletes data), then the order of its describe
// document's action list.

#include "zib/src/cli/low_level/advanced_tables.hpp"

namespace zib::jovzib::advanced {
namespace {

using agent::RiskLevel;

// data-process
AdvancedGroup data_process_group() {
  // Every row goes to /{bucket} on the data plane, so the method and the query items alone tell
  // the requests apart. With GET, `imageStyle` alone lists the styles, while `imageStyle` plus
  // `styleName` reads one; losing the second item would turn get-image-style into
  // list-image-styles. In the same way `id` separates get-workflow-execution from
  // list-workflow-executions, and `job_id` separates get-job from list-jobs. get-job takes its
  // `job_id` from Source::Id, so a missing value is reported as --id. delete-template sends both
  // `tag` and `id`, whereas get-template sends `tag` only.
  return {"data-process", "Data processing (image styles, workflows, audits)",
          "Advanced data processing APIs", "Data processing APIs", "数据处理 API",
          {
              dp({"delete-image-style", "Delete an image style", "Delete image style", "删除图片样式"},
                 "DeleteBucketImageStyle", Method::DELETE, "/{bucket}", {flag("imageStyle"), param("styleName", Source::StyleName)}, false, RiskLevel::Critical, kDeletesData),
              dp({"get-image-style", "Get an image style", "Get image style", "获取图片样式"},
                 "GetBucketImageStyle", Method::GET, "/{bucket}", {flag("imageStyle"), param("styleName", Source::StyleName)}, false, RiskLevel::Low, kKeepsData),
              dp({"list-image-styles", "List all image styles", "List image styles", "列出图片样式"},
                 "ListBucketImageStyle", Method::GET, "/{bucket}", {flag("imageStyle")}, false, RiskLevel::Low, kKeepsData),
              dp({"list-image-style-brief-infos", "List image style brief infos", "List image style brief info", "列出图片样式摘要"},
                 "ListBucketImageStyleBriefInfo", Method::GET, "/{bucket}", {flag("imageStyleBriefInfo")}, false, RiskLevel::Low, kKeepsData),
              dp({"list-image-style-contents", "List image style contents", {}, "列出图片样式内容"},
                 "ListBucketImageStyleContent", Method::GET, "/{bucket}", {flag("imageStyleContent")}, false, RiskLevel::Low, kKeepsData),
              dp({"set-image-style", "Set an image style", "Set image style with --config JSON", "使用 --config JSON 设置图片样式"},
                 "PutBucketImageStyle", Method::PUT, "/{bucket}", {flag("imageStyle"), param("styleName", Source::StyleName)}, true, RiskLevel::Medium, kKeepsData),
              dp({"set-image-protect-rule", "Set image protect rule", "Set original image protect rule", "设置原图保护规则"},
                 "PutOriginalImageProtectRule", Method::PUT, "/{bucket}", {flag("originalImageProtect")}, true, RiskLevel::Medium, kKeepsData),
              dp({"get-image-protect-rule", "Get image protect rule", "Get original image protect rule", "获取原图保护规则"},
                 "GetOriginalImageProtectRule", Method::GET, "/{bucket}", {flag("originalImageProtect")}, false, RiskLevel::Low, kKeepsData),
              dp({"set-image-style-separator", "Set image style separator", {}, "设置图片样式分隔符"},
                 "PutImageStyleSeparator", Method::PUT, "/{bucket}", {flag("imageStyleSeparator")}, true, RiskLevel::Medium, kKeepsData),
              dp({"get-image-style-separator", "Get image style separator", {}, "获取图片样式分隔符"},
                 "GetImageStyleSeparator", Method::GET, "/{bucket}", {flag("imageStyleSeparator")}, false, RiskLevel::Low, kKeepsData),
              dp({"set-private-m3u8-rule", "Set private M3U8 rule", {}, "设置私有 M3U8 规则"},
                 "PutPrivateM3U8Rule", Method::PUT, "/{bucket}", {flag("privateM3U8")}, true, RiskLevel::Medium, kKeepsData),
              dp({"get-private-m3u8-rule", "Get private M3U8 rule", {}, "获取私有 M3U8 规则"},
                 "GetPrivateM3U8Rule", Method::GET, "/{bucket}", {flag("privateM3U8")}, false, RiskLevel::Low, kKeepsData),
              dp({"set-blind-watermark-rule", "Set blind watermark rule", {}, "设置盲水印规则"},
                 "PutBlindWatermarkRule", Method::PUT, "/{bucket}", {flag("blindWatermark")}, true, RiskLevel::Medium, kKeepsData),
              dp({"get-blind-watermark-rule", "Get blind watermark rule", {}, "获取盲水印规则"},
                 "GetBlindWatermarkRule", Method::GET, "/{bucket}", {flag("blindWatermark")}, false, RiskLevel::Low, kKeepsData),
              dp({"delete-workflow", "Delete a workflow", "Delete workflow", "删除工作流"},
                 "DeleteBucketWorkflow", Method::DELETE, "/{bucket}", {flag("workflow")}, false, RiskLevel::Critical, kDeletesData),
              dp({"get-workflow", "Get a workflow", "Get workflow", "获取工作流"},
                 "GetBucketWorkflow", Method::GET, "/{bucket}", {flag("workflow")}, false, RiskLevel::Low, kKeepsData),
              dp({"set-workflow", "Set a workflow", "Set workflow", "设置工作流"},
                 "PutBucketWorkflow", Method::PUT, "/{bucket}", {flag("workflow")}, true, RiskLevel::Medium, kKeepsData),
              dp({"get-workflow-execution", "Get a workflow execution", "Get workflow execution", "获取工作流执行信息"},
                 "GetWorkflowExecution", Method::GET, "/{bucket}", {flag("workflow_execution"), param("id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
              dp({"list-workflow-executions", "List workflow executions", {}, "列出工作流执行记录"},
                 "ListWorkflowExecution", Method::GET, "/{bucket}", {flag("workflow_execution")}, false, RiskLevel::Low, kKeepsData),
              dp({"delete-template", "Delete a template", "Delete process template", "删除处理模板"},
                 "DeleteDataProcessTemplate", Method::DELETE, "/{bucket}", {flag("process_template"), param("tag", Source::Tag), param("id", Source::Id)}, false, RiskLevel::Critical, kDeletesData),
              dp({"get-template", "Get a template", "Get process template", "获取处理模板"},
                 "GetDataProcessTemplate", Method::GET, "/{bucket}", {flag("process_template"), param("tag", Source::Tag)}, false, RiskLevel::Low, kKeepsData),
              dp({"set-template", "Set a template", "Set process template", "设置处理模板"},
                 "PutDataProcessTemplate", Method::PUT, "/{bucket}", {flag("process_template")}, true, RiskLevel::Medium, kKeepsData),
              dp({"create-audit-job", "Create an audit job", "Create audit job", "创建审计任务"},
                 "CreateAuditJobs", Method::POST, "/{bucket}", {flag("audit_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
              dp({"create-doc-job", "Create a document processing job", "Create document job", "创建文档任务"},
                 "CreateDocProcessJobs", Method::POST, "/{bucket}", {flag("doc_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
              dp({"create-file-job", "Create a file processing job", "Create file job", "创建文件任务"},
                 "CreateFileProcessJobs", Method::POST, "/{bucket}", {flag("file_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
              dp({"create-media-job", "Create a media processing job", "Create media job", "创建媒体任务"},
                 "CreateMediaProcessJobs", Method::POST, "/{bucket}", {flag("media_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
              dp({"get-job", "Get a job", "Get data process job", "获取数据处理任务"},
                 "GetDataProcessJob", Method::GET, "/{bucket}", {flag("job_type"), param("job_id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
              dp({"list-jobs", "List jobs", "List data process jobs", "列出数据处理任务"},
                 "ListDataProcessJobs", Method::GET, "/{bucket}", {flag("job_type")}, false, RiskLevel::Low, kKeepsData),
              dp({"delete-increment-audit", "Delete an increment audit configuration", "Delete increment audit", "删除增量审计"},
                 "DeleteBucketIncrementAudit", Method::DELETE, "/{bucket}", {flag("increment_audit")}, false, RiskLevel::Critical, kDeletesData),
              dp({"get-audit", "Get an audit configuration", "Get audit", "获取审计"},
                 "GetBucketAudit", Method::GET, "/{bucket}", {flag("audit")}, false, RiskLevel::Low, kKeepsData),
              dp({"get-increment-audit", "Get an increment audit configuration", "Get increment audit", "获取增量审计"},
                 "GetBucketIncrementAudit", Method::GET, "/{bucket}", {flag("increment_audit")}, false, RiskLevel::Low, kKeepsData),
              dp({"list-audits", "List audit configurations", "List audits", "列出审计"},
                 "ListBucketAudits", Method::GET, "/{bucket}", {flag("audits")}, false, RiskLevel::Low, kKeepsData),
              dp({"list-increment-audits", "List increment audit configurations", "List increment audits", "列出增量审计"},
                 "ListBucketIncrementAudits", Method::GET, "/{bucket}", {flag("increment_audits")}, false, RiskLevel::Low, kKeepsData),
              dp({"create-increment-audit", "Create an increment audit configuration", "Create increment audit", "创建增量审计"},
                 "PostBucketIncrementAudit", Method::POST, "/{bucket}", {flag("increment_audit")}, true, RiskLevel::Medium, kKeepsData),
              dp({"create-audit", "Create an audit configuration", "Create audit", "创建审计"},
                 "PutBucketAudit", Method::PUT, "/{bucket}", {flag("audit")}, true, RiskLevel::Medium, kKeepsData),
          },
          {"delete-image-style", "get-image-style", "list-image-styles", "set-image-style",
           "list-image-style-brief-infos", "list-image-style-contents", "set-image-protect-rule",
           "get-image-protect-rule", "set-image-style-separator", "get-image-style-separator",
           "set-private-m3u8-rule", "get-private-m3u8-rule", "set-blind-watermark-rule",
           "get-blind-watermark-rule", "delete-workflow", "get-workflow", "set-workflow",
           "get-workflow-execution", "list-workflow-executions", "delete-template", "get-template",
           "set-template", "create-audit-job", "create-doc-job", "create-file-job", "create-media-job",
           "get-job", "list-jobs", "delete-increment-audit", "get-audit", "get-increment-audit",
           "list-audits", "list-increment-audits", "create-increment-audit", "create-audit"}};
}

// object-set
AdvancedGroup object_set_group() {
  // All rows share /{bucket}, and the query flag picks the resource: `objectset` with DELETE, GET
  // or PUT acts on one set, and the plural `objectsets` lists them. The three plain lifecycle rows
  // are the table's only users of key(): the value of --object-set-name becomes a query key
  // itself. With the name `logs`, get-lifecycle sends the two keys `objectset-lifecycle` and
  // `logs`, both with empty values. Their by-tag forms use another flag and no key. Flag spellings
  // vary between rows, with hyphens in `objectset-lifecycle-bytag` and none in
  // `objectsetquotabytag`, so they must be copied exactly and not made uniform.
  return {"object-set", "Object set management",
          "Advanced object set APIs", "Object set APIs", "对象集 API",
          {
              dp({"delete", "Delete an object set", "Delete object set", "删除对象集"},
                 "DeleteObjectSet", Method::DELETE, "/{bucket}", {flag("objectset")}, false, RiskLevel::Critical, kDeletesData),
              dp({"delete-lifecycle", "Delete object set lifecycle configuration", "Delete object set lifecycle", "删除对象集生命周期"},
                 "DeleteObjectSetLifecycle", Method::DELETE, "/{bucket}", {flag("objectset-lifecycle"), key(Source::ObjectSetName)}, false, RiskLevel::Critical, kDeletesData),
              dp({"delete-lifecycle-by-tag", "Delete object set lifecycle by tag", {}, "按 tag 删除对象集生命周期"},
                 "DeleteObjectSetLifecycleByTag", Method::DELETE, "/{bucket}", {flag("objectset-lifecycle-bytag")}, false, RiskLevel::Critical, kDeletesData),
              dp({"delete-quota-by-tag", "Delete object set quota by tag", {}, "按 tag 删除对象集配额"},
                 "DeleteObjectSetQuotaByTag", Method::DELETE, "/{bucket}", {flag("objectsetquotabytag")}, false, RiskLevel::Critical, kDeletesData),
              dp({"get-global", "Get global object set configuration", "Get bucket object-set configuration", "获取 Bucket 对象集配置"},
                 "GetBucketObjectSetConfiguration", Method::GET, "/{bucket}", {flag("objectsetconfiguration")}, false, RiskLevel::Low, kKeepsData),
              dp({"get", "Get an object set", "Get object set", "获取对象集"},
                 "GetObjectSet", Method::GET, "/{bucket}", {flag("objectset")}, false, RiskLevel::Low, kKeepsData),
              dp({"get-endpoint", "Get object set endpoint", {}, "获取对象集 endpoint"},
                 "GetObjectSetEndPoint", Method::GET, "/{bucket}", {flag("objectsetendpoint")}, false, RiskLevel::Low, kKeepsData),
              dp({"get-lifecycle", "Get object set lifecycle configuration", "Get object set lifecycle", "获取对象集生命周期"},
                 "GetObjectSetLifecycle", Method::GET, "/{bucket}", {flag("objectset-lifecycle"), key(Source::ObjectSetName)}, false, RiskLevel::Low, kKeepsData),
              dp({"get-lifecycle-by-tag", "Get object set lifecycle by tag", {}, "按 tag 获取对象集生命周期"},
                 "GetObjectSetLifecycleByTag", Method::GET, "/{bucket}", {flag("objectset-lifecycle-bytag")}, false, RiskLevel::Low, kKeepsData),
              dp({"get-quota", "Get object set quota", {}, "获取对象集配额"},
                 "GetObjectSetQuota", Method::GET, "/{bucket}", {flag("objectsetquota")}, false, RiskLevel::Low, kKeepsData),
              dp({"get-quota-by-tag", "Get object set quota by tag", {}, "按 tag 获取对象集配额"},
                 "GetObjectSetQuotaByTag", Method::GET, "/{bucket}", {flag("objectsetquotabytag")}, false, RiskLevel::Low, kKeepsData),
              dp({"get-storage", "Get object set storage info", "Get object set storage", "获取对象集存储信息"},
                 "GetObjectSetStorage", Method::GET, "/{bucket}", {flag("objectsetstorage")}, false, RiskLevel::Low, kKeepsData),
              dp({"get-tagging", "Get object set tagging", {}, "获取对象集 tag"},
                 "GetObjectSetTagging", Method::GET, "/{bucket}", {flag("objectsettagging")}, false, RiskLevel::Low, kKeepsData),
              dp({"list", "List object sets", {}, "列出对象集"},
                 "ListObjectSet", Method::GET, "/{bucket}", {flag("objectsets")}, false, RiskLevel::Low, kKeepsData),
              dp({"set-global", "Set global object set configuration", "Set bucket object-set configuration", "设置 Bucket 对象集配置"},
                 "PutBucketObjectSetConfiguration", Method::PUT, "/{bucket}", {flag("objectsetconfiguration")}, true, RiskLevel::Medium, kKeepsData),
              dp({"set", "Set an object set", "Set object set via --config JSON", "通过 --config JSON 设置对象集"},
                 "PutObjectSet", Method::PUT, "/{bucket}", {flag("objectset")}, true, RiskLevel::Medium, kKeepsData),
              dp({"set-lifecycle", "Set object set lifecycle configuration", "Set object set lifecycle", "设置对象集生命周期"},
                 "PutObjectSetLifecycle", Method::PUT, "/{bucket}", {flag("objectset-lifecycle"), key(Source::ObjectSetName)}, true, RiskLevel::Medium, kKeepsData),
              dp({"set-lifecycle-by-tag", "Set object set lifecycle by tag", {}, "按 tag 设置对象集生命周期"},
                 "PutObjectSetLifecycleByTag", Method::PUT, "/{bucket}", {flag("objectset-lifecycle-bytag")}, true, RiskLevel::Medium, kKeepsData),
              dp({"set-quota", "Set object set quota", {}, "设置对象集配额"},
                 "PutObjectSetQuota", Method::PUT, "/{bucket}", {flag("objectsetquota")}, true, RiskLevel::Medium, kKeepsData),
              dp({"set-quota-by-tag", "Set object set quota by tag", {}, "按 tag 设置对象集配额"},
                 "PutObjectSetQuotaByTag", Method::PUT, "/{bucket}", {flag("objectsetquotabytag")}, true, RiskLevel::Medium, kKeepsData),
              dp({"set-tagging", "Set object set tagging", {}, "设置对象集 tag"},
                 "PutObjectSetTagging", Method::PUT, "/{bucket}", {flag("objectsettagging")}, true, RiskLevel::Medium, kKeepsData),
          },
          {"delete", "delete-lifecycle", "delete-lifecycle-by-tag", "delete-quota-by-tag", "get", "list",
           "set", "get-global", "set-global", "get-endpoint", "get-lifecycle", "get-lifecycle-by-tag",
           "set-lifecycle", "set-lifecycle-by-tag", "get-quota", "get-quota-by-tag", "set-quota",
           "set-quota-by-tag", "get-storage", "get-tagging", "set-tagging"}};
}

// accelerator
AdvancedGroup accelerator_group() {
  // Several pairs share method and path and differ only in their query. GET /accelerator with `id`
  // reads one accelerator and without it lists them; GET /accelerator/evictJob takes `jobId` for
  // one job and `acceleratorId` for a list. The job rows use Source::JobId, so --id serves when
  // --job-id is absent. Two placeholders name an accelerator: list-binded-aps has {accelerator},
  // filled by --accelerator, while the bucket rows have {accelerator_id}, filled by
  // --accelerator-id. The API name does not settle the method: PutAccelerator is sent as POST.
  // unbind-bucket is rated High, not Critical, yet still counts as deleting data.
  return {"accelerator", "Accelerator management",
          "Advanced accelerator control APIs", "Accelerator control-plane APIs", "Accelerator 控制面 API",
          {
              cp({"delete", "Delete an accelerator", "Delete accelerator", "删除 Accelerator"},
                 "DeleteAccelerator", Method::DELETE, "/accelerator", {param("id", Source::Id)}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-evict-job", "Delete an evict job", "Delete evict job", "删除驱逐任务"},
                 "DeleteAcceleratorEvictJob", Method::DELETE, "/accelerator/evictJob", {param("jobId", Source::JobId)}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-prefetch-job", "Delete a prefetch job", "Delete prefetch job", "删除预取任务"},
                 "DeleteAcceleratorPrefetchJob", Method::DELETE, "/accelerator/prefetchJob", {param("jobId", Source::JobId)}, false, RiskLevel::Critical, kDeletesData),
              cp({"unbind-bucket", "Unbind a bucket from an accelerator", "Unbind bucket from accelerator", "从 Accelerator 解绑 Bucket"},
                 "UnbindAcceleratorBucket", Method::DELETE, "/accelerator/{accelerator_id}/bucket/{bucket_name}", {}, false, RiskLevel::High, kDeletesData),
              cp({"get", "Get accelerator details", "Get accelerator", "获取 Accelerator"},
                 "GetAccelerator", Method::GET, "/accelerator", {param("id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
              cp({"get-evict-job", "Get an evict job", "Get evict job", "获取驱逐任务"},
                 "GetAcceleratorEvictJob", Method::GET, "/accelerator/evictJob", {param("jobId", Source::JobId)}, false, RiskLevel::Low, kKeepsData),
              cp({"get-prefetch-job", "Get a prefetch job", "Get prefetch job", "获取预取任务"},
                 "GetAcceleratorPrefetchJob", Method::GET, "/accelerator/prefetchJob", {param("jobId", Source::JobId)}, false, RiskLevel::Low, kKeepsData),
              cp({"get-bandwidth", "Get accelerator bandwidth", "Get bandwidth quota", "获取带宽配额"},
                 "GetBandwidthQuota", Method::GET, "/accelerator/bandwidth", {param("az", Source::Az)}, false, RiskLevel::Low, kKeepsData),
              cp({"get-capacity", "Get accelerator capacity", "Get capacity quota", "获取容量配额"},
                 "GetCapacityQuota", Method::GET, "/accelerator/capacity", {param("az", Source::Az)}, false, RiskLevel::Low, kKeepsData),
              cp({"list", "List accelerators", {}, "列出 Accelerator"},
                 "ListAccelerator", Method::GET, "/accelerator", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-evict-jobs", "List evict jobs", {}, "列出驱逐任务"},
                 "ListAcceleratorEvictJob", Method::GET, "/accelerator/evictJob", {param("acceleratorId", Source::AcceleratorId)}, false, RiskLevel::Low, kKeepsData),
              cp({"list-prefetch-jobs", "List prefetch jobs", {}, "列出预取任务"},
                 "ListAcceleratorPrefetchJob", Method::GET, "/accelerator/prefetchJob", {param("acceleratorId", Source::AcceleratorId)}, false, RiskLevel::Low, kKeepsData),
              cp({"list-prefetch-records", "List prefetch records", {}, "列出预取记录"},
                 "ListAcceleratorPrefetchRecord", Method::GET, "/accelerator/prefetchRecord", {param("jobId", Source::JobId)}, false, RiskLevel::Low, kKeepsData),
              cp({"list-az", "List availability zones", {}, "列出可用区"},
                 "ListAz", Method::GET, "/accelerator/az", {param("region", Source::Region)}, false, RiskLevel::Low, kKeepsData),
              cp({"list-for-bucket", "List accelerators for a bucket", "List accelerators bound to bucket", "列出绑定到 Bucket 的 Accelerator"},
                 "ListBindAcceleratorForBucket", Method::GET, "/bucket/{bucket_name}/accelerator", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-binded-aps", "List bound access points", "List access points bound to accelerator", "列出绑定到 Accelerator 的接入点"},
                 "ListBindAccessPointForAccelerator", Method::GET, "/accelerator/{accelerator}/accesspoint", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-binded-buckets", "List bound buckets", "List buckets bound to accelerator", "列出绑定到 Accelerator 的 Bucket"},
                 "ListBindBucketForAccelerator", Method::GET, "/accelerator/{accelerator_id}/bucket", {}, false, RiskLevel::Low, kKeepsData),
              cp({"create", "Create an accelerator", "Create accelerator", "创建 Accelerator"},
                 "PutAccelerator", Method::POST, "/accelerator", {param("name", Source::Name), param("region", Source::Region)}, true, RiskLevel::Medium, kKeepsData),
              cp({"create-evict-job", "Create an evict job", "Create evict job", "创建驱逐任务"},
                 "PutAcceleratorEvictJob", Method::POST, "/accelerator/evictJob", {param("acceleratorId", Source::AcceleratorId)}, true, RiskLevel::Medium, kKeepsData),
              cp({"create-prefetch-job", "Create a prefetch job", "Create prefetch job", "创建预取任务"},
                 "PutAcceleratorPrefetchJob", Method::POST, "/accelerator/prefetchJob", {param("acceleratorId", Source::AcceleratorId)}, true, RiskLevel::Medium, kKeepsData),
              cp({"bind-bucket", "Bind a bucket to an accelerator", "Bind bucket to accelerator", "将 Bucket 绑定到 Accelerator"},
                 "BindAcceleratorBucket", Method::PUT, "/accelerator/{accelerator_id}/bucket/{bucket_name}", {}, true, RiskLevel::Low, kKeepsData),
          },
          {"delete", "delete-evict-job", "delete-prefetch-job", "get", "get-evict-job", "get-prefetch-job",
           "list", "create", "bind-bucket", "unbind-bucket", "get-bandwidth", "get-capacity", "list-az",
           "list-evict-jobs", "list-prefetch-jobs", "list-prefetch-records", "list-for-bucket",
           "list-binded-aps", "list-binded-buckets", "create-prefetch-job", "create-evict-job"}};
}

// mrap
AdvancedGroup mrap_group() {
  // An access point is addressed in two ways here, and the row decides which option is needed. The
  // basic rows send --name as a query item, and the policy rows and list-accelerators put it into
  // the path. The mirror and routes rows send --alias in the query, and binding an accelerator
  // puts the alias into the path. So bind-accelerator with accelerator `acc1` and alias `m1`
  // becomes PUT /accelerator/acc1/mrap/m1. `get` and `list` are both GET /mrap and differ only by
  // the `name` item. create-routes is the whole table's only PATCH request.
  return {"mrap", "Multi-region access point",
          "Multi-region access point APIs", "Multi-region access point APIs", "多地域接入点 API",
          {
              cp({"delete", "Delete an MRAP", "Delete MRAP", "删除 MRAP"},
                 "DeleteMultiRegionAccessPoint", Method::DELETE, "/mrap", {param("name", Source::Name)}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-mirror", "Delete MRAP mirror configuration", "Delete MRAP mirror", "删除 MRAP 镜像"},
                 "DeleteMultiRegionAccessPointMirrorBack", Method::DELETE, "/mrap/mirror", {param("alias", Source::Alias)}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-policy", "Delete MRAP policy", {}, "删除 MRAP 策略"},
                 "DeleteMultiRegionAccessPointPolicy", Method::DELETE, "/mrap/{name}/policy", {}, false, RiskLevel::Critical, kDeletesData),
              cp({"unbind-accelerator", "Unbind accelerator from MRAP", "Unbind accelerator", "解绑 Accelerator"},
                 "UnBindAcceleratorWithMultiRegionAccessPoint", Method::DELETE, "/accelerator/{accelerator}/mrap/{alias}", {}, false, RiskLevel::High, kDeletesData),
              cp({"bind-accelerator", "Bind accelerator to MRAP", "Bind accelerator", "绑定 Accelerator"},
                 "BindAcceleratorWithMultiRegionAccessPoint", Method::PUT, "/accelerator/{accelerator}/mrap/{alias}", {}, true, RiskLevel::Low, kKeepsData),
              cp({"get", "Get MRAP details", "Get MRAP", "获取 MRAP"},
                 "GetMultiRegionAccessPoint", Method::GET, "/mrap", {param("name", Source::Name)}, false, RiskLevel::Low, kKeepsData),
              cp({"get-mirror", "Get MRAP mirror configuration", "Get MRAP mirror", "获取 MRAP 镜像"},
                 "GetMultiRegionAccessPointMirrorBack", Method::GET, "/mrap/mirror", {param("alias", Source::Alias)}, false, RiskLevel::Low, kKeepsData),
              cp({"get-policy", "Get MRAP policy", {}, "获取 MRAP 策略"},
                 "GetMultiRegionAccessPointPolicy", Method::GET, "/mrap/{name}/policy", {}, false, RiskLevel::Low, kKeepsData),
              cp({"get-routes", "Get MRAP routes", {}, "获取 MRAP 路由"},
                 "GetMultiRegionAccessPointRoutes", Method::GET, "/mrap/routes", {param("alias", Source::Alias)}, false, RiskLevel::Low, kKeepsData),
              cp({"list-accelerators", "List accelerators for MRAP", {}, "列出 MRAP 的 Accelerator"},
                 "ListAcceleratorForMultiRegionAccessPoint", Method::GET, "/mrap/{name}/accelerator", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-mraps-for-accelerator", "List MRAPs for an accelerator", "List MRAPs for accelerator", "列出 Accelerator 的 MRAP"},
                 "ListMultiRegionAccessPointForAccelerator", Method::GET, "/accelerator/{accelerator}/mrap", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list", "List all MRAPs", "List MRAPs", "列出 MRAP"},
                 "ListMultiRegionAccessPoints", Method::GET, "/mrap", {}, false, RiskLevel::Low, kKeepsData),
              cp({"create-routes", "Create MRAP routes", "Submit MRAP routes", "提交 MRAP 路由"},
                 "SubmitMultiRegionAccessPointRoutes", Method::PATCH, "/mrap/routes", {param("alias", Source::Alias)}, true, RiskLevel::Medium, kKeepsData),
              cp({"create", "Create an MRAP", "Create MRAP", "创建 MRAP"},
                 "CreateMultiRegionAccessPoint", Method::POST, "/mrap", {param("name", Source::Name)}, true, RiskLevel::Medium, kKeepsData),
              cp({"set-mirror", "Set MRAP mirror configuration", "Set MRAP mirror", "设置 MRAP 镜像"},
                 "PutMultiRegionAccessPointMirrorBack", Method::PUT, "/mrap/mirror", {param("alias", Source::Alias)}, true, RiskLevel::Medium, kKeepsData),
              cp({"set-policy", "Set MRAP policy", {}, "设置 MRAP 策略"},
                 "PutMultiRegionAccessPointPolicy", Method::PUT, "/mrap/{name}/policy", {}, true, RiskLevel::Medium, kKeepsData),
          },
          {"delete", "get", "get-mirror", "list", "create", "get-policy", "set-policy", "delete-policy",
           "delete-mirror", "set-mirror", "get-routes", "create-routes", "list-accelerators",
           "list-mraps-for-accelerator", "bind-accelerator", "unbind-accelerator"}};
}

// ap
AdvancedGroup ap_group() {
  // No row here has query items of its own: path and method carry everything. /accesspoint/{name}
  // is created with PUT, read with GET and removed with DELETE, so a wrong method in a row would
  // make it a different, possibly destructive, command. Every action except `list` needs --name.
  // The bind and unbind paths begin with the access point, so name `p1` and accelerator `acc1`
  // give /accesspoint/p1/accelerator/acc1; the mrap rows have the accelerator first.
  return {"ap", "Access point management",
          "Access point APIs", "Access point APIs", "接入点 API",
          {
              cp({"delete", "Delete an access point", "Delete access point", "删除接入点"},
                 "DeleteAccessPoint", Method::DELETE, "/accesspoint/{name}", {}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-policy", "Delete access point policy", {}, "删除接入点策略"},
                 "DeleteAccessPointPolicy", Method::DELETE, "/accesspoint/{name}/policy", {}, false, RiskLevel::Critical, kDeletesData),
              cp({"unbind-accelerator", "Unbind accelerator from access point", "Unbind accelerator", "解绑 Accelerator"},
                 "UnbindAcceleratorWithAccessPoint", Method::DELETE, "/accesspoint/{name}/accelerator/{accelerator}", {}, false, RiskLevel::High, kDeletesData),
              cp({"bind-accelerator", "Bind accelerator to access point", "Bind accelerator", "绑定 Accelerator"},
                 "BindAcceleratorWithAccessPoint", Method::PUT, "/accesspoint/{name}/accelerator/{accelerator}", {}, true, RiskLevel::Low, kKeepsData),
              cp({"get", "Get access point details", "Get access point", "获取接入点"},
                 "GetAccessPoint", Method::GET, "/accesspoint/{name}", {}, false, RiskLevel::Low, kKeepsData),
              cp({"get-policy", "Get access point policy", {}, "获取接入点策略"},
                 "GetAccessPointPolicy", Method::GET, "/accesspoint/{name}/policy", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list", "List access points", {}, "列出接入点"},
                 "ListAccessPoints", Method::GET, "/accesspoint", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-accelerators", "List accelerators for access point", "List bound accelerators", "列出已绑定的 Accelerator"},
                 "ListBindAcceleratorForAccessPoint", Method::GET, "/accesspoint/{name}/accelerator", {}, false, RiskLevel::Low, kKeepsData),
              cp({"create", "Create an access point", "Create access point", "创建接入点"},
                 "CreateAccessPoint", Method::PUT, "/accesspoint/{name}", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"set-policy", "Set access point policy", {}, "设置接入点策略"},
                 "PutAccessPointPolicy", Method::PUT, "/accesspoint/{name}/policy", {}, true, RiskLevel::Medium, kKeepsData),
          },
          {"delete", "get", "list", "create", "get-policy", "set-policy", "delete-policy",
           "bind-accelerator", "unbind-accelerator", "list-accelerators"}};
}

// cap
AdvancedGroup cap_group() {
  // The custom endpoint rows share the path /caps/{name}/custom-endpoints. PUT without a query
  // creates an endpoint, PUT with the `token` flag creates a token, and GET with that flag reads
  // the token, so the flag must stay on both token rows. delete-custom-endpoint adds `domain` to
  // say which endpoint goes, and it is the table's only row that reads --domain. `create` is a PUT
  // to /caps with no placeholder, unlike the ap group, where the name stands in the path of the
  // create request.
  return {"cap", "Converged access point",
          "Converged access point APIs", "Converged access point APIs", "融合接入点 API",
          {
              cp({"delete", "Delete a cross-account access point", "Delete converged access point", "删除融合接入点"},
                 "DeleteConvergedAccessPoint", Method::DELETE, "/caps/{name}", {}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-custom-endpoint", "Delete custom endpoint for CAP", "Delete custom endpoint", "删除自定义 endpoint"},
                 "DeleteConvergedAccessPointCustomEndpoint", Method::DELETE, "/caps/{name}/custom-endpoints", {param("domain", Source::Domain)}, false, RiskLevel::Critical, kDeletesData),
              cp({"get", "Get cross-account access point details", "Get converged access point", "获取融合接入点"},
                 "GetConvergedAccessPoint", Method::GET, "/caps/{name}", {}, false, RiskLevel::Low, kKeepsData),
              cp({"get-custom-endpoint-token", "Get custom endpoint token", {}, "获取自定义 endpoint token"},
                 "GetConvergedAccessPointCustomEndpointToken", Method::GET, "/caps/{name}/custom-endpoints", {flag("token")}, false, RiskLevel::Low, kKeepsData),
              cp({"list", "List cross-account access points", "List converged access points", "列出融合接入点"},
                 "ListConvergedAccessPoints", Method::GET, "/caps", {}, false, RiskLevel::Low, kKeepsData),
              cp({"create", "Create a cross-account access point", "Create converged access point", "创建融合接入点"},
                 "CreateConvergedAccessPoint", Method::PUT, "/caps", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"create-custom-endpoint", "Create custom endpoint for CAP", "Create custom endpoint", "创建自定义 endpoint"},
                 "PutConvergedAccessPointCustomEndpoint", Method::PUT, "/caps/{name}/custom-endpoints", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"create-custom-endpoint-token", "Create custom endpoint token", {}, "创建自定义 endpoint token"},
                 "PutConvergedAccessPointCustomEndpointToken", Method::PUT, "/caps/{name}/custom-endpoints", {flag("token")}, true, RiskLevel::Medium, kKeepsData),
              cp({"create-object-set", "Create object set for CAP", "Create object set binding", "创建对象集绑定"},
                 "PutConvergedAccessPointObjectSet", Method::PUT, "/caps/{name}/object-sets", {}, true, RiskLevel::Medium, kKeepsData),
          },
          {"delete", "get", "list", "create", "create-custom-endpoint", "delete-custom-endpoint",
           "get-custom-endpoint-token", "create-custom-endpoint-token", "create-object-set"}};
}

// dataset
AdvancedGroup dataset_group() {
  // No path here has a placeholder. Where one dataset is meant, its name travels as `datasetname`,
  // filled from Source::Name: `--name sales` gives datasetname=sales, and a missing value is
  // reported as --name. Singular and plural paths are distinct resources, /dataset for one and
  // /datasets for the list, and the bindings follow the same pattern. `query` is a POST with a
  // body but is rated Low, and so is `update`, a PUT; the other writing rows here are Medium, or
  // Critical when they delete.
  return {"dataset", "Intelligent retrieval / dataset management",
          "Intelligent retrieval dataset APIs", "Intelligent retrieval dataset APIs", "智能检索数据集 API",
          {
              cp({"delete", "Delete a dataset", "Delete dataset", "删除 Dataset"},
                 "DeleteDataset", Method::DELETE, "/dataset", {param("datasetname", Source::Name)}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-binding", "Delete a dataset binding", "Delete dataset binding", "删除 Dataset 绑定"},
                 "DeleteDatasetBinding", Method::DELETE, "/datasetbinding", {}, false, RiskLevel::Critical, kDeletesData),
              cp({"get", "Get dataset details", "Get dataset", "获取 Dataset"},
                 "GetDataset", Method::GET, "/dataset", {param("datasetname", Source::Name)}, false, RiskLevel::Low, kKeepsData),
              cp({"get-binding", "Get a dataset binding", "Get dataset binding", "获取 Dataset 绑定"},
                 "GetDatasetBinding", Method::GET, "/datasetbinding", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-bindings", "List dataset bindings", {}, "列出 Dataset 绑定"},
                 "ListDatasetBindings", Method::GET, "/datasetbindings", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list", "List datasets", {}, "列出 Dataset"},
                 "ListDatasets", Method::GET, "/datasets", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-templates", "List dataset templates", "List templates", "列出模板"},
                 "ListTemplates", Method::GET, "/templates", {}, false, RiskLevel::Low, kKeepsData),
              cp({"create", "Create a dataset", "Create dataset", "创建 Dataset"},
                 "CreateDataset", Method::POST, "/dataset", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"create-binding", "Create a dataset binding", "Create dataset binding", "创建 Dataset 绑定"},
                 "CreateDatasetBinding", Method::POST, "/datasetbinding", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"query", "Query a dataset", "Query dataset", "查询 Dataset"},
                 "QueryDataset", Method::POST, "/datasetquery", {}, true, RiskLevel::Low, kKeepsData),
              cp({"update", "Update a dataset", "Update dataset", "更新 Dataset"},
                 "UpdateDataset", Method::PUT, "/dataset", {}, true, RiskLevel::Low, kKeepsData),
          },
          {"delete", "get", "list", "create", "update", "query", "create-binding", "delete-binding",
           "get-binding", "list-bindings", "list-templates"}};
}

// control
AdvancedGroup control_group() {
  // The one group that mixes both planes. The URL cache and resource tag rows are built with dp,
  // all the others with cp, so the builder has to be checked when a row is copied. The subscribe
  // rows use the bare path "/", where only the `subscribeconfiguration` flag names the resource.
  // The batch job paths hold {job_id}, whose source accepts --job-id or else --id: `--id 42` makes
  // get-batch-job read /jobs/42. get-lens and list-lens are both GET /storagelens and differ only
  // by the `id` item, and delete-resource-tag names the tags to remove through `tagKeys`.
  return {"control", "Control plane operations",
          "Advanced control APIs", "Control-plane APIs", "控制面 API",
          {
              dp({"create-url-cache", "Create URL cache purge/prefetch", "Create URL cache on Data Plane", "在数据面创建 URL 缓存"},
                 "CreateUrlCache", Method::POST, "/{bucket}", {flag("url_cache")}, true, RiskLevel::Medium, kKeepsData),
              dp({"delete-url-cache", "Delete URL cache", "Delete URL cache on Data Plane", "在数据面删除 URL 缓存"},
                 "DeleteUrlCache", Method::DELETE, "/{bucket}", {flag("url_cache")}, false, RiskLevel::Critical, kDeletesData),
              cp({"delete-subscribe", "Delete event subscription", "Delete subscribe configuration", "删除订阅配置"},
                 "DeleteSubscribeConfiguration", Method::DELETE, "/", {flag("subscribeconfiguration")}, false, RiskLevel::Critical, kDeletesData),
              cp({"get-subscribe", "Get event subscription", "Get subscribe configuration", "获取订阅配置"},
                 "GetSubscribeConfiguration", Method::GET, "/", {flag("subscribeconfiguration")}, false, RiskLevel::Low, kKeepsData),
              cp({"set-subscribe", "Set event subscription", "Set subscribe configuration", "设置订阅配置"},
                 "PutSubscribeConfiguration", Method::PUT, "/", {flag("subscribeconfiguration")}, true, RiskLevel::Medium, kKeepsData),
              cp({"delete-batch-job", "Delete a batch job", "Delete batch job", "删除批处理任务"},
                 "DeleteJob", Method::DELETE, "/jobs/{job_id}", {}, false, RiskLevel::Critical, kDeletesData),
              cp({"get-batch-job", "Get a batch job", "Get batch job", "获取批处理任务"},
                 "DescribeJob", Method::GET, "/jobs/{job_id}", {}, false, RiskLevel::Low, kKeepsData),
              cp({"list-batch-jobs", "List batch jobs", {}, "列出批处理任务"},
                 "ListJobs", Method::GET, "/jobs", {}, false, RiskLevel::Low, kKeepsData),
              cp({"create-batch-job", "Create a batch job", "Create batch job", "创建批处理任务"},
                 "CreateJob", Method::POST, "/jobs", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"set-batch-job-priority", "Set batch job priority", "Update batch job priority", "更新批处理任务优先级"},
                 "UpdateJobPriority", Method::POST, "/jobs/{job_id}/priority", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"set-batch-job-status", "Set batch job status", "Update batch job status", "更新批处理任务状态"},
                 "UpdateJobStatus", Method::POST, "/jobs/{job_id}/status", {}, true, RiskLevel::Medium, kKeepsData),
              cp({"delete-lens", "Delete a lens configuration", "Delete storage lens", "删除 Storage Lens"},
                 "DeleteStorageLensConfiguration", Method::DELETE, "/storagelens", {param("id", Source::Id)}, false, RiskLevel::Critical, kDeletesData),
              cp({"get-lens", "Get a lens configuration", "Get storage lens", "获取 Storage Lens"},
                 "GetStorageLensConfiguration", Method::GET, "/storagelens", {param("id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
              cp({"list-lens", "List lens configurations", "List storage lenses", "列出 Storage Lens"},
                 "ListStorageLensConfigurations", Method::GET, "/storagelens", {}, false, RiskLevel::Low, kKeepsData),
              cp({"set-lens", "Set a lens configuration", "Set storage lens", "设置 Storage Lens"},
                 "PutStorageLensConfiguration", Method::PUT, "/storagelens", {param("id", Source::Id)}, true, RiskLevel::Medium, kKeepsData),
              cp({"delete-qos-policy", "Delete QoS policy", {}, "删除 QoS 策略"},
                 "DeleteQosPolicy", Method::DELETE, "/qospolicy", {}, false, RiskLevel::Critical, kDeletesData),
              cp({"get-qos-policy", "Get QoS policy", {}, "获取 QoS 策略"},
                 "GetQosPolicy", Method::GET, "/qospolicy", {}, false, RiskLevel::Low, kKeepsData),
              cp({"set-qos-policy", "Set QoS policy", {}, "设置 QoS 策略"},
                 "PutQosPolicy", Method::PUT, "/qospolicy", {}, true, RiskLevel::Medium, kKeepsData),
              dp({"list-resource-tags", "List resource tags", "List resource tags on Data Plane", "列出数据面资源标签"},
                 "ListTagsForResource", Method::GET, "/tags/{resource_trn}", {}, false, RiskLevel::Low, kKeepsData),
              dp({"set-resource-tag", "Set a resource tag", "Set resource tag on Data Plane", "在数据面设置资源标签"},
                 "TagResource", Method::POST, "/tags/{resource_trn}", {}, true, RiskLevel::Medium, kKeepsData),
              dp({"delete-resource-tag", "Delete a resource tag", "Delete resource tag on Data Plane", "在数据面删除资源标签"},
                 "UntagResource", Method::DELETE, "/tags/{resource_trn}", {param("tagKeys", Source::TagKeys)}, false, RiskLevel::Critical, kDeletesData),
          },
          {"create-url-cache", "delete-url-cache", "get-subscribe", "set-subscribe", "delete-subscribe",
           "create-batch-job", "get-batch-job", "list-batch-jobs", "delete-batch-job",
           "set-batch-job-priority", "set-batch-job-status", "get-lens", "set-lens", "list-lens",
           "delete-lens", "get-qos-policy", "set-qos-policy", "delete-qos-policy", "list-resource-tags",
           "set-resource-tag", "delete-resource-tag"}};
}

}  // namespace

// Returns the same vector on each call. It is built on the first call, and the language makes that
// initialisation run once even when several threads arrive together. Because the vector is const
// and never grows, pointers to its groups and actions stay valid until the program's static
// objects are destroyed; find_advanced_group, find_advanced_action and listed_actions hand out
// such pointers.
const std::vector<AdvancedGroup>& advanced_groups() {
  // The lambda lets a const vector be filled step by step. A braced list of groups would do the
  // same, but its elements are const, so each group with all its action rows would be copied out
  // of it.
  static const std::vector<AdvancedGroup> groups = [] {
    std::vector<AdvancedGroup> made;
    // The order of these calls is the order in which advanced_group_rows emits the parser's
    // groups. Moving a line changes that order but not lookup by name. Inside a group the rows
    // likewise keep their written order for the parser, while the list at the group's end sets the
    // order for the describe document.
    made.push_back(data_process_group());
    // This group and the one before it have only data-plane rows, the next five only control-plane
    // rows. The plane is not derived from the path: changing dp to cp alters the endpoint field
    // and nothing else, so the path and query have to suit the plane that the builder names.
    made.push_back(object_set_group());
    // Action words are unique only within a group. `delete`, `get` and `list` appear here as well
    // as in object-set, mrap, ap, cap and dataset, so an action can be identified only by its
    // group and its word together.
    made.push_back(accelerator_group());
    // Whether a row has a body follows its method throughout the table: the PUT, POST and PATCH
    // rows set the flag, the GET and DELETE rows do not. A new row that breaks this pattern needs
    // a reason.
    made.push_back(mrap_group());
    // The ap table shows how the two orders differ: its third row is unbind-accelerator, but the
    // third name in its listed order is `list`. Adding an action therefore takes two edits, the
    // row and its name in the list.
    made.push_back(ap_group());
    // The cap texts show the fallback of listed_text. `get` has the help "Get cross-account access
    // point details" but is listed as "Get converged access point"; get-custom-endpoint-token
    // leaves that text empty and is listed with its help line.
    made.push_back(cap_group());
    // Risk is set by hand for each row and can't be worked out from the method. Most deletions are
    // Critical, but the three unbind actions are High; most writes are Medium, but the bind
    // actions and this group's `query` and `update` are Low. The delete mark is separate from the
    // risk: each DELETE row carries it, the High ones included, and no other row does.
    made.push_back(dataset_group());
    // A new group needs its own function and a line here. Without the line the parser gets no row
    // for it and find_advanced_group returns null for its name.
    made.push_back(control_group());
    // The local vector is handed over without copying its groups, and from then on it is reachable
    // only as const.
    return made;
  }();
  return groups;
}

// Looks the group up by its exact, case-sensitive name: "mrap" is found, "MRAP" is not. The caller
// must test for null before using the result. The pointer leads into the shared table, so it must
// not be deleted and can be kept.
const AdvancedGroup* find_advanced_group(std::string_view name) {
  // A plain scan is enough for eight groups. If two groups had the same name, the first would win
  // and the second could never be found.
  for (const AdvancedGroup& group : advanced_groups()) {
    // Taking the address is sound only because `group` is a reference to the table's element; with
    // a loop variable held by value the pointer would dangle on return.
    if (group.name == name) return &group;
  }
  // An unknown or empty name ends here, since no group has an empty name.
  return nullptr;
}

// Searches one group only, so the same word leads to different requests: `delete` gives
// DeleteAccessPoint in ap and DeleteConvergedAccessPoint in cap. The result points into
// `group.actions`, so it lives as long as the group that was passed. That is no concern for a
// group from advanced_groups, but a pointer found in a local copy would die with the copy.
const AdvancedAction* find_advanced_action(const AdvancedGroup& group, std::string_view action) {
  for (const AdvancedAction& row : group.actions) {
    // Compares the action word, not the service's API name: "create" matches in the accelerator
    // group, "PutAccelerator" does not.
    if (row.texts.name == action) return &row;
  }
  // Null is an ordinary result for a word the group does not have; listed_actions tests for it,
  // and other callers have to do the same.
  return nullptr;
}

// Gives the command prefix of a group, such as "jov-zib mrap". The name is wrapped in std::string
// because a string view can't be joined to a literal with +.
std::string advanced_group_label(const AdvancedGroup& group) { return "jov-zib " + std::string(group.name); }

// Extends the group label by the action word, so mrap with get-routes gives "jov-zib mrap
// get-routes". Building on advanced_group_label keeps the prefix the same in both labels. No check
// is made that the action belongs to the group; the caller must pass a matching pair.
std::string advanced_command_label(const AdvancedGroup& group, const AdvancedAction& action) {
  return advanced_group_label(group) + " " + std::string(action.texts.name);
}

// Resolves the group's listed order to its action rows, so a reader gets texts, risk and request
// from the same entries that the parser rows are built from. For ap the result starts with
// `delete`, `get`, `list`, `create`, although the table has delete-policy second. The pointers are
// never null and refer to `group`, which must outlive the returned vector.
std::vector<const AdvancedAction*> listed_actions(const AdvancedGroup& group) {
  std::vector<const AdvancedAction*> listed;
  // The list alone decides what appears. An action left out of it still parses and can still be
  // found by name but is not returned here, and a name written twice would be returned twice. In
  // the present tables each action is named exactly once.
  for (std::string_view name : group.listed_order) {
    // A name without a row is skipped without a message, so a misspelt entry shows up only as a
    // missing action. Comparing the size of the result with that of `group.actions` would reveal
    // it.
    if (const AdvancedAction* action = find_advanced_action(group, name)) listed.push_back(action);
  }
  return listed;
}

}  // namespace zib::jovzib::advanced
