// The `object` group and its 32 actions, in help order, each with the
// request it sends.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/object_options.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr const char* kUriHelp = "Object path (zib://bucket/key or --bucket + --key)";

OptionRow t(const char* id, const char* help) { return text_option(id, help); }
OptionRow req(const char* id, const char* help) { return required_text_option(id, help); }
OptionRow f(const char* id, const char* help) { return flag_option(id, help); }
OptionRow u64(const char* id, const char* help) { return unsigned_option(id, kU64Max, help); }
OptionRow u32(const char* id, const char* help) { return unsigned_option(id, kU32Max, help); }

std::vector<OptionRow> target_then(std::vector<OptionRow> own) {
  return join_options({object_target_options(), std::move(own)});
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

using agent::RiskLevel;

// Each action: name, help line, record, options, the describe record's
// longer text where it reads otherwise than the help line, and the request.
std::vector<ActionRow> object_actions() {
  return {
      {"upload", "Upload a single object (PutObject, <=5GB)", "ObjectUploadArgs", upload(),
       "Upload a single object", {"PutObject", "PUT", RiskLevel::Medium}},
      {"download", "Download a single object (GetObject)", "ObjectDownloadArgs", download(),
       "Download a single object", {"GetObject", "GET", RiskLevel::Low}},
      {"form-upload", "Upload object via form (PostObject)", "ObjectFormUploadArgs", form_upload(),
       "Upload an object with POST semantics", {"PostObject", "POST", RiskLevel::Medium}},
      {"copy", "Copy an object (server-side CopyObject)", "ObjectCopyArgs", copy(),
       "Server-side object copy", {"CopyObject", "PUT", RiskLevel::Medium}},
      {"delete", "Delete a single object", "ObjectDeleteArgs", del(),
       "Delete one object or a specific version (requires --force for execution)",
       {.api = "DeleteObject", .method = "DELETE", .risk = RiskLevel::Critical, .deletes_data = true}},
      {"batch-delete", "Batch delete objects (DeleteMultiObjects)", "ObjectBatchDeleteArgs", batch_delete(),
       "Delete multiple objects in one request (requires --force for execution)",
       {.api = "DeleteObjects", .method = "POST", .risk = RiskLevel::Critical, .deletes_data = true}},
      {"list", "List objects (ListObjectsV2)", "ObjectListArgs", list(),
       "List objects in a bucket", {"ListBucket", "GET", RiskLevel::Low}},
      {"list-versions", "List object versions", "ObjectListVersionsArgs",
       bucket_then({t("prefix", "Prefix filter")}), {}, {"ListBucketVersions", "GET", RiskLevel::Low}},
      {"head", "Get object metadata (HeadObject)", "ObjectHeadArgs", head(),
       "Read object headers only", {"HeadObject", "HEAD", RiskLevel::Low}},
      {"stat", "Get object stat information", "ObjectStatArgs", object_target_options(),
       "Get object file status", {"GetFileStatus", "GET", RiskLevel::Low}},
      {"set-meta", "Set object metadata", "ObjectSetMetaArgs",
       target_then({req("meta", "Metadata (JSON or key1=val1&key2=val2)"),
                    t("version_id", "Version ID"), t("unique_tag", "Unique tag (x-unique-tag)"),
                    t("content_type", "Content-Type header")}),
       {}, {"SetObjectMeta", "POST", RiskLevel::Medium}},
      {"set-time", "Set object time attributes", "ObjectSetTimeArgs",
       target_then({req("time", "Timestamp (RFC3339 or Unix epoch)"),
                    t("modify_timestamp", "x-modify-timestamp header"),
                    t("modify_timestamp_ns", "x-modify-timestamp-ns header")}),
       {}, {"SetObjectTime", "POST", RiskLevel::Medium}},
      {"set-expires", "Set object expiration time", "ObjectSetExpiresArgs",
       target_then({req("expires", "Expiration time (RFC3339 or Unix epoch)"),
                    t("version_id", "Version ID")}),
       "Set object expiration", {"SetObjectExpires", "POST", RiskLevel::Medium}},
      {"append", "Append data to an appendable object", "ObjectAppendArgs", append(), {},
       {"AppendObject", "POST", RiskLevel::Medium}},
      {"seal-append", "Seal an appendable object (make it immutable)", "ObjectSealAppendArgs", seal_append(),
       "Seal an appendable object", {"SealAppendObject", "POST", RiskLevel::Medium}},
      {"modify", "Modify an object in-place", "ObjectModifyArgs", modify(),
       "Modify object content at an offset", {"ModifyObject", "POST", RiskLevel::Medium}},
      {"rename", "Rename an object", "ObjectRenameArgs", rename(), {}, {"RenameObject", "PUT", RiskLevel::Medium}},
      {"restore", "Restore an archived object", "ObjectRestoreArgs", restore(), {},
       {"RestoreObject", "POST", RiskLevel::Medium}},
      {"status", "Get object processing status", "ObjectStatusArgs", object_target_options(),
       "Get object processing status alias", {"GetFileStatus", "GET", RiskLevel::Low}},
      {"get-acl", "Get object ACL", "ObjectGetAclArgs", versioned(), {}, {"GetObjectAcl", "GET", RiskLevel::Low}},
      {"set-acl", "Set object ACL", "ObjectSetAclArgs",
       target_then({req("acl",
                        "ACL value (private, public-read, public-read-write, "
                        "authenticated-read)"),
                    t("version_id", "Version ID")}),
       {}, {"PutObjectAcl", "PUT", RiskLevel::Medium}},
      {"get-tagging", "Get object tagging", "ObjectGetTaggingArgs", versioned(), {},
       {"GetObjectTagging", "GET", RiskLevel::Low}},
      {"set-tagging", "Set object tagging", "ObjectSetTaggingArgs",
       target_then({req("tags", "Tags (JSON or key1=val1&key2=val2)")}), {},
       {"PutObjectTagging", "PUT", RiskLevel::Medium}},
      {"delete-tagging", "Delete object tagging", "ObjectDeleteTaggingArgs",
       target_then({f("force", "Confirm destructive delete before execution")}), {},
       {.api = "DeleteObjectTagging", .method = "DELETE", .risk = RiskLevel::Critical, .deletes_data = true}},
      {"link", "Create a hard link to an object", "ObjectLinkArgs", link(),
       "Create a hard link-like object", {"PutLink", "PUT", RiskLevel::Medium}},
      {"get-symlink", "Get symlink target", "ObjectGetSymlinkArgs", versioned(), {},
       {"GetSymlink", "GET", RiskLevel::Low}},
      {"create-symlink", "Create a symbolic link", "ObjectCreateSymlinkArgs", create_symlink(), {},
       {"PutSymlink", "PUT", RiskLevel::Medium}},
      {"get-fetch-task", "Get async fetch task status", "ObjectGetFetchTaskArgs",
       bucket_then({t("task_id", "Task ID")}), "Get fetch task details", {"GetFetchTask", "GET", RiskLevel::Low}},
      {"create-fetch-task", "Create an async fetch task", "ObjectCreateFetchTaskArgs", create_fetch_task(),
       "Create a fetch task", {"PutFetchTask", "POST", RiskLevel::Medium}},
      {"fetch", "Fetch an external object synchronously", "ObjectFetchArgs", fetch(),
       "Fetch an external object into ZIB", {"FetchObject", "POST", RiskLevel::Medium}},
      {"set-retention", "Set object retention policy", "ObjectSetRetentionArgs", set_retention(),
       "Set object retention", {"PutObjectRetention", "PUT", RiskLevel::High}},
      {"get-retention", "Get object retention policy", "ObjectGetRetentionArgs", versioned(),
       "Get object retention", {"GetObjectRetention", "GET", RiskLevel::Low}},
  };
}

}  // namespace

std::vector<OptionRow> object_target_options() {
  return {positional_option("uri", "URI", kUriHelp),
          text_option("bucket", "Bucket name"),
          text_option("key", "Object key")};
}

std::vector<OptionRow> acl_grant_options() {
  return {
      text_option("acl", "ACL value"),
      text_option("grant_full_control", "Grant full control"),
      text_option("grant_read", "Grant read permission"),
      text_option("grant_read_non_list", "Grant read without list permission"),
      text_option("grant_read_acp", "Grant read ACP permission"),
      text_option("grant_write", "Grant write permission"),
      text_option("grant_write_acp", "Grant write ACP permission"),
  };
}

GroupRow object_group_row() {
  GroupRow group = make_group(
      "object", "Object core APIs", LowLevelFamily::Object, object_actions(),
      "Examples:\n"
      "  jov-zib-cli object upload --bucket mybucket --key hello.txt --body file://hello.txt\n"
      "  jov-zib-cli object download --bucket mybucket --key hello.txt --body ./hello.txt\n"
      "  jov-zib-cli object head --bucket mybucket --key hello.txt\n"
      "  jov-zib-cli object delete zib://mybucket/hello.txt --force --confirm "
      "zib://mybucket/hello.txt\n"
      "  jov-zib-cli object list --bucket mybucket --prefix logs/\n"
      "  jov-zib-cli object copy zib://mybucket/src.txt zib://mybucket/dest.txt");
  group.listing = "Object Core APIs";
  return group;
}

}  // namespace zib::jovzib::cli
