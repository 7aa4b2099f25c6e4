// The `object` group and its 32 actions, in help order. Option help texts
// are English in the rows; their Chinese forms come from one pair table.

#include <map>
#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/object_options.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr const char* kUriHelp = "Object path (zib://bucket/key or --bucket + --key)";
constexpr const char* kUriHelpZh = "对象路径（zib://bucket/key 或 --bucket + --key）";

// The Chinese help of the object options, by English text.
const std::map<std::string, std::string>& object_help_zh() {
  static const std::map<std::string, std::string> pairs = {
      {"File to upload (or - for stdin)", "要上传的文件（或使用 - 表示标准输入）"},
      {"Content type", "内容类型"},
      {"Storage class for jov-zib uploads; QavrZIB zib object upload does not support "
       "creation-time override",
       "jov-zib 上传使用的存储类型；QavrZIB zib object upload 不支持创建时覆盖"},
      {"Custom metadata (key1=val1&key2=val2)", "自定义元数据（key1=val1&key2=val2）"},
      {"Net speed test marker header (X-Zib-Net-Speed-Test)",
       "网络测速标记请求头（X-Zib-Net-Speed-Test）"},
      {"ACL value (x-zib-acl)", "ACL 值（x-zib-acl）"},
      {"Grant full control", "授予完全控制权限"},
      {"Grant read", "授予读取权限"},
      {"Grant read without list", "授予无列举能力的读取权限"},
      {"Grant read ACP", "授予读取 ACP 权限"},
      {"Grant write", "授予写入权限"},
      {"Grant write ACP", "授予写入 ACP 权限"},
      {"Object tagging (key1=value1&key2=value2)", "对象 tag（key1=value1&key2=value2）"},
      {"Object lock mode (x-object-lock-mode)", "对象锁模式（x-object-lock-mode）"},
      {"Object lock retain until date (x-object-lock-retain-until-date)",
       "对象锁保留截止日期（x-object-lock-retain-until-date）"},
      {"Prevent overwrite if object exists (if-none-match: *)",
       "对象存在时禁止覆盖（if-none-match: *）"},
      {"Forbid overwrite (x-zib-forbid-overwrite)", "禁止覆盖（x-zib-forbid-overwrite）"},
      {"Content-MD5 for integrity check", "用于完整性校验的 Content-MD5"},
      {"Traffic limit in bps (x-traffic-limit)", "流量限制（bps，x-traffic-limit）"},
      {"Persistent custom response headers (x-persistent-headers)",
       "持久化自定义响应头（x-persistent-headers）"},
      {"ETag pattern hint (x-etag-pattern)", "ETag 模式提示（x-etag-pattern）"},
      {"Object path (zib://bucket/key or --bucket + --key)",
       "对象路径（zib://bucket/key 或 --bucket + --key）"},
      {"Bucket name", "Bucket 名称"},
      {"Object key", "对象 key"},
      {"Output file (or - for stdout)", "输出文件（或使用 - 表示标准输出）"},
      {"Version ID", "版本 ID"},
      {"Range header (bytes=start-end)", "Range 请求头（bytes=start-end）"},
      {"If-Modified-Since header", "If-Modified-Since 请求头"},
      {"If-Unmodified-Since header", "If-Unmodified-Since 请求头"},
      {"If-Match (ETag condition)", "If-Match（ETag 条件）"},
      {"If-None-Match (ETag condition)", "If-None-Match（ETag 条件）"},
      {"Override response Content-Type", "覆盖响应 Content-Type"},
      {"Override response Content-Disposition", "覆盖响应 Content-Disposition"},
      {"Override response Cache-Control", "覆盖响应 Cache-Control"},
      {"Override response Expires", "覆盖响应 Expires"},
      {"Read specific part number of multipart upload", "读取分片上传的指定分片编号"},
      {"X-Replicated-From header", "X-Replicated-From 请求头"},
      {"X-From-Modular header", "X-From-Modular 请求头"},
      {"File to upload", "要上传的文件"},
      {"Storage class", "存储类型"},
      {"Source (zib://src-bucket/src-key)", "源（zib://src-bucket/src-key）"},
      {"Destination (zib://dst-bucket/dst-key)", "目标（zib://dst-bucket/dst-key）"},
      {"Source byte range", "源字节范围"},
      {"Source modified-since condition", "源 modified-since 条件"},
      {"Source unmodified-since condition", "源 unmodified-since 条件"},
      {"ETag pattern hint", "ETag 模式提示"},
      {"Metadata directive", "元数据指令"},
      {"Tagging directive", "Tag 指令"},
      {"Unique tag (x-unique-tag)", "唯一 tag（x-unique-tag）"},
      {"Copy source last modified (x-zib-copy-source-last-modified)",
       "复制源最后修改时间（x-zib-copy-source-last-modified）"},
      {"Fingerprint (x-finger-print)", "指纹（x-finger-print）"},
      {"Internal metadata directive (x-internal-metadata-directive)",
       "内部元数据指令（x-internal-metadata-directive）"},
      {"CRR source timestamp nsec (x-crr-source-timestamp-nsec)",
       "CRR 源时间戳纳秒值（x-crr-source-timestamp-nsec）"},
      {"CRR proxy (x-crr-proxy)", "CRR 代理（x-crr-proxy）"},
      {"CRR source bucket version status (x-crr-source-bucket-version-status)",
       "CRR 源 Bucket 版本状态（x-crr-source-bucket-version-status）"},
      {"Traffic limit (x-traffic-limit)", "流量限制（x-traffic-limit）"},
      {"Object lock retain-until date (x-object-lock-retain-until-date)",
       "对象锁保留截止日期（x-object-lock-retain-until-date）"},
      {"If-None-Match", "If-None-Match 条件"},
      {"If-Match", "If-Match 条件"},
      {"Persistent headers list (x-persistent-headers)",
       "持久化请求头列表（x-persistent-headers）"},
      {"Body source (file path or inline data)", "正文来源（文件路径或内联数据）"},
      {"Append offset", "追加偏移量"},
      {"Append last time", "上次追加时间"},
      {"Content-Type header", "Content-Type 请求头"},
      {"Content-MD5 header", "Content-MD5 请求头"},
      {"x-content-sha256 header", "x-content-sha256 请求头"},
      {"x-decoded-content-length header", "x-decoded-content-length 请求头"},
      {"Object lock mode", "对象锁模式"},
      {"Object lock retain-until date", "对象锁保留截止日期"},
      {"ACL value", "ACL 值"},
      {"Persistent headers list", "持久化请求头列表"},
      {"Traffic limit", "流量限制"},
      {"If-None-Match header", "If-None-Match 请求头"},
      {"If-Match header", "If-Match 请求头"},
      {"File or data to write", "要写入的文件或数据"},
      {"Offset to write at", "写入偏移量"},
      {"Source URL to fetch from", "要拉取的源 URL"},
      {"Traffic limit in bps", "流量限制（bps）"},
      {"Unmodified-since condition", "unmodified-since 条件"},
      {"If-None-Match condition", "If-None-Match 条件"},
      {"If-Match condition", "If-Match 条件"},
      {"Grant read permission", "授予读取权限"},
      {"Grant read without list permission", "授予无列举能力的读取权限"},
      {"Grant read ACP permission", "授予读取 ACP 权限"},
      {"Grant write permission", "授予写入权限"},
      {"Grant write ACP permission", "授予写入 ACP 权限"},
      {"Confirm destructive delete before execution", "执行前确认破坏性的删除操作"},
      {"X-If-Match-Expires header", "X-If-Match-Expires 请求头"},
      {"Last-Modified header", "Last-Modified 请求头"},
      {"X-If-Match-CreateTime header", "X-If-Match-CreateTime 请求头"},
      {"X-If-Match-Tags header", "X-If-Match-Tags 请求头"},
      {"X-If-Match-AccessTime header", "X-If-Match-AccessTime 请求头"},
      {"x-lifecycle-directly-delete-versions header",
       "x-lifecycle-directly-delete-versions 请求头"},
      {"x-if-match-inode-id header", "x-if-match-inode-id 请求头"},
      {"x-parent-inode-id header", "x-parent-inode-id 请求头"},
      {"x-only-put-delete-marker header", "x-only-put-delete-marker 请求头"},
      {"X-Inner-Properties-TimeStamp header", "X-Inner-Properties-TimeStamp 请求头"},
      {"X-Inner-Properties-TimeStampNsec header", "X-Inner-Properties-TimeStampNsec 请求头"},
      {"Source object key to link to", "要链接到的源对象 key"},
      {"Object tags (key1=value1&key2=value2)", "对象 tag（key1=value1&key2=value2）"},
      {"Object list URI (zib://bucket or zib://bucket/prefix/)",
       "对象列举 URI（zib://bucket 或 zib://bucket/prefix/）"},
      {"Object prefix", "对象前缀"},
      {"Delimiter", "分隔符"},
      {"Maximum keys per response", "单次响应最大 key 数"},
      {"Continuation token", "续传 token"},
  };
  return pairs;
}

OptionRow t(const char* id, const char* help) { return text_option(id, help); }
OptionRow req(const char* id, const char* help) { return required_text_option(id, help); }
OptionRow f(const char* id, const char* help) { return flag_option(id, help); }
OptionRow u64(const char* id, const char* help) { return unsigned_option(id, kU64Max, help); }
OptionRow u32(const char* id, const char* help) { return unsigned_option(id, kU32Max, help); }

std::vector<OptionRow> target_then(std::vector<OptionRow> own) {
  return join_options({object_target_options(), std::move(own)});
}
std::vector<OptionRow> bucket_then(std::vector<OptionRow> own) {
  return join_options({bucket_target_options(), std::move(own)});
}

// The seven ACL options with the short grant texts ("Grant read").
std::vector<OptionRow> short_grants(const char* acl_help) {
  return {t("acl", acl_help),
          t("grant_full_control", "Grant full control"),
          t("grant_read", "Grant read"),
          t("grant_read_non_list", "Grant read without list"),
          t("grant_read_acp", "Grant read ACP"),
          t("grant_write", "Grant write"),
          t("grant_write_acp", "Grant write ACP")};
}

std::vector<OptionRow> upload() {
  return join_options({
      target_then({t("body", "File to upload (or - for stdin)"), t("content_type", "Content type"),
                   t("storage_class",
                     "Storage class for jov-zib uploads; QavrZIB zib object upload does not "
                     "support creation-time override"),
                   t("meta", "Custom metadata (key1=val1&key2=val2)"),
                   t("net_speed_test", "Net speed test marker header (X-Zib-Net-Speed-Test)")}),
      short_grants("ACL value (x-zib-acl)"),
      {t("tagging", "Object tagging (key1=value1&key2=value2)"),
       t("object_lock_mode", "Object lock mode (x-object-lock-mode)"),
       t("object_lock_retain_until_date",
         "Object lock retain until date (x-object-lock-retain-until-date)"),
       t("if_none_match", "Prevent overwrite if object exists (if-none-match: *)"),
       f("forbid_overwrite", "Forbid overwrite (x-zib-forbid-overwrite)"),
       t("content_md5", "Content-MD5 for integrity check"),
       u64("traffic_limit", "Traffic limit in bps (x-traffic-limit)"),
       t("persistent_headers", "Persistent custom response headers (x-persistent-headers)"),
       t("etag_pattern", "ETag pattern hint (x-etag-pattern)")},
  });
}

std::vector<OptionRow> download() {
  return target_then({
      t("body", "Output file (or - for stdout)"),
      t("version_id", "Version ID"),
      t("range", "Range header (bytes=start-end)"),
      t("if_modified_since", "If-Modified-Since header"),
      t("if_unmodified_since", "If-Unmodified-Since header"),
      t("if_match", "If-Match (ETag condition)"),
      t("if_none_match", "If-None-Match (ETag condition)"),
      u64("traffic_limit", "Traffic limit in bps (x-traffic-limit)"),
      t("response_content_type", "Override response Content-Type"),
      t("response_content_disposition", "Override response Content-Disposition"),
      t("response_cache_control", "Override response Cache-Control"),
      t("response_expires", "Override response Expires"),
      u32("part_number", "Read specific part number of multipart upload"),
      t("replicated_from", "X-Replicated-From header"),
      t("from_modular", "X-From-Modular header"),
  });
}

std::vector<OptionRow> form_upload() {
  return target_then({t("body", "File to upload"), t("content_type", "Content type"),
                      t("storage_class", "Storage class"),
                      t("meta", "Custom metadata (key1=val1&key2=val2)")});
}

std::vector<OptionRow> copy() {
  OptionRow source = positional_option("source", "SOURCE", "Source (zib://src-bucket/src-key)");
  source.required = true;
  OptionRow destination =
      positional_option("destination", "DESTINATION", "Destination (zib://dst-bucket/dst-key)");
  destination.required = true;
  return join_options({
      {std::move(source),
       std::move(destination),
       t("range", "Source byte range"),
       t("copy_source_if_modified_since", "Source modified-since condition"),
       t("copy_source_if_unmodified_since", "Source unmodified-since condition"),
       t("etag_pattern", "ETag pattern hint"),
       t("metadata_directive", "Metadata directive"),
       t("tagging_directive", "Tagging directive"),
       t("unique_tag", "Unique tag (x-unique-tag)"),
       t("copy_source_last_modified",
         "Copy source last modified (x-zib-copy-source-last-modified)"),
       t("data_id", "Data ID (x-data-id)"),
       t("finger_print", "Fingerprint (x-finger-print)"),
       t("internal_metadata_directive",
         "Internal metadata directive (x-internal-metadata-directive)"),
       t("crr_source_timestamp_nsec", "CRR source timestamp nsec (x-crr-source-timestamp-nsec)"),
       t("crr_proxy", "CRR proxy (x-crr-proxy)"),
       t("crr_source_bucket_version_status",
         "CRR source bucket version status (x-crr-source-bucket-version-status)"),
       u64("traffic_limit", "Traffic limit (x-traffic-limit)"),
       t("object_lock_mode", "Object lock mode (x-object-lock-mode)"),
       t("object_lock_retain_until_date",
         "Object lock retain-until date (x-object-lock-retain-until-date)"),
       t("if_unmodified_since", "If-Unmodified-Since (x-if-unmodified-since)"),
       t("if_none_match", "If-None-Match"),
       t("if_match", "If-Match"),
       t("persistent_headers", "Persistent headers list (x-persistent-headers)"),
       t("tagging", "Tagging (x-tagging; key1=value1&key2=value2)")},
      short_grants("ACL value (x-zib-acl)"),
  });
}

std::vector<OptionRow> del() {
  return target_then({
      t("version_id", "Version ID"),
      f("force", "Confirm destructive delete before execution"),
      t("from_modular", "X-From-Modular header"),
      t("if_match_expires", "X-If-Match-Expires header"),
      t("last_modified", "Last-Modified header"),
      t("if_match_create_time", "X-If-Match-CreateTime header"),
      t("if_match", "If-Match header"),
      t("if_match_tags", "X-If-Match-Tags header"),
      t("if_match_access_time", "X-If-Match-AccessTime header"),
      f("lifecycle_directly_delete_versions", "x-lifecycle-directly-delete-versions header"),
      t("if_match_inode_id", "x-if-match-inode-id header"),
      t("parent_inode_id", "x-parent-inode-id header"),
      f("only_put_delete_marker", "x-only-put-delete-marker header"),
      t("inner_properties_timestamp", "X-Inner-Properties-TimeStamp header"),
      t("inner_properties_timestamp_nsec", "X-Inner-Properties-TimeStampNsec header"),
  });
}

std::vector<OptionRow> batch_delete() {
  return bucket_then({req("keys", "Keys to delete (JSON array or comma-separated keys)"),
                      f("force", "Confirm destructive delete before execution"),
                      f("recursive", "Recursive delete flag (queryRecursive)"),
                      f("skip_trash", "Skip trash flag (querySkipTrash)"),
                      t("content_md5", "Content-MD5 header")});
}

std::vector<OptionRow> list() {
  OptionRow uri =
      positional_option("uri", "URI", "Object list URI (zib://bucket or zib://bucket/prefix/)");
  uri.kind = ValueKind::ObjectListUri;
  uri.conflicts = {"bucket", "prefix"};
  OptionRow bucket = t("bucket", "Bucket name");
  bucket.kind = ValueKind::BucketName;
  OptionRow max_keys = u32("max_keys", "Maximum keys per response");
  max_keys.default_value = "1000";
  return {std::move(uri),
          std::move(bucket),
          t("prefix", "Object prefix"),
          t("delimiter", "Delimiter"),
          std::move(max_keys),
          t("continuation_token", "Continuation token")};
}

std::vector<OptionRow> head() {
  return target_then({t("version_id", "Version ID"),
                      t("if_modified_since", "If-Modified-Since header"),
                      t("if_unmodified_since", "If-Unmodified-Since header"),
                      t("if_match", "If-Match (ETag condition)"),
                      t("if_none_match", "If-None-Match (ETag condition)"),
                      t("range", "Range header (bytes=start-end)"),
                      t("replicated_from", "X-Replicated-From header"),
                      t("from_modular", "X-From-Modular header")});
}

std::vector<OptionRow> versioned() { return target_then({t("version_id", "Version ID")}); }

std::vector<OptionRow> append() {
  return join_options({
      target_then({req("body", "Body source (file path or inline data)"),
                   [] {
                     OptionRow offset = u64("offset", "Append offset");
                     offset.required = true;
                     return offset;
                   }(),
                   t("append_last_time", "Append last time"), t("version_id", "Version ID"),
                   t("content_type", "Content-Type header"), t("content_md5", "Content-MD5 header"),
                   t("content_sha256", "x-content-sha256 header"),
                   u64("decoded_content_length", "x-decoded-content-length header"),
                   t("object_lock_mode", "Object lock mode"),
                   t("object_lock_retain_until_date", "Object lock retain-until date")}),
      short_grants("ACL value"),
      {t("persistent_headers", "Persistent headers list"), u64("traffic_limit", "Traffic limit"),
       t("if_none_match", "If-None-Match header"), t("if_match", "If-Match header")},
  });
}

std::vector<OptionRow> seal_append() {
  return join_options({
      target_then({u64("offset", "Append offset"), t("version_id", "Version ID")}),
      short_grants("ACL value"),
      {t("if_none_match", "If-None-Match header"), t("if_match", "If-Match header")},
  });
}

std::vector<OptionRow> modify() {
  OptionRow offset = u64("offset", "Offset to write at");
  offset.required = true;
  return target_then({req("body", "File or data to write"), std::move(offset),
                      t("version_id", "Version ID"), t("content_type", "Content-Type header"),
                      t("content_md5", "Content-MD5 header"), u64("traffic_limit", "Traffic limit"),
                      t("if_none_match", "If-None-Match header"),
                      t("if_match", "If-Match header")});
}

std::vector<OptionRow> rename() {
  OptionRow source = positional_option("source", "SOURCE", "Source object path (zib://bucket/key)");
  source.required = true;
  OptionRow destination =
      positional_option("destination", "DESTINATION",
                        "Destination object path in the same bucket (zib://bucket/key)");
  destination.required = true;
  return {std::move(source),
          std::move(destination),
          f("recursive_mkdir", "Recursive mkdir (x-recursive-mkdir)"),
          f("not_update_timestamp", "Do not update timestamp (x-not-update-timestamp)"),
          f("forbid_overwrite", "Forbid overwrite (x-forbid-overwrite)"),
          t("trace_id", "Trace ID (X-Tracer-Traceid)")};
}

std::vector<OptionRow> restore() {
  OptionRow days = u32("days", "Restore days");
  days.default_value = "1";
  return target_then(
      {std::move(days), t("version_id", "Version ID"), t("content_md5", "Content-MD5 header")});
}

std::vector<OptionRow> link() {
  return target_then(
      {req("source_key", "Source object key to link to"), t("acl", "ACL value"),
       t("grant_full_control", "Grant full control"), t("grant_read", "Grant read permission"),
       t("grant_read_non_list", "Grant read without list permission"),
       t("grant_read_acp", "Grant read ACP permission"), t("grant_write", "Grant write permission"),
       t("grant_write_acp", "Grant write ACP permission"),
       t("tagging", "Object tags (key1=value1&key2=value2)")});
}

std::vector<OptionRow> create_symlink() {
  return join_options({
      {t("bucket", "Bucket name"), t("key", "Symlink key"), req("target_key", "Target object key"),
       t("target_bucket", "Target bucket (if different)")},
      acl_grant_options(),
      {t("tagging", "Object tags (key1=value1&key2=value2)")},
  });
}

std::vector<OptionRow> fetch() {
  return bucket_then({req("key", "Object key"), req("source_url", "Source URL to fetch from"),
                      t("storage_class", "Storage class"),
                      t("meta", "Custom metadata (key1=val1&key2=val2)")});
}

std::vector<OptionRow> create_fetch_task() {
  return join_options({
      bucket_then({req("key", "Object key"), req("source_url", "Source URL to fetch from"),
                   t("etag_pattern", "ETag pattern hint"),
                   u64("traffic_limit", "Traffic limit in bps"),
                   t("if_unmodified_since", "Unmodified-since condition"),
                   t("if_none_match", "If-None-Match condition"),
                   t("if_match", "If-Match condition"), t("object_lock_mode", "Object lock mode"),
                   t("object_lock_retain_until_date", "Object lock retain-until date")}),
      acl_grant_options(),
  });
}

std::vector<OptionRow> set_retention() {
  return target_then({req("mode", "Retention mode (COMPLIANCE)"),
                      req("retain_until_date", "Retain until date (RFC3339)"),
                      t("version_id", "Version ID"), t("content_md5", "Content-MD5 header"),
                      f("force", "Force overwrite without confirmation")});
}

struct ObjectAction {
  const char* name;
  const char* record;
  const char* about;
  const char* about_zh;
  std::vector<OptionRow> options;
};

std::vector<ObjectAction> object_actions() {
  return {
      {"upload", "ObjectUploadArgs", "Upload a single object (PutObject, <=5GB)",
       "上传单个对象（PutObject，<=5GB）", upload()},
      {"download", "ObjectDownloadArgs", "Download a single object (GetObject)",
       "下载单个对象（GetObject）", download()},
      {"form-upload", "ObjectFormUploadArgs", "Upload object via form (PostObject)",
       "通过表单上传对象（PostObject）", form_upload()},
      {"copy", "ObjectCopyArgs", "Copy an object (server-side CopyObject)",
       "复制对象（服务端 CopyObject）", copy()},
      {"delete", "ObjectDeleteArgs", "Delete a single object", "删除单个对象", del()},
      {"batch-delete", "ObjectBatchDeleteArgs", "Batch delete objects (DeleteMultiObjects)",
       "批量删除对象（DeleteMultiObjects）", batch_delete()},
      {"list", "ObjectListArgs", "List objects (ListObjectsV2)", "列出对象（ListObjectsV2）",
       list()},
      {"list-versions", "ObjectListVersionsArgs", "List object versions", "列出对象版本",
       bucket_then({t("prefix", "Prefix filter")})},
      {"head", "ObjectHeadArgs", "Get object metadata (HeadObject)", "获取对象元数据（HeadObject）",
       head()},
      {"stat", "ObjectStatArgs", "Get object stat information", "获取对象 stat 信息",
       object_target_options()},
      {"set-meta", "ObjectSetMetaArgs", "Set object metadata", "设置对象元数据",
       target_then({req("meta", "Metadata (JSON or key1=val1&key2=val2)"),
                    t("version_id", "Version ID"), t("unique_tag", "Unique tag (x-unique-tag)"),
                    t("content_type", "Content-Type header")})},
      {"set-time", "ObjectSetTimeArgs", "Set object time attributes", "设置对象时间属性",
       target_then({req("time", "Timestamp (RFC3339 or Unix epoch)"),
                    t("modify_timestamp", "x-modify-timestamp header"),
                    t("modify_timestamp_ns", "x-modify-timestamp-ns header")})},
      {"set-expires", "ObjectSetExpiresArgs", "Set object expiration time", "设置对象过期时间",
       target_then({req("expires", "Expiration time (RFC3339 or Unix epoch)"),
                    t("version_id", "Version ID")})},
      {"append", "ObjectAppendArgs", "Append data to an appendable object", "向可追加对象追加数据",
       append()},
      {"seal-append", "ObjectSealAppendArgs", "Seal an appendable object (make it immutable)",
       "封存可追加对象（使其不可变）", seal_append()},
      {"modify", "ObjectModifyArgs", "Modify an object in-place", "原地修改对象", modify()},
      {"rename", "ObjectRenameArgs", "Rename an object", "重命名对象", rename()},
      {"restore", "ObjectRestoreArgs", "Restore an archived object", "恢复归档对象", restore()},
      {"status", "ObjectStatusArgs", "Get object processing status", "获取对象处理状态",
       object_target_options()},
      {"get-acl", "ObjectGetAclArgs", "Get object ACL", "获取对象 ACL", versioned()},
      {"set-acl", "ObjectSetAclArgs", "Set object ACL", "设置对象 ACL",
       target_then({req("acl",
                        "ACL value (private, public-read, public-read-write, "
                        "authenticated-read)"),
                    t("version_id", "Version ID")})},
      {"get-tagging", "ObjectGetTaggingArgs", "Get object tagging", "获取对象 tag", versioned()},
      {"set-tagging", "ObjectSetTaggingArgs", "Set object tagging", "设置对象 tag",
       target_then({req("tags", "Tags (JSON or key1=val1&key2=val2)")})},
      {"delete-tagging", "ObjectDeleteTaggingArgs", "Delete object tagging", "删除对象 tag",
       target_then({f("force", "Confirm destructive delete before execution")})},
      {"link", "ObjectLinkArgs", "Create a hard link to an object", "创建对象硬链接", link()},
      {"get-symlink", "ObjectGetSymlinkArgs", "Get symlink target", "获取符号链接目标",
       versioned()},
      {"create-symlink", "ObjectCreateSymlinkArgs", "Create a symbolic link", "创建符号链接",
       create_symlink()},
      {"get-fetch-task", "ObjectGetFetchTaskArgs", "Get async fetch task status",
       "获取异步拉取任务状态", bucket_then({t("task_id", "Task ID")})},
      {"create-fetch-task", "ObjectCreateFetchTaskArgs", "Create an async fetch task",
       "创建异步拉取任务", create_fetch_task()},
      {"fetch", "ObjectFetchArgs", "Fetch an external object synchronously", "同步拉取外部对象",
       fetch()},
      {"set-retention", "ObjectSetRetentionArgs", "Set object retention policy", "设置对象保留策略",
       set_retention()},
      {"get-retention", "ObjectGetRetentionArgs", "Get object retention policy", "获取对象保留策略",
       versioned()},
  };
}

void add_chinese_help(std::vector<OptionRow>& options) {
  const auto& pairs = object_help_zh();
  for (OptionRow& option : options) {
    if (!option.help_zh.empty()) continue;
    auto found = pairs.find(option.help);
    if (found != pairs.end()) option.help_zh = found->second;
  }
}

}  // namespace

std::vector<OptionRow> object_target_options() {
  return {positional_option("uri", "URI", kUriHelp, kUriHelpZh),
          text_option("bucket", "Bucket name", "Bucket 名称"),
          text_option("key", "Object key", "对象 key")};
}

std::vector<OptionRow> acl_grant_options() {
  return {
      text_option("acl", "ACL value", "ACL 值"),
      text_option("grant_full_control", "Grant full control", "授予完全控制权限"),
      text_option("grant_read", "Grant read permission", "授予读取权限"),
      text_option("grant_read_non_list", "Grant read without list permission",
                  "授予无列举能力的读取权限"),
      text_option("grant_read_acp", "Grant read ACP permission", "授予读取 ACP 权限"),
      text_option("grant_write", "Grant write permission", "授予写入权限"),
      text_option("grant_write_acp", "Grant write ACP permission", "授予写入 ACP 权限"),
  };
}

GroupRow object_group_row() {
  std::vector<ActionRow> actions;
  for (ObjectAction& action : object_actions()) {
    add_chinese_help(action.options);
    actions.push_back(ActionRow{action.name, action.about, action.about_zh, action.record,
                                std::move(action.options)});
  }
  return make_group(
      "object", "Object core APIs", "Object 核心 API", LowLevelFamily::Object, std::move(actions),
      "Examples:\n"
      "  jov-zib-cli object upload --bucket mybucket --key hello.txt --body file://hello.txt\n"
      "  jov-zib-cli object download --bucket mybucket --key hello.txt --body ./hello.txt\n"
      "  jov-zib-cli object head --bucket mybucket --key hello.txt\n"
      "  jov-zib-cli object delete zib://mybucket/hello.txt --force --confirm "
      "zib://mybucket/hello.txt\n"
      "  jov-zib-cli object list --bucket mybucket --prefix logs/\n"
      "  jov-zib-cli object copy zib://mybucket/src.txt zib://mybucket/dest.txt");
}

}  // namespace zib::jovzib::cli
