// The core groups `bucket`, `multipart` and `turbo`, each action with the
// request it sends.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/object_options.hpp"
#include "zib/src/cli/low_level/row_naming.hpp"

namespace zib::jovzib::cli {
namespace {

// Shared by the uploading, copying and turbo actions through traffic_limit().
constexpr const char* kTrafficHelp = "Traffic limit in bps";

using agent::RiskLevel;

// The `bucket` group's own target pair: a positional URI or `--bucket`,
// never both.
std::vector<OptionRow> bucket_pair() {
  // Relies on bucket_target_options() returning the positional URI first and the `--bucket` flag
  // second. The conflict set on the first row names the id given to the second, so the two strings
  // must change together. Elsewhere BucketTarget::require() accepts both forms when they agree;
  // here the parser is told to refuse the pair.
  std::vector<OptionRow> pair = bucket_target_options();
  pair[0].id = "uri";
  pair[0].conflicts = {"bucket_name"};
  pair[1].id = "bucket_name";
  return pair;
}

// Builds a row of the bucket group with a record name made from the verb: create gives
// BucketCreateArgs. The argument order follows the row's fields apart from the record, which is
// not passed in.
ActionRow bucket_action(std::string name, std::string about, std::vector<OptionRow> options,
                        std::string description, ActionRequest request, std::string document_line = {}) {
  // Has to come before the return, where name is moved into the row.
  std::string record = "Bucket" + camel_case(name) + "Args";
  return ActionRow{std::move(name), std::move(about), std::move(record), std::move(options),
                   std::move(description), std::move(request), std::move(document_line)};
}

std::vector<OptionRow> bucket_create_options() {
  // Held in a variable because the default value is set after the row is built.
  OptionRow storage_class = text_option(
      "storage_class",
      "Storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, "
      "ARCHIVE, DEEP_COLD_ARCHIVE");
  // With the default in place, a create without `--storage-class` still has a storage class value,
  // STANDARD.
  storage_class.default_value = "STANDARD";
  // The target pair comes first, then the settings. Apart from region, the bucket type, project,
  // lock, ACL, grant, redundancy and tagging options name in their help the x-zib header they
  // stand for.
  return join_options({
      bucket_pair(),
      {text_option("region", "Region override for this request"),
       std::move(storage_class),
       text_option("bucket_type", "Bucket type header (x-zib-bucket-type; allowed: fns, hns)"),
       text_option("project_name", "Project name header (x-zib-project-name)"),
       flag_option("bucket_object_lock_enabled",
                   "Enable bucket object lock (x-zib-bucket-object-lock-enabled=true)"),
       text_option("acl",
                   "Bucket ACL (x-zib-acl). Allowed: private, public-read, public-read-write, "
                   "authenticated-read, bucket-owner-read, bucket-owner-full-control"),
       text_option("grant_full_control", "Grant full control (x-zib-grant-full-control)"),
       text_option("grant_read", "Grant read (x-zib-grant-read)"),
       text_option("grant_read_non_list", "Grant read without list (x-zib-grant-read-non-list)"),
       text_option("grant_read_acp", "Grant read ACP (x-zib-grant-read-acp)"),
       text_option("grant_write", "Grant write (x-zib-grant-write)"),
       text_option("grant_write_acp", "Grant write ACP (x-zib-grant-write-acp)"),
       text_option("az_redundancy",
                   "AZ redundancy (x-zib-az-redundancy). Allowed: single-az, multi-az"),
       text_option("tagging", "Object tags (x-zib-tagging; key1=value1&key2=value2)")},
  });
}

std::vector<OptionRow> bucket_delete_options() {
  // The two flags stand for different query items, ?force and ?destroy, and are declared as
  // conflicting. The conflict is set on the destroy row alone and refers to the other row by its
  // id, so renaming `force` means changing it here too.
  OptionRow destroy = flag_option("destroy", "Destroy bucket permanently (?destroy)");
  destroy.conflicts = {"force"};
  return join_options({bucket_pair(),
                       {flag_option("force", "Force delete bucket contents first (?force)"),
                        std::move(destroy)}});
}

// Required in every multipart action that works on an existing upload: upload, complete, abort,
// copy and list-parts. create and list do without it.
OptionRow upload_id() { return required_text_option("upload_id", "Upload ID"); }
// Used by upload and copy for the number of the part being written. unsigned_option() takes a
// bound but no required mark, so that is set afterwards.
OptionRow part_number() {
  OptionRow row = unsigned_option("part_number", kU32Max, "Part number");
  row.required = true;
  return row;
}
// The bound is the 64-bit maximum, whereas counts and part numbers in this file use the 32-bit
// one.
OptionRow traffic_limit() {
  return unsigned_option("traffic_limit", kU64Max, kTrafficHelp);
}
// Offered by create, complete and abort of a multipart upload.
OptionRow from_modular() {
  return text_option("from_modular", "From modular marker (X-From-Modular)");
}
// Offered by the two multipart listings, list-parts and list.
OptionRow fetch_from_kv() {
  return flag_option("fetch_from_kv", "Fetch from KV (fetch-from-kv)");
}
// Shared by multipart create and copy.
OptionRow etag_pattern() {
  return text_option("etag_pattern", "ETag pattern hint");
}
// This and the next two conditions are offered by both create and complete, and are built here so
// that the ids and texts match in the two actions.
OptionRow if_unmodified_since() {
  return text_option("if_unmodified_since", "Unmodified-since condition");
}
OptionRow if_none_match() {
  return text_option("if_none_match", "If-None-Match condition");
}
OptionRow if_match() { return text_option("if_match", "If-Match condition"); }
OptionRow crc64() { return text_option("hash_crc64ecma", "CRC64 checksum"); }
// Differs from the md5() helper of the bucket configuration groups: its help promises no automatic
// value.
OptionRow plain_md5() {
  return text_option("content_md5", "Content-MD5 header");
}
// Shared by turbo open, append and close.
OptionRow guard_object() {
  return text_option("if_match_guard_object", "Guard object match condition");
}
// Optional for the parser in append and close, although the help examples of both pass it.
OptionRow turbo_token() { return text_option("turbo_token", "Turbo token"); }

// join_options() strings the lists together, so the ACL grants sit between the overwrite options
// and the remaining headers. The crr and replicated options carry details of a source object, and
// each names its header in the help.
std::vector<OptionRow> multipart_create_options() {
  return join_options({
      object_target_options(),
      {flag_option("forbid_overwrite", "Forbid overwrite existing object"),
       etag_pattern()},
      acl_grant_options(),
      {text_option("persistent_headers", "Persistent headers list"),
       text_option("object_lock_mode", "Object lock mode"),
       text_option("object_lock_retain_until_date", "Object lock retain-until date"),
       if_unmodified_since(), if_none_match(), if_match(),
       text_option("tagging", "Object tags (x-tagging; key1=value1&key2=value2)"),
       text_option("replicated_from", "Replicated-from (x-replicated-from)"),
       text_option("crr_source_version_id", "CRR source versionId (x-crr-source-versionId)"),
       text_option("crr_source_last_modify_time",
                   "CRR source last modify time (x-crr-source-last-modify-time)"),
       text_option("crr_source_timestamp_nsec",
                   "CRR source timestamp nsec (x-crr-source-timestamp-nsec)"),
       text_option("crr_source_bucket_version_status",
                   "CRR source bucket version status (x-crr-source-bucket-version-status)"),
       text_option("crr_source_upload_id", "CRR source uploadId (x-crr-source-uploadId)"),
       from_modular()},
  });
}

// A part needs three things besides the object: the upload id, its number and the body. The
// checksums are optional, and the decoded length uses the 64-bit bound because it counts bytes,
// not parts.
std::vector<OptionRow> multipart_upload_options() {
  return join_options({
      object_target_options(),
      {upload_id(), part_number(), required_text_option("body", "Part body source"),
       plain_md5(),
       text_option("content_sha256", "x-content-sha256 header"), crc64(),
       unsigned_option("decoded_content_length", kU64Max, "Decoded content length"),
       traffic_limit()},
  });
}

// `parts` is a required option whether or not `--complete-all` is given, which is why the group's
// example passes both.
std::vector<OptionRow> multipart_complete_options() {
  return join_options({
      object_target_options(),
      {upload_id(), required_text_option("parts", "Completed parts JSON"),
       flag_option("complete_all", "Complete all parts server-side"),
       if_unmodified_since(), if_none_match(), if_match(),
       text_option("server_side_encryption",
                   "Server-side encryption algorithm (x-server-side-encryption)"),
       from_modular()},
  });
}

// The flag reuses the id `force` with help about aborting, since an abort discards the parts
// already uploaded.
std::vector<OptionRow> multipart_abort_options() {
  return join_options({
      object_target_options(),
      {upload_id(),
       flag_option("force", "Confirm destructive abort before execution"),
       from_modular()},
  });
}

// Takes a required copy source in place of a body. Two part numbers can appear: part_number is the
// part being written, copy_source_part_number picks a part of the source.
std::vector<OptionRow> multipart_copy_options() {
  return join_options({
      object_target_options(),
      {upload_id(), part_number(),
       required_text_option("copy_source", "Copy source (for example /src-bucket/src-key)"),
       text_option("copy_source_range", "Source byte range"),
       unsigned_option("copy_source_part_number", kU32Max, "Source part number"),
       text_option("copy_source_if_modified_since", "Source modified-since condition"),
       text_option("copy_source_if_unmodified_since", "Source unmodified-since condition"),
       etag_pattern(), traffic_limit()},
  });
}

// Paging is by part number: the marker and the page size are both numbers with the 32-bit bound.
std::vector<OptionRow> multipart_list_parts_options() {
  return join_options({
      object_target_options(),
      {upload_id(),
       unsigned_option("part_number_marker", kU32Max, "Part number marker"),
       unsigned_option("max_parts", kU32Max, "Maximum parts per response"),
       fetch_from_kv()},
  });
}

// Covers a whole bucket, so it starts from the bucket selector, not the object target. Paging uses
// a key marker together with an upload id marker, as one key can have several uploads in progress.
std::vector<OptionRow> multipart_list_options() {
  return join_options({
      bucket_target_options(),
      {text_option("prefix", "Prefix filter"),
       text_option("delimiter", "Delimiter"),
       text_option("key_marker", "Key marker"),
       text_option("upload_id_marker", "Upload ID marker"),
       unsigned_option("max_uploads", kU32Max, "Maximum uploads per response"),
       text_option("encoding_type", "Encoding type"), fetch_from_kv()},
  });
}

std::vector<OptionRow> turbo_open_options() {
  // The second argument is the largest value accepted, so the mode can be 0 or 1 and 2 is refused.
  // The default is given as text, `0`, meaning a create open.
  OptionRow mode = unsigned_option("mode", 1, "Open mode query value (0=create open, 1=write open)");
  mode.default_value = "0";
  return join_options({
      object_target_options(),
      {text_option("content_type", "Content type"), plain_md5(), crc64(),
       traffic_limit(), guard_object(), std::move(mode)},
      acl_grant_options(),
  });
}

// Needs a body and an object; the token, checksums, limit and guard are optional.
std::vector<OptionRow> turbo_append_options() {
  std::vector<OptionRow> target = object_target_options();
  // Changes the help of the positional row, the first in the list, on this local list only. It has
  // to happen before the list is moved into join_options().
  target[0].help = "Object path (zib://bucket/key)";
  return join_options({
      std::move(target),
      {required_text_option("body", "Data to append (file path or inline)"),
       turbo_token(), plain_md5(), crc64(), traffic_limit(), guard_object()},
      acl_grant_options(),
  });
}

// Lists by bucket, so the key is an ordinary optional option here and not part of the target as in
// open, append and close.
std::vector<OptionRow> turbo_list_options() {
  return join_options({
      bucket_target_options(),
      {text_option("key", "Object key"),
       text_option("marker", "Marker for pagination"),
       unsigned_option("max_keys", kU32Max, "Maximum keys per response"),
       text_option("prefix", "Prefix filter"),
       text_option("encoding_type", "Encoding type")},
  });
}

// Takes the guard, the token and the ACL grants as append does, but no body and no checksums.
std::vector<OptionRow> turbo_close_options() {
  return join_options({
      object_target_options(),
      {traffic_limit(), guard_object(), turbo_token()},
      acl_grant_options(),
  });
}

}  // namespace

// Assembles the group through bucket_action(), which supplies the record names. Every request but
// the delete is low-risk, create included. The delete names its fields so that deletes_data can be
// set visibly, and the others leave that field at its default. list has no bucket selector,
// because ListBuckets works across buckets and just filters by project or type.
GroupRow bucket_group_row() {
  GroupRow group = make_group(
      "bucket", "Bucket core APIs", LowLevelFamily::Bucket,
      {
          bucket_action("create", "Create a new bucket", bucket_create_options(),
                        "Create a new ZIB bucket", {"CreateBucket", "PUT", RiskLevel::Low}),
          bucket_action("head", "Get bucket metadata (HeadBucket)", bucket_pair(),
                        "Get bucket metadata (region, storage class, etc.)", {"HeadBucket", "HEAD", RiskLevel::Low},
                        "Get bucket metadata"),
          bucket_action("delete", "Delete a bucket", bucket_delete_options(),
                        "Delete a bucket (must be empty; requires --force for execution)",
                        {.api = "DeleteBucket", .method = "DELETE", .risk = RiskLevel::Critical, .deletes_data = true}),
          bucket_action("list", "List all buckets",
                        {text_option("project_name", "Filter by project name"),
                         text_option("bucket_type",
                                     "Filter by bucket type (x-zib-bucket-type; allowed: fns, hns)")},
                        "List all buckets owned by the current user", {"ListBuckets", "GET", RiskLevel::Low}),
          bucket_action("stat", "Get bucket statistics", bucket_pair(),
                        "Get bucket statistics (object count, storage usage)", {"GetBucketStat", "GET", RiskLevel::Low}),
          bucket_action("info", "Get bucket detailed information", bucket_pair(),
                        "Get detailed bucket information", {"GetBucketInfo", "GET", RiskLevel::Low}),
          bucket_action("location", "Get bucket location", bucket_pair(),
                        "Get bucket location (region and endpoint)", {"GetBucketLocation", "GET", RiskLevel::Low}),
      },
      "Examples:\n"
      "  jov-zib-cli bucket create --bucket mybucket --region cn-beijing\n"
      "  jov-zib-cli bucket list\n"
      "  jov-zib-cli bucket head --bucket mybucket\n"
      "  jov-zib-cli bucket delete --bucket mybucket");
  // Replaces the help line in the top-level listing; the two differ only in the capital of Core.
  group.listing = "Bucket Core APIs";
  return group;
}

// The record names are written out here, so renaming an action does not rename its record. The
// rows are filled by position: where an action has no separate description, `{}` keeps the request
// in its place. abort is high-risk and marked as deleting data, one step below the critical bucket
// delete; the two listings are low-risk and the rest medium.
GroupRow multipart_group_row() {
  GroupRow group = make_group(
      "multipart", "Multipart upload core APIs", LowLevelFamily::Multipart,
      {
          {"create", "Create a multipart upload", "MultipartCreateArgs", multipart_create_options(),
           "Create a multipart upload session", {"CreateMultipartUpload", "POST", RiskLevel::Medium}},
          {"upload", "Upload a part", "MultipartUploadArgs", multipart_upload_options(),
           "Upload one multipart part", {"UploadPart", "PUT", RiskLevel::Medium}},
          {"complete", "Complete a multipart upload", "MultipartCompleteArgs", multipart_complete_options(),
           {}, {"CompleteMultipartUpload", "POST", RiskLevel::Medium}},
          {"abort", "Abort a multipart upload", "MultipartAbortArgs", multipart_abort_options(),
           "Abort a multipart upload (requires --force for execution)",
           {.api = "AbortMultipartUpload", .method = "DELETE", .risk = RiskLevel::High, .deletes_data = true}},
          {"copy", "Upload a part by copy", "MultipartCopyArgs", multipart_copy_options(),
           {}, {"UploadPartCopy", "PUT", RiskLevel::Medium}},
          {"list-parts", "List uploaded parts", "MultipartListPartsArgs", multipart_list_parts_options(),
           {}, {"ListMultipartUploadParts", "GET", RiskLevel::Low}},
          {"list", "List multipart uploads", "MultipartListArgs", multipart_list_options(),
           "List multipart uploads in a bucket", {"ListMultipartUploads", "GET", RiskLevel::Low}},
      },
      "Examples:\n"
      "  jov-zib-cli multipart create --bucket mybucket --key bigfile.bin\n"
      "  jov-zib-cli multipart upload --bucket mybucket --key bigfile.bin --upload-id xxx "
      "--part-number 1 --body file://part1\n"
      "  jov-zib-cli multipart complete --bucket mybucket --key bigfile.bin --upload-id xxx "
      "--parts '[{\"PartNumber\":1,\"ETag\":\"etag\"}]' --complete-all\n"
      "  jov-zib-cli multipart list --bucket mybucket\n"
      "  jov-zib-cli multipart abort --bucket mybucket --key bigfile.bin --upload-id xxx --force");
  // Set after make_group(), which takes the help line but not the listing.
  group.listing = "Multipart Core APIs";
  return group;
}

// The examples follow the life of a session: open, append with the token, list, close with the
// same token. The three actions that change a session are medium-risk POSTs, and list is a
// low-risk GET.
GroupRow turbo_group_row() {
  GroupRow group = make_group(
      "turbo", "Turbo core APIs", LowLevelFamily::Turbo,
      {
          {"open", "Open a turbo channel for an object", "TurboOpenArgs", turbo_open_options(),
           "Open a turbo write session", {"OpenTurbo", "POST", RiskLevel::Medium}},
          {"append", "Append data to a turbo object", "TurboAppendArgs", turbo_append_options(),
           "Append data through turbo", {"AppendTurbo", "POST", RiskLevel::Medium}},
          {"list", "List turbo sessions", "TurboListArgs", turbo_list_options(),
           "List opened turbo sessions", {"ListOpenedTurbo", "GET", RiskLevel::Low}},
          {"close", "Close a turbo channel", "TurboCloseArgs", turbo_close_options(),
           "Close a turbo write session", {"CloseTurbo", "POST", RiskLevel::Medium}},
      },
      "Examples:\n"
      "  jov-zib-cli turbo open --bucket mybucket --key file.bin\n"
      "  jov-zib-cli turbo append --bucket mybucket --key file.bin --body file://part1 "
      "--turbo-token xxx\n"
      "  jov-zib-cli turbo list --bucket mybucket\n"
      "  jov-zib-cli turbo close --bucket mybucket --key file.bin --turbo-token xxx");
  // The listing explains what the group is for, an append upload, which the help line does not
  // say.
  group.listing = "Turbo append upload APIs";
  return group;
}

}  // namespace zib::jovzib::cli
