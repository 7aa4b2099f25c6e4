// The request tables of the advanced groups: one dp(...) or cp(...) row per
// action (command label, service API name, method, path, query, body, risk,
// whether it deletes data).
// The command registry reads the same rows for these commands' capability
// rows.

#include "zib/src/registry/advanced_tables.hpp"

namespace zib::jovzib::advanced {

using agent::RiskLevel;

// data-process
const std::vector<AdvancedAction>& data_process_rows() {
  // Every row here sends its request to "/{bucket}", so the method and the query items alone tell
  // the actions apart. For GET with an empty imageStyle item, adding styleName turns the list
  // request into the one for a single style. In the same way get-job is list-jobs plus job_id: an
  // id of "j1" gives job_type with an empty value and job_id=j1. Dropping such a param item from a
  // row would therefore not fail here; the row would silently describe the list request instead.
  static const std::vector<AdvancedAction> specs = {
      dp("jov-zib data-process delete-image-style", "DeleteBucketImageStyle", Method::DELETE, "/{bucket}", {flag("imageStyle"), param("styleName", Source::StyleName)}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib data-process get-image-style", "GetBucketImageStyle", Method::GET, "/{bucket}", {flag("imageStyle"), param("styleName", Source::StyleName)}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process list-image-styles", "ListBucketImageStyle", Method::GET, "/{bucket}", {flag("imageStyle")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process list-image-style-brief-infos", "ListBucketImageStyleBriefInfo", Method::GET, "/{bucket}", {flag("imageStyleBriefInfo")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process list-image-style-contents", "ListBucketImageStyleContent", Method::GET, "/{bucket}", {flag("imageStyleContent")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process set-image-style", "PutBucketImageStyle", Method::PUT, "/{bucket}", {flag("imageStyle"), param("styleName", Source::StyleName)}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process set-image-protect-rule", "PutOriginalImageProtectRule", Method::PUT, "/{bucket}", {flag("originalImageProtect")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process get-image-protect-rule", "GetOriginalImageProtectRule", Method::GET, "/{bucket}", {flag("originalImageProtect")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process set-image-style-separator", "PutImageStyleSeparator", Method::PUT, "/{bucket}", {flag("imageStyleSeparator")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process get-image-style-separator", "GetImageStyleSeparator", Method::GET, "/{bucket}", {flag("imageStyleSeparator")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process set-private-m3u8-rule", "PutPrivateM3U8Rule", Method::PUT, "/{bucket}", {flag("privateM3U8")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process get-private-m3u8-rule", "GetPrivateM3U8Rule", Method::GET, "/{bucket}", {flag("privateM3U8")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process set-blind-watermark-rule", "PutBlindWatermarkRule", Method::PUT, "/{bucket}", {flag("blindWatermark")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process get-blind-watermark-rule", "GetBlindWatermarkRule", Method::GET, "/{bucket}", {flag("blindWatermark")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process delete-workflow", "DeleteBucketWorkflow", Method::DELETE, "/{bucket}", {flag("workflow")}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib data-process get-workflow", "GetBucketWorkflow", Method::GET, "/{bucket}", {flag("workflow")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process set-workflow", "PutBucketWorkflow", Method::PUT, "/{bucket}", {flag("workflow")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process get-workflow-execution", "GetWorkflowExecution", Method::GET, "/{bucket}", {flag("workflow_execution"), param("id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process list-workflow-executions", "ListWorkflowExecution", Method::GET, "/{bucket}", {flag("workflow_execution")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process delete-template", "DeleteDataProcessTemplate", Method::DELETE, "/{bucket}", {flag("process_template"), param("tag", Source::Tag), param("id", Source::Id)}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib data-process get-template", "GetDataProcessTemplate", Method::GET, "/{bucket}", {flag("process_template"), param("tag", Source::Tag)}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process set-template", "PutDataProcessTemplate", Method::PUT, "/{bucket}", {flag("process_template")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process create-audit-job", "CreateAuditJobs", Method::POST, "/{bucket}", {flag("audit_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process create-doc-job", "CreateDocProcessJobs", Method::POST, "/{bucket}", {flag("doc_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process create-file-job", "CreateFileProcessJobs", Method::POST, "/{bucket}", {flag("file_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process create-media-job", "CreateMediaProcessJobs", Method::POST, "/{bucket}", {flag("media_jobs"), flag("job_type")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process get-job", "GetDataProcessJob", Method::GET, "/{bucket}", {flag("job_type"), param("job_id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process list-jobs", "ListDataProcessJobs", Method::GET, "/{bucket}", {flag("job_type")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process delete-increment-audit", "DeleteBucketIncrementAudit", Method::DELETE, "/{bucket}", {flag("increment_audit")}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib data-process get-audit", "GetBucketAudit", Method::GET, "/{bucket}", {flag("audit")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process get-increment-audit", "GetBucketIncrementAudit", Method::GET, "/{bucket}", {flag("increment_audit")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process list-audits", "ListBucketAudits", Method::GET, "/{bucket}", {flag("audits")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process list-increment-audits", "ListBucketIncrementAudits", Method::GET, "/{bucket}", {flag("increment_audits")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib data-process create-increment-audit", "PostBucketIncrementAudit", Method::POST, "/{bucket}", {flag("increment_audit")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib data-process create-audit", "PutBucketAudit", Method::PUT, "/{bucket}", {flag("audit")}, true, RiskLevel::Medium, kKeepsData),
  };
  // The vector is a function-local static: it is built on the first call, once even when threads
  // race, and then stays unchanged. Callers get a reference, so the address of a row remains
  // usable until the program's statics are destroyed. find_advanced_action hands out such
  // addresses, so a table function that returned its vector by value would leave that pointer
  // dangling.
  return specs;
}

// Each entry holds the bare action word, without the "jov-zib data-process" prefix, then an
// English and a Chinese text. The word must equal the tail of one command in data_process_rows,
// since find_advanced_action puts the group's label in front of it and compares the whole string.
// A new action thus needs an entry in both tables, spelled alike.
const std::vector<AdvancedActionText>& data_process_actions() {
  // The order here is not the order of the rows, so the two tables must be joined by name and not
  // by index. Counting from zero, entry 3 is set-image-style, while row 3 is
  // list-image-style-brief-infos. Both lists hold the same 35 actions.
  static const std::vector<AdvancedActionText> actions = {
      {"delete-image-style", "Delete image style", "删除图片样式"},
      {"get-image-style", "Get image style", "获取图片样式"},
      {"list-image-styles", "List image styles", "列出图片样式"},
      {"set-image-style", "Set image style with --config JSON", "使用 --config JSON 设置图片样式"},
      {"list-image-style-brief-infos", "List image style brief info", "列出图片样式摘要"},
      {"list-image-style-contents", "List image style contents", "列出图片样式内容"},
      {"set-image-protect-rule", "Set original image protect rule", "设置原图保护规则"},
      {"get-image-protect-rule", "Get original image protect rule", "获取原图保护规则"},
      {"set-image-style-separator", "Set image style separator", "设置图片样式分隔符"},
      {"get-image-style-separator", "Get image style separator", "获取图片样式分隔符"},
      {"set-private-m3u8-rule", "Set private M3U8 rule", "设置私有 M3U8 规则"},
      {"get-private-m3u8-rule", "Get private M3U8 rule", "获取私有 M3U8 规则"},
      {"set-blind-watermark-rule", "Set blind watermark rule", "设置盲水印规则"},
      {"get-blind-watermark-rule", "Get blind watermark rule", "获取盲水印规则"},
      {"delete-workflow", "Delete workflow", "删除工作流"},
      {"get-workflow", "Get workflow", "获取工作流"},
      {"set-workflow", "Set workflow", "设置工作流"},
      {"get-workflow-execution", "Get workflow execution", "获取工作流执行信息"},
      {"list-workflow-executions", "List workflow executions", "列出工作流执行记录"},
      {"delete-template", "Delete process template", "删除处理模板"},
      {"get-template", "Get process template", "获取处理模板"},
      {"set-template", "Set process template", "设置处理模板"},
      {"create-audit-job", "Create audit job", "创建审计任务"},
      {"create-doc-job", "Create document job", "创建文档任务"},
      {"create-file-job", "Create file job", "创建文件任务"},
      {"create-media-job", "Create media job", "创建媒体任务"},
      {"get-job", "Get data process job", "获取数据处理任务"},
      {"list-jobs", "List data process jobs", "列出数据处理任务"},
      {"delete-increment-audit", "Delete increment audit", "删除增量审计"},
      {"get-audit", "Get audit", "获取审计"},
      {"get-increment-audit", "Get increment audit", "获取增量审计"},
      {"list-audits", "List audits", "列出审计"},
      {"list-increment-audits", "List increment audits", "列出增量审计"},
      {"create-increment-audit", "Create increment audit", "创建增量审计"},
      {"create-audit", "Create audit", "创建审计"},
  };
  return actions;
}

// object-set
const std::vector<AdvancedAction>& object_set_rows() {
  // The three lifecycle rows that are not by tag use key(...), which makes the object set's name
  // itself a query key with an empty value. For a set called "logs" the query holds
  // objectset-lifecycle and logs, both empty, and not a pair such as name=logs. Writing param(...)
  // there would change the request. The flag names differ by small suffixes, such as objectset,
  // objectsets, objectsetquota and objectsetquotabytag, and each one selects another operation on
  // the same path.
  static const std::vector<AdvancedAction> specs = {
      dp("jov-zib object-set delete", "DeleteObjectSet", Method::DELETE, "/{bucket}", {flag("objectset")}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib object-set delete-lifecycle", "DeleteObjectSetLifecycle", Method::DELETE, "/{bucket}", {flag("objectset-lifecycle"), key(Source::ObjectSetName)}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib object-set delete-lifecycle-by-tag", "DeleteObjectSetLifecycleByTag", Method::DELETE, "/{bucket}", {flag("objectset-lifecycle-bytag")}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib object-set delete-quota-by-tag", "DeleteObjectSetQuotaByTag", Method::DELETE, "/{bucket}", {flag("objectsetquotabytag")}, false, RiskLevel::Critical, kDeletesData),
      dp("jov-zib object-set get-global", "GetBucketObjectSetConfiguration", Method::GET, "/{bucket}", {flag("objectsetconfiguration")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get", "GetObjectSet", Method::GET, "/{bucket}", {flag("objectset")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get-endpoint", "GetObjectSetEndPoint", Method::GET, "/{bucket}", {flag("objectsetendpoint")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get-lifecycle", "GetObjectSetLifecycle", Method::GET, "/{bucket}", {flag("objectset-lifecycle"), key(Source::ObjectSetName)}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get-lifecycle-by-tag", "GetObjectSetLifecycleByTag", Method::GET, "/{bucket}", {flag("objectset-lifecycle-bytag")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get-quota", "GetObjectSetQuota", Method::GET, "/{bucket}", {flag("objectsetquota")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get-quota-by-tag", "GetObjectSetQuotaByTag", Method::GET, "/{bucket}", {flag("objectsetquotabytag")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get-storage", "GetObjectSetStorage", Method::GET, "/{bucket}", {flag("objectsetstorage")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set get-tagging", "GetObjectSetTagging", Method::GET, "/{bucket}", {flag("objectsettagging")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set list", "ListObjectSet", Method::GET, "/{bucket}", {flag("objectsets")}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib object-set set-global", "PutBucketObjectSetConfiguration", Method::PUT, "/{bucket}", {flag("objectsetconfiguration")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib object-set set", "PutObjectSet", Method::PUT, "/{bucket}", {flag("objectset")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib object-set set-lifecycle", "PutObjectSetLifecycle", Method::PUT, "/{bucket}", {flag("objectset-lifecycle"), key(Source::ObjectSetName)}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib object-set set-lifecycle-by-tag", "PutObjectSetLifecycleByTag", Method::PUT, "/{bucket}", {flag("objectset-lifecycle-bytag")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib object-set set-quota", "PutObjectSetQuota", Method::PUT, "/{bucket}", {flag("objectsetquota")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib object-set set-quota-by-tag", "PutObjectSetQuotaByTag", Method::PUT, "/{bucket}", {flag("objectsetquotabytag")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib object-set set-tagging", "PutObjectSetTagging", Method::PUT, "/{bucket}", {flag("objectsettagging")}, true, RiskLevel::Medium, kKeepsData),
  };
  // In this table, as in data_process_rows, the risk follows the method: GET is Low, PUT is Medium
  // and DELETE is Critical. The risk and the deletes-data mark are still separate arguments, so a
  // new row has to state both; neither is worked out from the method here.
  return specs;
}

// The texts are grouped by subject, such as lifecycle and quota, while object_set_rows puts the
// deletes first, then the reads, then the writes. Entry 4 is get here but row 4 is get-global, so
// a lookup has to go through the action word.
const std::vector<AdvancedActionText>& object_set_actions() {
  // Some words are prefixes of others, as with get-quota and get-quota-by-tag. That is harmless
  // only because the lookup compares whole commands; a prefix match would make the result depend
  // on the order of the rows.
  static const std::vector<AdvancedActionText> actions = {
      {"delete", "Delete object set", "删除对象集"},
      {"delete-lifecycle", "Delete object set lifecycle", "删除对象集生命周期"},
      {"delete-lifecycle-by-tag", "Delete object set lifecycle by tag", "按 tag 删除对象集生命周期"},
      {"delete-quota-by-tag", "Delete object set quota by tag", "按 tag 删除对象集配额"},
      {"get", "Get object set", "获取对象集"},
      {"list", "List object sets", "列出对象集"},
      {"set", "Set object set via --config JSON", "通过 --config JSON 设置对象集"},
      {"get-global", "Get bucket object-set configuration", "获取 Bucket 对象集配置"},
      {"set-global", "Set bucket object-set configuration", "设置 Bucket 对象集配置"},
      {"get-endpoint", "Get object set endpoint", "获取对象集 endpoint"},
      {"get-lifecycle", "Get object set lifecycle", "获取对象集生命周期"},
      {"get-lifecycle-by-tag", "Get object set lifecycle by tag", "按 tag 获取对象集生命周期"},
      {"set-lifecycle", "Set object set lifecycle", "设置对象集生命周期"},
      {"set-lifecycle-by-tag", "Set object set lifecycle by tag", "按 tag 设置对象集生命周期"},
      {"get-quota", "Get object set quota", "获取对象集配额"},
      {"get-quota-by-tag", "Get object set quota by tag", "按 tag 获取对象集配额"},
      {"set-quota", "Set object set quota", "设置对象集配额"},
      {"set-quota-by-tag", "Set object set quota by tag", "按 tag 设置对象集配额"},
      {"get-storage", "Get object set storage", "获取对象集存储信息"},
      {"get-tagging", "Get object set tagging", "获取对象集 tag"},
      {"set-tagging", "Set object set tagging", "设置对象集 tag"},
  };
  return actions;
}

// accelerator
const std::vector<AdvancedAction>& accelerator_rows() {
  // Several actions share a method and a path, and the query item decides what is asked. GET on
  // "/accelerator/evictJob" reads one job when it carries jobId and lists jobs when it carries
  // acceleratorId; GET on "/accelerator" reads one accelerator with id and lists them without it.
  // The api name does not reveal the method either: PutAccelerator, PutAcceleratorEvictJob and
  // PutAcceleratorPrefetchJob are sent as POST, so the method must be taken from its own column.
  static const std::vector<AdvancedAction> specs = {
      cp("jov-zib accelerator delete", "DeleteAccelerator", Method::DELETE, "/accelerator", {param("id", Source::Id)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib accelerator delete-evict-job", "DeleteAcceleratorEvictJob", Method::DELETE, "/accelerator/evictJob", {param("jobId", Source::JobId)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib accelerator delete-prefetch-job", "DeleteAcceleratorPrefetchJob", Method::DELETE, "/accelerator/prefetchJob", {param("jobId", Source::JobId)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib accelerator unbind-bucket", "UnbindAcceleratorBucket", Method::DELETE, "/accelerator/{accelerator_id}/bucket/{bucket_name}", {}, false, RiskLevel::High, kDeletesData),
      cp("jov-zib accelerator get", "GetAccelerator", Method::GET, "/accelerator", {param("id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator get-evict-job", "GetAcceleratorEvictJob", Method::GET, "/accelerator/evictJob", {param("jobId", Source::JobId)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator get-prefetch-job", "GetAcceleratorPrefetchJob", Method::GET, "/accelerator/prefetchJob", {param("jobId", Source::JobId)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator get-bandwidth", "GetBandwidthQuota", Method::GET, "/accelerator/bandwidth", {param("az", Source::Az)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator get-capacity", "GetCapacityQuota", Method::GET, "/accelerator/capacity", {param("az", Source::Az)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list", "ListAccelerator", Method::GET, "/accelerator", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list-evict-jobs", "ListAcceleratorEvictJob", Method::GET, "/accelerator/evictJob", {param("acceleratorId", Source::AcceleratorId)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list-prefetch-jobs", "ListAcceleratorPrefetchJob", Method::GET, "/accelerator/prefetchJob", {param("acceleratorId", Source::AcceleratorId)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list-prefetch-records", "ListAcceleratorPrefetchRecord", Method::GET, "/accelerator/prefetchRecord", {param("jobId", Source::JobId)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list-az", "ListAz", Method::GET, "/accelerator/az", {param("region", Source::Region)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list-for-bucket", "ListBindAcceleratorForBucket", Method::GET, "/bucket/{bucket_name}/accelerator", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list-binded-aps", "ListBindAccessPointForAccelerator", Method::GET, "/accelerator/{accelerator}/accesspoint", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator list-binded-buckets", "ListBindBucketForAccelerator", Method::GET, "/accelerator/{accelerator_id}/bucket", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib accelerator create", "PutAccelerator", Method::POST, "/accelerator", {param("name", Source::Name), param("region", Source::Region)}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib accelerator create-evict-job", "PutAcceleratorEvictJob", Method::POST, "/accelerator/evictJob", {param("acceleratorId", Source::AcceleratorId)}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib accelerator create-prefetch-job", "PutAcceleratorPrefetchJob", Method::POST, "/accelerator/prefetchJob", {param("acceleratorId", Source::AcceleratorId)}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib accelerator bind-bucket", "BindAcceleratorBucket", Method::PUT, "/accelerator/{accelerator_id}/bucket/{bucket_name}", {}, true, RiskLevel::Low, kKeepsData),
  };
  // The templates use two different placeholders, {accelerator} and {accelerator_id}, which match
  // two separate Source values. list-binded-aps has the first, while list-binded-buckets and the
  // bucket binding rows have the second. Making the spelling uniform would change which argument a
  // command reads, so keep each one as its row has it.
  return specs;
}

// unbind-bucket and bind-bucket stand side by side here, yet their rows differ in more than the
// method. Binding is Low although it is a PUT with a body. Unbinding is High and marked as
// deleting data, which is below the Critical of the other deletes but still within the
// high-or-critical range that makes an operation destructive.
const std::vector<AdvancedActionText>& accelerator_actions() {
  // The spelling "binded" in list-binded-aps and list-binded-buckets is part of the command words.
  // It appears in accelerator_rows too, so changing it in one table only would make
  // find_advanced_action return null for that action.
  static const std::vector<AdvancedActionText> actions = {
      {"delete", "Delete accelerator", "删除 Accelerator"},
      {"delete-evict-job", "Delete evict job", "删除驱逐任务"},
      {"delete-prefetch-job", "Delete prefetch job", "删除预取任务"},
      {"get", "Get accelerator", "获取 Accelerator"},
      {"get-evict-job", "Get evict job", "获取驱逐任务"},
      {"get-prefetch-job", "Get prefetch job", "获取预取任务"},
      {"list", "List accelerators", "列出 Accelerator"},
      {"create", "Create accelerator", "创建 Accelerator"},
      {"bind-bucket", "Bind bucket to accelerator", "将 Bucket 绑定到 Accelerator"},
      {"unbind-bucket", "Unbind bucket from accelerator", "从 Accelerator 解绑 Bucket"},
      {"get-bandwidth", "Get bandwidth quota", "获取带宽配额"},
      {"get-capacity", "Get capacity quota", "获取容量配额"},
      {"list-az", "List availability zones", "列出可用区"},
      {"list-evict-jobs", "List evict jobs", "列出驱逐任务"},
      {"list-prefetch-jobs", "List prefetch jobs", "列出预取任务"},
      {"list-prefetch-records", "List prefetch records", "列出预取记录"},
      {"list-for-bucket", "List accelerators bound to bucket", "列出绑定到 Bucket 的 Accelerator"},
      {"list-binded-aps", "List access points bound to accelerator", "列出绑定到 Accelerator 的接入点"},
      {"list-binded-buckets", "List buckets bound to accelerator", "列出绑定到 Accelerator 的 Bucket"},
      {"create-prefetch-job", "Create prefetch job", "创建预取任务"},
      {"create-evict-job", "Create evict job", "创建驱逐任务"},
  };
  return actions;
}

// mrap
const std::vector<AdvancedAction>& mrap_rows() {
  // An access point is addressed in two ways here. The rows for delete, get, create, policy and
  // list-accelerators use its name, either as a query item or as a path segment; the rows for
  // mirror, routes and accelerator binding use its alias. The two come from different arguments,
  // so a copied row needs its placeholder and its Source checked. GET on "/mrap" lists when no
  // name item is present and reads a single access point when there is one.
  static const std::vector<AdvancedAction> specs = {
      cp("jov-zib mrap delete", "DeleteMultiRegionAccessPoint", Method::DELETE, "/mrap", {param("name", Source::Name)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib mrap delete-mirror", "DeleteMultiRegionAccessPointMirrorBack", Method::DELETE, "/mrap/mirror", {param("alias", Source::Alias)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib mrap delete-policy", "DeleteMultiRegionAccessPointPolicy", Method::DELETE, "/mrap/{name}/policy", {}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib mrap unbind-accelerator", "UnBindAcceleratorWithMultiRegionAccessPoint", Method::DELETE, "/accelerator/{accelerator}/mrap/{alias}", {}, false, RiskLevel::High, kDeletesData),
      cp("jov-zib mrap bind-accelerator", "BindAcceleratorWithMultiRegionAccessPoint", Method::PUT, "/accelerator/{accelerator}/mrap/{alias}", {}, true, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap get", "GetMultiRegionAccessPoint", Method::GET, "/mrap", {param("name", Source::Name)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap get-mirror", "GetMultiRegionAccessPointMirrorBack", Method::GET, "/mrap/mirror", {param("alias", Source::Alias)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap get-policy", "GetMultiRegionAccessPointPolicy", Method::GET, "/mrap/{name}/policy", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap get-routes", "GetMultiRegionAccessPointRoutes", Method::GET, "/mrap/routes", {param("alias", Source::Alias)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap list-accelerators", "ListAcceleratorForMultiRegionAccessPoint", Method::GET, "/mrap/{name}/accelerator", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap list-mraps-for-accelerator", "ListMultiRegionAccessPointForAccelerator", Method::GET, "/accelerator/{accelerator}/mrap", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap list", "ListMultiRegionAccessPoints", Method::GET, "/mrap", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib mrap create-routes", "SubmitMultiRegionAccessPointRoutes", Method::PATCH, "/mrap/routes", {param("alias", Source::Alias)}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib mrap create", "CreateMultiRegionAccessPoint", Method::POST, "/mrap", {param("name", Source::Name)}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib mrap set-mirror", "PutMultiRegionAccessPointMirrorBack", Method::PUT, "/mrap/mirror", {param("alias", Source::Alias)}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib mrap set-policy", "PutMultiRegionAccessPointPolicy", Method::PUT, "/mrap/{name}/policy", {}, true, RiskLevel::Medium, kKeepsData),
  };
  // create-routes is the one row in all the tables that uses PATCH. Despite its command word it is
  // sent to the same "/mrap/routes" path and alias item as get-routes, so the method alone
  // separates submitting routes from reading them.
  return specs;
}

// list-accelerators and list-mraps-for-accelerator are the two directions of one relation. The
// first takes an access point's name and the second an accelerator, so their texts must not be
// swapped even though both mention the same two things.
const std::vector<AdvancedActionText>& mrap_actions() {
  // Only the first entry stands at the same place as in mrap_rows among the opening ones: entry 1
  // is get, while row 1 is delete-mirror. Reading a row's risk by this index would show a Critical
  // delete as the risk of a plain read.
  static const std::vector<AdvancedActionText> actions = {
      {"delete", "Delete MRAP", "删除 MRAP"},
      {"get", "Get MRAP", "获取 MRAP"},
      {"get-mirror", "Get MRAP mirror", "获取 MRAP 镜像"},
      {"list", "List MRAPs", "列出 MRAP"},
      {"create", "Create MRAP", "创建 MRAP"},
      {"get-policy", "Get MRAP policy", "获取 MRAP 策略"},
      {"set-policy", "Set MRAP policy", "设置 MRAP 策略"},
      {"delete-policy", "Delete MRAP policy", "删除 MRAP 策略"},
      {"delete-mirror", "Delete MRAP mirror", "删除 MRAP 镜像"},
      {"set-mirror", "Set MRAP mirror", "设置 MRAP 镜像"},
      {"get-routes", "Get MRAP routes", "获取 MRAP 路由"},
      {"create-routes", "Submit MRAP routes", "提交 MRAP 路由"},
      {"list-accelerators", "List accelerators for MRAP", "列出 MRAP 的 Accelerator"},
      {"list-mraps-for-accelerator", "List MRAPs for accelerator", "列出 Accelerator 的 MRAP"},
      {"bind-accelerator", "Bind accelerator", "绑定 Accelerator"},
      {"unbind-accelerator", "Unbind accelerator", "解绑 Accelerator"},
  };
  return actions;
}

// ap
const std::vector<AdvancedAction>& ap_rows() {
  // Every row here has an empty query, so the path and the method carry the whole choice of
  // action. With the name "logs-ap", get, create and delete all go to "/accesspoint/logs-ap" and
  // differ only by GET, PUT and DELETE. A wrong method in this table would thus be a valid request
  // for another action, not an error. Only list leaves the name out.
  static const std::vector<AdvancedAction> specs = {
      cp("jov-zib ap delete", "DeleteAccessPoint", Method::DELETE, "/accesspoint/{name}", {}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib ap delete-policy", "DeleteAccessPointPolicy", Method::DELETE, "/accesspoint/{name}/policy", {}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib ap unbind-accelerator", "UnbindAcceleratorWithAccessPoint", Method::DELETE, "/accesspoint/{name}/accelerator/{accelerator}", {}, false, RiskLevel::High, kDeletesData),
      cp("jov-zib ap bind-accelerator", "BindAcceleratorWithAccessPoint", Method::PUT, "/accesspoint/{name}/accelerator/{accelerator}", {}, true, RiskLevel::Low, kKeepsData),
      cp("jov-zib ap get", "GetAccessPoint", Method::GET, "/accesspoint/{name}", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib ap get-policy", "GetAccessPointPolicy", Method::GET, "/accesspoint/{name}/policy", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib ap list", "ListAccessPoints", Method::GET, "/accesspoint", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib ap list-accelerators", "ListBindAcceleratorForAccessPoint", Method::GET, "/accesspoint/{name}/accelerator", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib ap create", "CreateAccessPoint", Method::PUT, "/accesspoint/{name}", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib ap set-policy", "PutAccessPointPolicy", Method::PUT, "/accesspoint/{name}/policy", {}, true, RiskLevel::Medium, kKeepsData),
  };
  // The binding paths put the access point first and the accelerator second. The matching rows in
  // mrap_rows nest them the other way round, as "/accelerator/{accelerator}/mrap/{alias}", and
  // take an alias where these take a name. A row can therefore not be moved between the two tables
  // by changing only the resource word.
  return specs;
}

// These action words also occur in other groups: delete, get, list and create are in mrap_actions,
// cap_actions and dataset_actions as well. A word has a meaning only together with its group,
// which is why find_advanced_action takes the group as an argument.
const std::vector<AdvancedActionText>& ap_actions() {
  static const std::vector<AdvancedActionText> actions = {
      {"delete", "Delete access point", "删除接入点"},
      {"get", "Get access point", "获取接入点"},
      {"list", "List access points", "列出接入点"},
      {"create", "Create access point", "创建接入点"},
      {"get-policy", "Get access point policy", "获取接入点策略"},
      {"set-policy", "Set access point policy", "设置接入点策略"},
      {"delete-policy", "Delete access point policy", "删除接入点策略"},
      {"bind-accelerator", "Bind accelerator", "绑定 Accelerator"},
      {"unbind-accelerator", "Unbind accelerator", "解绑 Accelerator"},
      {"list-accelerators", "List bound accelerators", "列出已绑定的 Accelerator"},
  };
  return actions;
}

// cap
const std::vector<AdvancedAction>& cap_rows() {
  // Two pairs of rows share the path "/caps/{name}/custom-endpoints" and the same kind of request.
  // The empty token item is all that separates create-custom-endpoint-token from
  // create-custom-endpoint, so losing that flag would send a token request as an endpoint
  // creation. Deleting a custom endpoint names it by the domain query item, since the path stops
  // at the collection. create is a PUT on "/caps" itself, and its row gives the name no place in
  // the path or the query.
  static const std::vector<AdvancedAction> specs = {
      cp("jov-zib cap delete", "DeleteConvergedAccessPoint", Method::DELETE, "/caps/{name}", {}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib cap delete-custom-endpoint", "DeleteConvergedAccessPointCustomEndpoint", Method::DELETE, "/caps/{name}/custom-endpoints", {param("domain", Source::Domain)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib cap get", "GetConvergedAccessPoint", Method::GET, "/caps/{name}", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib cap get-custom-endpoint-token", "GetConvergedAccessPointCustomEndpointToken", Method::GET, "/caps/{name}/custom-endpoints", {flag("token")}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib cap list", "ListConvergedAccessPoints", Method::GET, "/caps", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib cap create", "CreateConvergedAccessPoint", Method::PUT, "/caps", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib cap create-custom-endpoint", "PutConvergedAccessPointCustomEndpoint", Method::PUT, "/caps/{name}/custom-endpoints", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib cap create-custom-endpoint-token", "PutConvergedAccessPointCustomEndpointToken", Method::PUT, "/caps/{name}/custom-endpoints", {flag("token")}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib cap create-object-set", "PutConvergedAccessPointObjectSet", Method::PUT, "/caps/{name}/object-sets", {}, true, RiskLevel::Medium, kKeepsData),
  };
  return specs;
}

// There is a create-object-set entry but no get, list or delete beside it, and cap_rows has none
// either. Asking for such an action in this group gives null from find_advanced_action, even
// though the object-set group knows similar words.
const std::vector<AdvancedActionText>& cap_actions() {
  static const std::vector<AdvancedActionText> actions = {
      {"delete", "Delete converged access point", "删除融合接入点"},
      {"get", "Get converged access point", "获取融合接入点"},
      {"list", "List converged access points", "列出融合接入点"},
      {"create", "Create converged access point", "创建融合接入点"},
      {"create-custom-endpoint", "Create custom endpoint", "创建自定义 endpoint"},
      {"delete-custom-endpoint", "Delete custom endpoint", "删除自定义 endpoint"},
      {"get-custom-endpoint-token", "Get custom endpoint token", "获取自定义 endpoint token"},
      {"create-custom-endpoint-token", "Create custom endpoint token", "创建自定义 endpoint token"},
      {"create-object-set", "Create object set binding", "创建对象集绑定"},
  };
  return actions;
}

// dataset
const std::vector<AdvancedAction>& dataset_rows() {
  // The query key and the option behind it have different names here: param("datasetname",
  // Source::Name) sends the value of the name argument under the key datasetname. For the name
  // "photos" the query holds datasetname=photos. The paths tell one item from many by a plural, so
  // "/dataset" and "/datasets", or "/datasetbinding" and "/datasetbindings", are different
  // operations and not spelling variants.
  static const std::vector<AdvancedAction> specs = {
      cp("jov-zib dataset delete", "DeleteDataset", Method::DELETE, "/dataset", {param("datasetname", Source::Name)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib dataset delete-binding", "DeleteDatasetBinding", Method::DELETE, "/datasetbinding", {}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib dataset get", "GetDataset", Method::GET, "/dataset", {param("datasetname", Source::Name)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib dataset get-binding", "GetDatasetBinding", Method::GET, "/datasetbinding", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib dataset list-bindings", "ListDatasetBindings", Method::GET, "/datasetbindings", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib dataset list", "ListDatasets", Method::GET, "/datasets", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib dataset list-templates", "ListTemplates", Method::GET, "/templates", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib dataset create", "CreateDataset", Method::POST, "/dataset", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib dataset create-binding", "CreateDatasetBinding", Method::POST, "/datasetbinding", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib dataset query", "QueryDataset", Method::POST, "/datasetquery", {}, true, RiskLevel::Low, kKeepsData),
      cp("jov-zib dataset update", "UpdateDataset", Method::PUT, "/dataset", {}, true, RiskLevel::Low, kKeepsData),
  };
  // This table shows why the risk has its own column. query is a POST with a body but is Low, and
  // update is a PUT that is Low as well, while create and create-binding are Medium. Deriving the
  // risk from the method or from the presence of a body would give both of the first two a higher
  // level than their rows state.
  return specs;
}

// create and update describe requests to the same "/dataset" path, the first as POST and the
// second as PUT. Both have a body and no query items, so neither row says where the dataset's name
// is put; only get and delete take it from the name argument.
const std::vector<AdvancedActionText>& dataset_actions() {
  static const std::vector<AdvancedActionText> actions = {
      {"delete", "Delete dataset", "删除 Dataset"},
      {"get", "Get dataset", "获取 Dataset"},
      {"list", "List datasets", "列出 Dataset"},
      {"create", "Create dataset", "创建 Dataset"},
      {"update", "Update dataset", "更新 Dataset"},
      {"query", "Query dataset", "查询 Dataset"},
      {"create-binding", "Create dataset binding", "创建 Dataset 绑定"},
      {"delete-binding", "Delete dataset binding", "删除 Dataset 绑定"},
      {"get-binding", "Get dataset binding", "获取 Dataset 绑定"},
      {"list-bindings", "List dataset bindings", "列出 Dataset 绑定"},
      {"list-templates", "List templates", "列出模板"},
  };
  return actions;
}

// control
const std::vector<AdvancedAction>& control_rows() {
  // This is the one table that mixes both planes, so the choice of dp or cp matters on every row.
  // The URL cache and resource tag rows are data-plane, the others control-plane. The tag rows
  // have no {bucket} in their path, but as data-plane operations they still need a bucket, because
  // that is whose endpoint serves them. Changing dp to cp would keep the path and still send the
  // request to another endpoint.
  static const std::vector<AdvancedAction> specs = {
      dp("jov-zib control create-url-cache", "CreateUrlCache", Method::POST, "/{bucket}", {flag("url_cache")}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib control delete-url-cache", "DeleteUrlCache", Method::DELETE, "/{bucket}", {flag("url_cache")}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib control delete-subscribe", "DeleteSubscribeConfiguration", Method::DELETE, "/", {flag("subscribeconfiguration")}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib control get-subscribe", "GetSubscribeConfiguration", Method::GET, "/", {flag("subscribeconfiguration")}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib control set-subscribe", "PutSubscribeConfiguration", Method::PUT, "/", {flag("subscribeconfiguration")}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib control delete-batch-job", "DeleteJob", Method::DELETE, "/jobs/{job_id}", {}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib control get-batch-job", "DescribeJob", Method::GET, "/jobs/{job_id}", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib control list-batch-jobs", "ListJobs", Method::GET, "/jobs", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib control create-batch-job", "CreateJob", Method::POST, "/jobs", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib control set-batch-job-priority", "UpdateJobPriority", Method::POST, "/jobs/{job_id}/priority", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib control set-batch-job-status", "UpdateJobStatus", Method::POST, "/jobs/{job_id}/status", {}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib control delete-lens", "DeleteStorageLensConfiguration", Method::DELETE, "/storagelens", {param("id", Source::Id)}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib control get-lens", "GetStorageLensConfiguration", Method::GET, "/storagelens", {param("id", Source::Id)}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib control list-lens", "ListStorageLensConfigurations", Method::GET, "/storagelens", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib control set-lens", "PutStorageLensConfiguration", Method::PUT, "/storagelens", {param("id", Source::Id)}, true, RiskLevel::Medium, kKeepsData),
      cp("jov-zib control delete-qos-policy", "DeleteQosPolicy", Method::DELETE, "/qospolicy", {}, false, RiskLevel::Critical, kDeletesData),
      cp("jov-zib control get-qos-policy", "GetQosPolicy", Method::GET, "/qospolicy", {}, false, RiskLevel::Low, kKeepsData),
      cp("jov-zib control set-qos-policy", "PutQosPolicy", Method::PUT, "/qospolicy", {}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib control list-resource-tags", "ListTagsForResource", Method::GET, "/tags/{resource_trn}", {}, false, RiskLevel::Low, kKeepsData),
      dp("jov-zib control set-resource-tag", "TagResource", Method::POST, "/tags/{resource_trn}", {}, true, RiskLevel::Medium, kKeepsData),
      dp("jov-zib control delete-resource-tag", "UntagResource", Method::DELETE, "/tags/{resource_trn}", {param("tagKeys", Source::TagKeys)}, false, RiskLevel::Critical, kDeletesData),
  };
  // The lens rows depend on the id item in the same way as the accelerator rows: GET on
  // "/storagelens" with id reads one configuration, and without it lists them. Batch jobs put the
  // id in the path instead, so "/jobs/{job_id}" is one job and "/jobs" the collection, and the
  // priority and status changes are POSTs to paths below that job.
  return specs;
}

// The commands here are named by what they act on, and the service API may use other words:
// get-batch-job is DescribeJob and set-resource-tag is TagResource. The lookup compares the
// command words only, so an API name passed as an action finds nothing.
const std::vector<AdvancedActionText>& control_actions() {
  // The texts of the URL cache and resource tag entries mention the data plane because their rows
  // are built with dp, unlike the rest of the group. If such a row changes its plane, its English
  // and Chinese texts have to change with it.
  static const std::vector<AdvancedActionText> actions = {
      {"create-url-cache", "Create URL cache on Data Plane", "在数据面创建 URL 缓存"},
      {"delete-url-cache", "Delete URL cache on Data Plane", "在数据面删除 URL 缓存"},
      {"get-subscribe", "Get subscribe configuration", "获取订阅配置"},
      {"set-subscribe", "Set subscribe configuration", "设置订阅配置"},
      {"delete-subscribe", "Delete subscribe configuration", "删除订阅配置"},
      {"create-batch-job", "Create batch job", "创建批处理任务"},
      {"get-batch-job", "Get batch job", "获取批处理任务"},
      {"list-batch-jobs", "List batch jobs", "列出批处理任务"},
      {"delete-batch-job", "Delete batch job", "删除批处理任务"},
      {"set-batch-job-priority", "Update batch job priority", "更新批处理任务优先级"},
      {"set-batch-job-status", "Update batch job status", "更新批处理任务状态"},
      {"get-lens", "Get storage lens", "获取 Storage Lens"},
      {"set-lens", "Set storage lens", "设置 Storage Lens"},
      {"list-lens", "List storage lenses", "列出 Storage Lens"},
      {"delete-lens", "Delete storage lens", "删除 Storage Lens"},
      {"get-qos-policy", "Get QoS policy", "获取 QoS 策略"},
      {"set-qos-policy", "Set QoS policy", "设置 QoS 策略"},
      {"delete-qos-policy", "Delete QoS policy", "删除 QoS 策略"},
      {"list-resource-tags", "List resource tags on Data Plane", "列出数据面资源标签"},
      {"set-resource-tag", "Set resource tag on Data Plane", "在数据面设置资源标签"},
      {"delete-resource-tag", "Delete resource tag on Data Plane", "在数据面删除资源标签"},
  };
  return actions;
}

namespace {

// The table functions are named here and not called, so this array is a compile-time constant and
// builds no vectors. Each table comes into being when its function is first called, which makes
// the groups usable from other static initialisers without depending on their order. The second
// string must be the exact prefix of the group's commands, with no trailing space, because
// find_advanced_action adds the space itself. The rows function comes before the actions function
// in each entry.
constexpr AdvancedGroup kGroups[] = {
    {"data-process", "jov-zib data-process", "Data processing APIs", "数据处理 API",
     data_process_rows, data_process_actions},
    {"object-set", "jov-zib object-set", "Object set APIs", "对象集 API", object_set_rows,
     object_set_actions},
    {"accelerator", "jov-zib accelerator", "Accelerator control-plane APIs",
     "Accelerator 控制面 API", accelerator_rows, accelerator_actions},
    {"mrap", "jov-zib mrap", "Multi-region access point APIs", "多地域接入点 API", mrap_rows,
     mrap_actions},
    {"ap", "jov-zib ap", "Access point APIs", "接入点 API", ap_rows, ap_actions},
    {"cap", "jov-zib cap", "Converged access point APIs", "融合接入点 API", cap_rows,
     cap_actions},
    {"dataset", "jov-zib dataset", "Intelligent retrieval dataset APIs", "智能检索数据集 API",
     dataset_rows, dataset_actions},
    {"control", "jov-zib control", "Control-plane APIs", "控制面 API", control_rows,
     control_actions},
};

}  // namespace

// The span views the constant array itself and owns nothing. Its elements live as long as the
// program, so callers may keep the span or pointers to groups, and they see the groups in the
// order of the array.
std::span<const AdvancedGroup> advanced_groups() { return kGroups; }

// Returns the group whose short name is exactly the given text, or null, so the caller has to test
// the result before using it. The comparison is case-sensitive and takes no prefix: "ap" finds the
// access point group, while "AP", "jov-zib ap" and an empty text find none.
const AdvancedGroup* find_advanced_group(std::string_view name) {
  // The loop variable has to be a reference. The function returns its address, and a copy made for
  // each step would be gone once the function ends.
  for (const AdvancedGroup& group : kGroups) {
    if (group.name == name) return &group;
  }
  return nullptr;
}

// Finds the row of one action within a group, or null if the group has no such action. The caller
// passes the bare word, as the action tables hold it, and the result points into the group's
// static table, so it must not be freed. The search is linear, which is enough for tables of at
// most 35 rows. If two rows had the same command, the first would win and the second could never
// be reached.
const AdvancedAction* find_advanced_action(const AdvancedGroup& group, std::string_view action) {
  // Rows store the full command, so the key is rebuilt from the label: "jov-zib accelerator" and
  // "create" give "jov-zib accelerator create". Passing a full command as the action would double
  // the prefix and match nothing, and an empty action leaves a trailing space that no row has.
  // Both parts are turned into strings first because a string view cannot be joined with the +
  // operator in this way.
  const std::string command = std::string(group.label) + " " + std::string(action);
  // The call to specs() builds the group's table if this is its first use. It gives a reference to
  // that static vector, so the row whose address is returned below outlives the loop.
  for (const AdvancedAction& row : group.specs()) {
    if (row.command == command) return &row;
  }
  // Null is the ordinary answer for an unknown word and also for a word that belongs to another
  // group, such as get-routes asked of the ap group. No other group is tried.
  return nullptr;
}

}  // namespace zib::jovzib::advanced
