// The `object` group and its 32 actions, in help order.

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

// One action: its help line, the longer description of its describe record,
// and its options.
struct ObjectAction {
  const char* name;
  const char* record;
  const char* about;
  const char* description;
  std::vector<OptionRow> options;
};

std::vector<ObjectAction> object_actions() {
  return {
      {"upload", "ObjectUploadArgs", "Upload a single object (PutObject, <=5GB)",
       "Upload a single object", upload()},
      {"download", "ObjectDownloadArgs", "Download a single object (GetObject)",
       "Download a single object", download()},
      {"form-upload", "ObjectFormUploadArgs", "Upload object via form (PostObject)",
       "Upload an object with POST semantics", form_upload()},
      {"copy", "ObjectCopyArgs", "Copy an object (server-side CopyObject)",
       "Server-side object copy", copy()},
      {"delete", "ObjectDeleteArgs", "Delete a single object",
       "Delete one object or a specific version (requires --force for execution)", del()},
      {"batch-delete", "ObjectBatchDeleteArgs", "Batch delete objects (DeleteMultiObjects)",
       "Delete multiple objects in one request (requires --force for execution)", batch_delete()},
      {"list", "ObjectListArgs", "List objects (ListObjectsV2)",
       "List objects in a bucket",
       list()},
      {"list-versions", "ObjectListVersionsArgs", "List object versions",
       "List object versions",
       bucket_then({t("prefix", "Prefix filter")})},
      {"head", "ObjectHeadArgs", "Get object metadata (HeadObject)",
       "Read object headers only",
       head()},
      {"stat", "ObjectStatArgs", "Get object stat information",
       "Get object file status",
       object_target_options()},
      {"set-meta", "ObjectSetMetaArgs", "Set object metadata",
       "Set object metadata",
       target_then({req("meta", "Metadata (JSON or key1=val1&key2=val2)"),
                    t("version_id", "Version ID"), t("unique_tag", "Unique tag (x-unique-tag)"),
                    t("content_type", "Content-Type header")})},
      {"set-time", "ObjectSetTimeArgs", "Set object time attributes",
       "Set object time attributes",
       target_then({req("time", "Timestamp (RFC3339 or Unix epoch)"),
                    t("modify_timestamp", "x-modify-timestamp header"),
                    t("modify_timestamp_ns", "x-modify-timestamp-ns header")})},
      {"set-expires", "ObjectSetExpiresArgs", "Set object expiration time",
       "Set object expiration",
       target_then({req("expires", "Expiration time (RFC3339 or Unix epoch)"),
                    t("version_id", "Version ID")})},
      {"append", "ObjectAppendArgs", "Append data to an appendable object",
       "Append data to an appendable object",
       append()},
      {"seal-append", "ObjectSealAppendArgs", "Seal an appendable object (make it immutable)",
       "Seal an appendable object", seal_append()},
      {"modify", "ObjectModifyArgs", "Modify an object in-place",
       "Modify object content at an offset", modify()},
      {"rename", "ObjectRenameArgs", "Rename an object",
       "Rename an object", rename()},
      {"restore", "ObjectRestoreArgs", "Restore an archived object",
       "Restore an archived object", restore()},
      {"status", "ObjectStatusArgs", "Get object processing status",
       "Get object processing status alias",
       object_target_options()},
      {"get-acl", "ObjectGetAclArgs", "Get object ACL",
       "Get object ACL", versioned()},
      {"set-acl", "ObjectSetAclArgs", "Set object ACL",
       "Set object ACL",
       target_then({req("acl",
                        "ACL value (private, public-read, public-read-write, "
                        "authenticated-read)"),
                    t("version_id", "Version ID")})},
      {"get-tagging", "ObjectGetTaggingArgs", "Get object tagging",
       "Get object tagging", versioned()},
      {"set-tagging", "ObjectSetTaggingArgs", "Set object tagging",
       "Set object tagging",
       target_then({req("tags", "Tags (JSON or key1=val1&key2=val2)")})},
      {"delete-tagging", "ObjectDeleteTaggingArgs", "Delete object tagging",
       "Delete object tagging",
       target_then({f("force", "Confirm destructive delete before execution")})},
      {"link", "ObjectLinkArgs", "Create a hard link to an object",
       "Create a hard link-like object", link()},
      {"get-symlink", "ObjectGetSymlinkArgs", "Get symlink target",
       "Get symlink target",
       versioned()},
      {"create-symlink", "ObjectCreateSymlinkArgs", "Create a symbolic link",
       "Create a symbolic link",
       create_symlink()},
      {"get-fetch-task", "ObjectGetFetchTaskArgs", "Get async fetch task status",
       "Get fetch task details", bucket_then({t("task_id", "Task ID")})},
      {"create-fetch-task", "ObjectCreateFetchTaskArgs", "Create an async fetch task",
       "Create a fetch task", create_fetch_task()},
      {"fetch", "ObjectFetchArgs", "Fetch an external object synchronously",
       "Fetch an external object into ZIB",
       fetch()},
      {"set-retention", "ObjectSetRetentionArgs", "Set object retention policy",
       "Set object retention",
       set_retention()},
      {"get-retention", "ObjectGetRetentionArgs", "Get object retention policy",
       "Get object retention",
       versioned()},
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
  std::vector<ActionRow> actions;
  for (ObjectAction& action : object_actions()) {
    actions.push_back(ActionRow{action.name, action.about, action.record, std::move(action.options),
                                action.description});
  }
  return make_group(
      "object", "Object core APIs", LowLevelFamily::Object, std::move(actions),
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
