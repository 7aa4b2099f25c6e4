// The core groups `bucket`, `multipart` and `turbo`.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/object_options.hpp"
#include "zib/src/cli/low_level/row_naming.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr const char* kTrafficHelp = "Traffic limit in bps";
constexpr const char* kTrafficHelpZh = "流量限制（bps）";

// The `bucket` group's own target pair: a positional URI or `--bucket`,
// never both.
std::vector<OptionRow> bucket_pair() {
  std::vector<OptionRow> pair = bucket_target_options();
  pair[0].id = "uri";
  pair[0].conflicts = {"bucket_name"};
  pair[1].id = "bucket_name";
  return pair;
}

ActionRow bucket_action(std::string name, std::string about, std::string about_zh,
                        std::vector<OptionRow> options) {
  std::string record = "Bucket" + camel_case(name) + "Args";
  return ActionRow{std::move(name), std::move(about), std::move(about_zh), std::move(record),
                   std::move(options)};
}

std::vector<OptionRow> bucket_create_options() {
  OptionRow storage_class = text_option(
      "storage_class",
      "Storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, "
      "ARCHIVE, DEEP_COLD_ARCHIVE",
      "存储类型。可选值：STANDARD、IA、ARCHIVE_FR、INTELLIGENT_TIERING、COLD_ARCHIVE、ARCHIVE、"
      "DEEP_COLD_ARCHIVE");
  storage_class.default_value = "STANDARD";
  return join_options({
      bucket_pair(),
      {text_option("region", "Region override for this request", "本次请求的区域覆盖"),
       std::move(storage_class),
       text_option("bucket_type", "Bucket type header (x-zib-bucket-type; allowed: fns, hns)",
                   "Bucket 类型请求头（x-zib-bucket-type；可选值：fns、hns）"),
       text_option("project_name", "Project name header (x-zib-project-name)",
                   "项目名称请求头（x-zib-project-name）"),
       flag_option("bucket_object_lock_enabled",
                   "Enable bucket object lock (x-zib-bucket-object-lock-enabled=true)",
                   "启用 Bucket 对象锁（x-zib-bucket-object-lock-enabled=true）"),
       text_option("acl",
                   "Bucket ACL (x-zib-acl). Allowed: private, public-read, public-read-write, "
                   "authenticated-read, bucket-owner-read, bucket-owner-full-control",
                   "Bucket ACL（x-zib-acl）。可选值：private、public-read、public-read-write、"
                   "authenticated-read、bucket-owner-read、bucket-owner-full-control"),
       text_option("grant_full_control", "Grant full control (x-zib-grant-full-control)",
                   "授予完全控制权限（x-zib-grant-full-control）"),
       text_option("grant_read", "Grant read (x-zib-grant-read)",
                   "授予读取权限（x-zib-grant-read）"),
       text_option("grant_read_non_list", "Grant read without list (x-zib-grant-read-non-list)",
                   "授予无列举能力的读取权限（x-zib-grant-read-non-list）"),
       text_option("grant_read_acp", "Grant read ACP (x-zib-grant-read-acp)",
                   "授予读取 ACP 权限（x-zib-grant-read-acp）"),
       text_option("grant_write", "Grant write (x-zib-grant-write)",
                   "授予写入权限（x-zib-grant-write）"),
       text_option("grant_write_acp", "Grant write ACP (x-zib-grant-write-acp)",
                   "授予写入 ACP 权限（x-zib-grant-write-acp）"),
       text_option("az_redundancy",
                   "AZ redundancy (x-zib-az-redundancy). Allowed: single-az, multi-az",
                   "AZ 冗余类型（x-zib-az-redundancy）。可选值：single-az、multi-az"),
       text_option("tagging", "Object tags (x-zib-tagging; key1=value1&key2=value2)",
                   "对象 tag（x-zib-tagging；key1=value1&key2=value2）")},
  });
}

std::vector<OptionRow> bucket_delete_options() {
  OptionRow destroy = flag_option("destroy", "Destroy bucket permanently (?destroy)",
                                  "永久销毁 Bucket（?destroy）");
  destroy.conflicts = {"force"};
  return join_options({bucket_pair(),
                       {flag_option("force", "Force delete bucket contents first (?force)",
                                    "先强制删除 Bucket 内容（?force）"),
                        std::move(destroy)}});
}

OptionRow upload_id() { return required_text_option("upload_id", "Upload ID", "上传 ID"); }
OptionRow part_number() {
  OptionRow row = unsigned_option("part_number", kU32Max, "Part number", "分片编号");
  row.required = true;
  return row;
}
OptionRow traffic_limit() {
  return unsigned_option("traffic_limit", kU64Max, kTrafficHelp, kTrafficHelpZh);
}
OptionRow from_modular() {
  return text_option("from_modular", "From modular marker (X-From-Modular)",
                     "来源模块标记（X-From-Modular）");
}
OptionRow fetch_from_kv() {
  return flag_option("fetch_from_kv", "Fetch from KV (fetch-from-kv)",
                     "从 KV 拉取（fetch-from-kv）");
}
OptionRow etag_pattern() {
  return text_option("etag_pattern", "ETag pattern hint", "ETag 模式提示");
}
OptionRow if_unmodified_since() {
  return text_option("if_unmodified_since", "Unmodified-since condition", "未修改时间条件");
}
OptionRow if_none_match() {
  return text_option("if_none_match", "If-None-Match condition", "If-None-Match 条件");
}
OptionRow if_match() { return text_option("if_match", "If-Match condition", "If-Match 条件"); }
OptionRow crc64() { return text_option("hash_crc64ecma", "CRC64 checksum", "CRC64 校验值"); }
OptionRow plain_md5() {
  return text_option("content_md5", "Content-MD5 header", "Content-MD5 请求头");
}
OptionRow guard_object() {
  return text_option("if_match_guard_object", "Guard object match condition", "对象匹配保护条件");
}
OptionRow turbo_token() { return text_option("turbo_token", "Turbo token", "Turbo token"); }

std::vector<OptionRow> multipart_create_options() {
  return join_options({
      object_target_options(),
      {flag_option("forbid_overwrite", "Forbid overwrite existing object", "禁止覆盖已存在对象"),
       etag_pattern()},
      acl_grant_options(),
      {text_option("persistent_headers", "Persistent headers list", "持久化请求头列表"),
       text_option("object_lock_mode", "Object lock mode", "对象锁定模式"),
       text_option("object_lock_retain_until_date", "Object lock retain-until date",
                   "对象锁定保留截止日期"),
       if_unmodified_since(), if_none_match(), if_match(),
       text_option("tagging", "Object tags (x-tagging; key1=value1&key2=value2)",
                   "对象 tag（x-tagging；key1=value1&key2=value2）"),
       text_option("replicated_from", "Replicated-from (x-replicated-from)",
                   "复制来源（x-replicated-from）"),
       text_option("crr_source_version_id", "CRR source versionId (x-crr-source-versionId)",
                   "CRR 源 versionId（x-crr-source-versionId）"),
       text_option("crr_source_last_modify_time",
                   "CRR source last modify time (x-crr-source-last-modify-time)",
                   "CRR 源最后修改时间（x-crr-source-last-modify-time）"),
       text_option("crr_source_timestamp_nsec",
                   "CRR source timestamp nsec (x-crr-source-timestamp-nsec)",
                   "CRR 源时间戳纳秒（x-crr-source-timestamp-nsec）"),
       text_option("crr_source_bucket_version_status",
                   "CRR source bucket version status (x-crr-source-bucket-version-status)",
                   "CRR 源 Bucket 版本状态（x-crr-source-bucket-version-status）"),
       text_option("crr_source_upload_id", "CRR source uploadId (x-crr-source-uploadId)",
                   "CRR 源 uploadId（x-crr-source-uploadId）"),
       from_modular()},
  });
}

std::vector<OptionRow> multipart_upload_options() {
  return join_options({
      object_target_options(),
      {upload_id(), part_number(), required_text_option("body", "Part body source", "分片正文来源"),
       plain_md5(),
       text_option("content_sha256", "x-content-sha256 header", "x-content-sha256 请求头"), crc64(),
       unsigned_option("decoded_content_length", kU64Max, "Decoded content length",
                       "解码后的内容长度"),
       traffic_limit()},
  });
}

std::vector<OptionRow> multipart_complete_options() {
  return join_options({
      object_target_options(),
      {upload_id(), required_text_option("parts", "Completed parts JSON", "已完成分片的 JSON"),
       flag_option("complete_all", "Complete all parts server-side", "在服务端合并所有分片"),
       if_unmodified_since(), if_none_match(), if_match(),
       text_option("server_side_encryption",
                   "Server-side encryption algorithm (x-server-side-encryption)",
                   "服务端加密算法（x-server-side-encryption）"),
       from_modular()},
  });
}

std::vector<OptionRow> multipart_abort_options() {
  return join_options({
      object_target_options(),
      {upload_id(),
       flag_option("force", "Confirm destructive abort before execution",
                   "执行前确认破坏性的中止操作"),
       from_modular()},
  });
}

std::vector<OptionRow> multipart_copy_options() {
  return join_options({
      object_target_options(),
      {upload_id(), part_number(),
       required_text_option("copy_source", "Copy source (for example /src-bucket/src-key)",
                            "复制源（例如 /src-bucket/src-key）"),
       text_option("copy_source_range", "Source byte range", "源字节范围"),
       unsigned_option("copy_source_part_number", kU32Max, "Source part number", "源分片编号"),
       text_option("copy_source_if_modified_since", "Source modified-since condition",
                   "源已修改时间条件"),
       text_option("copy_source_if_unmodified_since", "Source unmodified-since condition",
                   "源未修改时间条件"),
       etag_pattern(), traffic_limit()},
  });
}

std::vector<OptionRow> multipart_list_parts_options() {
  return join_options({
      object_target_options(),
      {upload_id(),
       unsigned_option("part_number_marker", kU32Max, "Part number marker", "分片编号标记"),
       unsigned_option("max_parts", kU32Max, "Maximum parts per response", "单次响应最大分片数"),
       fetch_from_kv()},
  });
}

std::vector<OptionRow> multipart_list_options() {
  return join_options({
      bucket_target_options(),
      {text_option("prefix", "Prefix filter", "前缀过滤器"),
       text_option("delimiter", "Delimiter", "分隔符"),
       text_option("key_marker", "Key marker", "Key 标记"),
       text_option("upload_id_marker", "Upload ID marker", "上传 ID 标记"),
       unsigned_option("max_uploads", kU32Max, "Maximum uploads per response",
                       "单次响应最大上传任务数"),
       text_option("encoding_type", "Encoding type", "编码类型"), fetch_from_kv()},
  });
}

std::vector<OptionRow> turbo_open_options() {
  OptionRow mode = unsigned_option("mode", 1, "Open mode query value (0=create open, 1=write open)",
                                   "打开模式查询值（0=创建打开，1=写入打开）");
  mode.default_value = "0";
  return join_options({
      object_target_options(),
      {text_option("content_type", "Content type", "内容类型"), plain_md5(), crc64(),
       traffic_limit(), guard_object(), std::move(mode)},
      acl_grant_options(),
  });
}

std::vector<OptionRow> turbo_append_options() {
  std::vector<OptionRow> target = object_target_options();
  target[0].help = "Object path (zib://bucket/key)";
  target[0].help_zh = "对象路径（zib://bucket/key）";
  return join_options({
      std::move(target),
      {required_text_option("body", "Data to append (file path or inline)",
                            "要追加的数据（文件路径或内联数据）"),
       turbo_token(), plain_md5(), crc64(), traffic_limit(), guard_object()},
      acl_grant_options(),
  });
}

std::vector<OptionRow> turbo_list_options() {
  return join_options({
      bucket_target_options(),
      {text_option("key", "Object key", "对象 key"),
       text_option("marker", "Marker for pagination", "分页标记"),
       unsigned_option("max_keys", kU32Max, "Maximum keys per response", "单次响应最大 key 数"),
       text_option("prefix", "Prefix filter", "前缀过滤器"),
       text_option("encoding_type", "Encoding type", "编码类型")},
  });
}

std::vector<OptionRow> turbo_close_options() {
  return join_options({
      object_target_options(),
      {traffic_limit(), guard_object(), turbo_token()},
      acl_grant_options(),
  });
}

}  // namespace

GroupRow bucket_group_row() {
  return make_group(
      "bucket", "Bucket core APIs", "Bucket 核心 API", LowLevelFamily::Bucket,
      {
          bucket_action("create", "Create a new bucket", "创建新 Bucket", bucket_create_options()),
          bucket_action("head", "Get bucket metadata (HeadBucket)",
                        "获取 Bucket 元数据（HeadBucket）", bucket_pair()),
          bucket_action("delete", "Delete a bucket", "删除 Bucket", bucket_delete_options()),
          bucket_action("list", "List all buckets", "列出所有 Bucket",
                        {text_option("project_name", "Filter by project name", "按项目名称过滤"),
                         text_option("bucket_type",
                                     "Filter by bucket type (x-zib-bucket-type; allowed: fns, hns)",
                                     "按 Bucket 类型过滤（x-zib-bucket-type；可选值：fns、hns）")}),
          bucket_action("stat", "Get bucket statistics", "获取 Bucket 统计信息", bucket_pair()),
          bucket_action("info", "Get bucket detailed information", "获取 Bucket 详细信息",
                        bucket_pair()),
          bucket_action("location", "Get bucket location", "获取 Bucket 所在区域", bucket_pair()),
      },
      "Examples:\n"
      "  jov-zib-cli bucket create --bucket mybucket --region cn-beijing\n"
      "  jov-zib-cli bucket list\n"
      "  jov-zib-cli bucket head --bucket mybucket\n"
      "  jov-zib-cli bucket delete --bucket mybucket");
}

GroupRow multipart_group_row() {
  return make_group(
      "multipart", "Multipart upload core APIs", "分片上传核心 API", LowLevelFamily::Multipart,
      {
          {"create", "Create a multipart upload", "创建分片上传", "MultipartCreateArgs",
           multipart_create_options()},
          {"upload", "Upload a part", "上传分片", "MultipartUploadArgs",
           multipart_upload_options()},
          {"complete", "Complete a multipart upload", "完成分片上传", "MultipartCompleteArgs",
           multipart_complete_options()},
          {"abort", "Abort a multipart upload", "中止分片上传", "MultipartAbortArgs",
           multipart_abort_options()},
          {"copy", "Upload a part by copy", "通过复制上传分片", "MultipartCopyArgs",
           multipart_copy_options()},
          {"list-parts", "List uploaded parts", "列出已上传的分片", "MultipartListPartsArgs",
           multipart_list_parts_options()},
          {"list", "List multipart uploads", "列出分片上传", "MultipartListArgs",
           multipart_list_options()},
      },
      "Examples:\n"
      "  jov-zib-cli multipart create --bucket mybucket --key bigfile.bin\n"
      "  jov-zib-cli multipart upload --bucket mybucket --key bigfile.bin --upload-id xxx "
      "--part-number 1 --body file://part1\n"
      "  jov-zib-cli multipart complete --bucket mybucket --key bigfile.bin --upload-id xxx "
      "--parts '[{\"PartNumber\":1,\"ETag\":\"etag\"}]' --complete-all\n"
      "  jov-zib-cli multipart list --bucket mybucket\n"
      "  jov-zib-cli multipart abort --bucket mybucket --key bigfile.bin --upload-id xxx --force");
}

GroupRow turbo_group_row() {
  return make_group(
      "turbo", "Turbo core APIs", "Turbo 核心 API", LowLevelFamily::Turbo,
      {
          {"open", "Open a turbo channel for an object", "为对象打开 Turbo 通道", "TurboOpenArgs",
           turbo_open_options()},
          {"append", "Append data to a turbo object", "向 Turbo 对象追加数据", "TurboAppendArgs",
           turbo_append_options()},
          {"list", "List turbo sessions", "列出 Turbo 会话", "TurboListArgs", turbo_list_options()},
          {"close", "Close a turbo channel", "关闭 Turbo 通道", "TurboCloseArgs",
           turbo_close_options()},
      },
      "Examples:\n"
      "  jov-zib-cli turbo open --bucket mybucket --key file.bin\n"
      "  jov-zib-cli turbo append --bucket mybucket --key file.bin --body file://part1 "
      "--turbo-token xxx\n"
      "  jov-zib-cli turbo list --bucket mybucket\n"
      "  jov-zib-cli turbo close --bucket mybucket --key file.bin --turbo-token xxx");
}

}  // namespace zib::jovzib::cli
