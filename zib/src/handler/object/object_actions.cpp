/*
 * Answers two questions about the low-level object actions without running them: what an action
 * accepts, and which single request it would send. kActions holds how each action names its
 * target, with two flags, and parameter_rows holds its request parts; the action's name ties both
 * to the low-level entry with its API, risk and method. find_object_action gives the row that the
 * describe and dry-run functions take. The helpers that filter parameters, fill a description,
 * preview a target and build a plan for one request also serve the multipart and turbo steps.
 */
#include "zib/src/handler/object/object_actions.hpp"

#include <algorithm>
#include <array>

#include "zib/src/cli/low_level/row_naming.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::object {
namespace {

using agent::RiskLevel;
using T = PlanTarget;

// The name is the key that joins three places: this table, the rows in parameter_rows and the
// low-level entry found by object_entry. A new action needs all three. The target value picks the
// branch in plan_target, the body flag turns on the dry-run warning and the pipe flag goes into
// the description. Names must be unique, because the search stops at the first match. The 32 must
// follow the number of rows: too small fails to compile, too large leaves default rows at the end.
constexpr std::array<ObjectActionRow, 32> kActions = {{
    {"upload", T::Object, true, false},
    {"download", T::Object, false, true},
    {"form-upload", T::Object, true, false},
    {"copy", T::Destination, false, false},
    {"delete", T::Object, false, false},
    {"batch-delete", T::Bucket, true, false},
    {"list", T::List, false, true},
    {"list-versions", T::Bucket, false, true},
    {"head", T::Object, false, false},
    {"stat", T::Object, false, false},
    {"set-meta", T::Object, true, false},
    {"set-time", T::Object, true, false},
    {"set-expires", T::Object, true, false},
    {"append", T::Object, true, false},
    {"seal-append", T::Object, false, false},
    {"modify", T::Object, true, false},
    {"rename", T::Source, true, false},
    {"restore", T::Object, true, false},
    {"status", T::Object, false, false},
    {"get-acl", T::Object, false, false},
    {"set-acl", T::Object, true, false},
    {"get-tagging", T::Object, false, false},
    {"set-tagging", T::Object, true, false},
    {"delete-tagging", T::Object, false, true},
    {"link", T::Object, false, false},
    {"get-symlink", T::Object, false, false},
    {"create-symlink", T::ObjectFlagsOnly, false, false},
    {"get-fetch-task", T::Bucket, false, false},
    {"create-fetch-task", T::Bucket, true, false},
    {"fetch", T::BucketAndKey, true, false},
    {"set-retention", T::Object, true, false},
    {"get-retention", T::Object, false, false},
}};

using L = agent::ParameterLocation;

// Every request part each action fills, in request order.
const std::vector<ParameterRow>& parameter_rows() {
  // Built on the first call and kept until the program ends, which is what lets the function
  // return a reference. The groups stand in another order than kActions, and that does no harm,
  // since rows are picked by the action text. Inside a group the order does matter, as it becomes
  // the order of the described parameters. A name ending in (body), such as days(body), stands for
  // a value inside the request body, and x-zib-meta-* stands for a family of headers. The force
  // rows are marked optional, because the preview commands in scenario_routing go without that
  // flag.
  static const std::vector<ParameterRow> rows = {
      // upload
      {"upload", "bucket", L::Path, true, "Bucket name"},
      {"upload", "object", L::Path, true, "Object key"},
      {"upload", "body", L::Body, true, "Upload body source"},
      {"upload", "content-type", L::Header, false, "Content type"},
      {"upload", "x-zib-storage-class", L::Header, false, "Storage class for jov-zib uploads; QavrZIB PutObject upload rejects this override"},
      {"upload", "x-zib-meta-*", L::Header, false, "Custom metadata headers"},
      {"upload", "x-zib-net-speed-test", L::Header, false, "Net speed test marker"},
      // form-upload
      {"form-upload", "bucket", L::Path, true, "Bucket name"},
      {"form-upload", "x-zib-object-key", L::Header, true, "Uploaded object key"},
      {"form-upload", "body", L::Body, true, "Form upload body"},
      {"form-upload", "content-type", L::Header, false, "Content type"},
      {"form-upload", "x-zib-storage-class", L::Header, false, "Storage class"},
      {"form-upload", "x-zib-meta-*", L::Header, false, "Custom metadata headers"},
      // copy
      {"copy", "bucket", L::Path, true, "Destination bucket"},
      {"copy", "object", L::Path, true, "Destination object key"},
      {"copy", "x-zib-copy-source", L::Header, true, "Source object path /{sourceBucket}/{sourceObject}"},
      {"copy", "range", L::Header, false, "Copy range"},
      {"copy", "x-zib-copy-source-if-modified-since", L::Header, false, "Source modified-since condition"},
      {"copy", "x-zib-copy-source-if-unmodified-since", L::Header, false, "Source unmodified-since condition"},
      {"copy", "x-etag-pattern", L::Header, false, "ETag pattern hint"},
      {"copy", "x-unique-tag", L::Header, false, "Unique tag"},
      {"copy", "x-zib-copy-source-last-modified", L::Header, false, "Copy source last modified"},
      {"copy", "x-data-id", L::Header, false, "Data ID"},
      {"copy", "x-finger-print", L::Header, false, "Fingerprint"},
      {"copy", "x-internal-metadata-directive", L::Header, false, "Internal metadata directive"},
      {"copy", "x-crr-source-timestamp-nsec", L::Header, false, "CRR source timestamp (ns)"},
      {"copy", "x-crr-proxy", L::Header, false, "CRR proxy"},
      {"copy", "x-crr-source-bucket-version-status", L::Header, false, "CRR source bucket version status"},
      {"copy", "x-zib-metadata-directive", L::Header, false, "Metadata directive"},
      {"copy", "x-tagging-directive", L::Header, false, "Tagging directive"},
      {"copy", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"copy", "x-object-lock-mode", L::Header, false, "Object lock mode"},
      {"copy", "x-object-lock-retain-until-date", L::Header, false, "Object lock retain-until date"},
      {"copy", "x-if-unmodified-since", L::Header, false, "Unmodified-since condition"},
      {"copy", "if-none-match", L::Header, false, "If-None-Match condition"},
      {"copy", "if-match", L::Header, false, "If-Match condition"},
      {"copy", "x-persistent-headers", L::Header, false, "Persistent headers list"},
      {"copy", "x-tagging", L::Header, false, "Object tags"},
      {"copy", "x-zib-acl", L::Header, false, "ACL value"},
      {"copy", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"copy", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"copy", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"copy", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"copy", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"copy", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      // download
      {"download", "bucket", L::Path, true, "Bucket name"},
      {"download", "object", L::Path, true, "Object key"},
      {"download", "versionId", L::Query, false, "Target object version"},
      {"download", "range", L::Header, false, "Range header"},
      {"download", "If-Modified-Since", L::Header, false, "If-Modified-Since"},
      {"download", "If-Unmodified-Since", L::Header, false, "If-Unmodified-Since"},
      {"download", "X-Replicated-From", L::Header, false, "X-Replicated-From"},
      {"download", "X-From-Modular", L::Header, false, "X-From-Modular"},
      // head
      {"head", "bucket", L::Path, true, "Bucket name"},
      {"head", "object", L::Path, true, "Object key"},
      {"head", "versionId", L::Query, false, "Target object version"},
      {"head", "If-Modified-Since", L::Header, false, "If-Modified-Since"},
      {"head", "If-Unmodified-Since", L::Header, false, "If-Unmodified-Since"},
      {"head", "X-Replicated-From", L::Header, false, "X-Replicated-From"},
      {"head", "X-From-Modular", L::Header, false, "X-From-Modular"},
      // list
      {"list", "bucket", L::Path, true, "Bucket name"},
      {"list", "prefix", L::Query, false, "Prefix filter"},
      {"list", "delimiter", L::Query, false, "Delimiter"},
      {"list", "max-keys", L::Query, true, "Maximum keys per response"},
      {"list", "continuation-token", L::Query, false, "Continuation token"},
      // list-versions
      {"list-versions", "bucket", L::Path, true, "Bucket name"},
      {"list-versions", "versions", L::Query, true, "Fixed marker query"},
      {"list-versions", "prefix", L::Query, false, "Prefix filter"},
      // stat
      {"stat", "bucket", L::Path, true, "Bucket name"},
      {"stat", "object", L::Path, true, "Object key"},
      {"stat", "stat", L::Query, true, "Fixed marker query"},
      // delete
      {"delete", "bucket", L::Path, true, "Bucket name"},
      {"delete", "object", L::Path, true, "Object key"},
      {"delete", "versionId", L::Query, false, "Target object version"},
      {"delete", "force", L::Flag, false, "Required for destructive execution"},
      {"delete", "X-From-Modular", L::Header, false, "From modular marker"},
      {"delete", "X-If-Match-Expires", L::Header, false, "If-match expires condition"},
      {"delete", "Last-Modified", L::Header, false, "Last modified header"},
      {"delete", "X-If-Match-CreateTime", L::Header, false, "If-match create time condition"},
      {"delete", "If-Match", L::Header, false, "If-Match condition"},
      {"delete", "X-If-Match-Tags", L::Header, false, "If-match tags condition"},
      {"delete", "X-If-Match-AccessTime", L::Header, false, "If-match access time condition"},
      {"delete", "x-lifecycle-directly-delete-versions", L::Header, false, "Lifecycle directly delete versions"},
      {"delete", "x-if-match-inode-id", L::Header, false, "If-match inode ID"},
      {"delete", "x-parent-inode-id", L::Header, false, "Parent inode ID"},
      {"delete", "x-only-put-delete-marker", L::Header, false, "Only put delete marker"},
      {"delete", "X-Inner-Properties-TimeStamp", L::Header, false, "Inner properties timestamp"},
      {"delete", "X-Inner-Properties-TimeStampNsec", L::Header, false, "Inner properties timestamp nsec"},
      // batch-delete
      {"batch-delete", "bucket", L::Path, true, "Bucket name"},
      {"batch-delete", "delete", L::Query, true, "Fixed marker query"},
      {"batch-delete", "queryRecursive", L::Query, false, "Recursive delete"},
      {"batch-delete", "querySkipTrash", L::Query, false, "Skip trash"},
      {"batch-delete", "Content-MD5", L::Header, false, "Content-MD5 checksum"},
      {"batch-delete", "keys(body)", L::Body, true, "Delete objects payload"},
      {"batch-delete", "force", L::Flag, false, "Required for destructive execution"},
      // set-meta
      {"set-meta", "bucket", L::Path, true, "Bucket name"},
      {"set-meta", "object", L::Path, true, "Object key"},
      {"set-meta", "metadata", L::Query, true, "Fixed marker query"},
      {"set-meta", "queryVersionID", L::Query, false, "Target object version"},
      {"set-meta", "x-unique-tag", L::Header, false, "Unique tag"},
      {"set-meta", "Content-Type", L::Header, false, "Content type"},
      {"set-meta", "meta(body)", L::Body, true, "Metadata payload"},
      // set-time
      {"set-time", "bucket", L::Path, true, "Bucket name"},
      {"set-time", "object", L::Path, true, "Object key"},
      {"set-time", "time", L::Query, true, "Fixed marker query"},
      {"set-time", "x-modify-timestamp", L::Header, false, "Modify timestamp"},
      {"set-time", "x-modify-timestamp-ns", L::Header, false, "Modify timestamp ns"},
      // set-expires
      {"set-expires", "bucket", L::Path, true, "Bucket name"},
      {"set-expires", "object", L::Path, true, "Object key"},
      {"set-expires", "objectExpires", L::Query, true, "Fixed marker query"},
      {"set-expires", "queryVersionID", L::Query, false, "Target object version"},
      // append
      {"append", "bucket", L::Path, true, "Bucket name"},
      {"append", "object", L::Path, true, "Object key"},
      {"append", "append", L::Query, true, "Fixed marker query"},
      {"append", "offset", L::Query, true, "Append offset"},
      {"append", "append-last-time", L::Query, false, "Append last time"},
      {"append", "queryVersionID", L::Query, false, "Target object version"},
      {"append", "Content-Type", L::Header, false, "Content type"},
      {"append", "Content-MD5", L::Header, false, "Content-MD5 checksum"},
      {"append", "x-content-sha256", L::Header, false, "SHA256 checksum"},
      {"append", "x-decoded-content-length", L::Header, false, "Decoded content length"},
      {"append", "x-object-lock-mode", L::Header, false, "Object lock mode"},
      {"append", "x-object-lock-retain-until-date", L::Header, false, "Object lock retain-until date"},
      {"append", "x-zib-acl", L::Header, false, "ACL value"},
      {"append", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"append", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"append", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"append", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"append", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"append", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      {"append", "x-persistent-headers", L::Header, false, "Persistent headers list"},
      {"append", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"append", "if-none-match", L::Header, false, "If-None-Match condition"},
      {"append", "x-if-match", L::Header, false, "If-Match condition"},
      {"append", "if-match", L::Header, false, "If-Match condition"},
      {"append", "body", L::Body, true, "Append body"},
      // seal-append
      {"seal-append", "bucket", L::Path, true, "Bucket name"},
      {"seal-append", "object", L::Path, true, "Object key"},
      {"seal-append", "seal", L::Query, true, "Fixed marker query"},
      {"seal-append", "offset", L::Query, false, "Append offset"},
      {"seal-append", "queryVersionID", L::Query, false, "Target object version"},
      {"seal-append", "x-zib-acl", L::Header, false, "ACL value"},
      {"seal-append", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"seal-append", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"seal-append", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"seal-append", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"seal-append", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"seal-append", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      {"seal-append", "if-none-match", L::Header, false, "If-None-Match condition"},
      {"seal-append", "x-if-match", L::Header, false, "If-Match condition"},
      {"seal-append", "if-match", L::Header, false, "If-Match condition"},
      // modify
      {"modify", "bucket", L::Path, true, "Bucket name"},
      {"modify", "object", L::Path, true, "Object key"},
      {"modify", "modify", L::Query, true, "Fixed marker query"},
      {"modify", "offset", L::Query, true, "Modify offset"},
      {"modify", "queryVersionID", L::Query, false, "Target object version"},
      {"modify", "Content-Type", L::Header, false, "Content type"},
      {"modify", "Content-MD5", L::Header, false, "Content-MD5 checksum"},
      {"modify", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"modify", "if-none-match", L::Header, false, "If-None-Match condition"},
      {"modify", "x-if-match", L::Header, false, "If-Match condition"},
      {"modify", "if-match", L::Header, false, "If-Match condition"},
      {"modify", "body", L::Body, true, "Modify body"},
      // rename
      {"rename", "bucket", L::Path, true, "Source bucket name"},
      {"rename", "object", L::Path, true, "Source object key"},
      {"rename", "rename", L::Query, true, "Fixed marker query"},
      {"rename", "X-Tracer-Traceid", L::Header, false, "Trace ID"},
      {"rename", "x-recursive-mkdir", L::Header, false, "Recursive mkdir"},
      {"rename", "x-not-update-timestamp", L::Header, false, "Do not update timestamp"},
      {"rename", "x-forbid-overwrite", L::Header, false, "Forbid overwrite"},
      {"rename", "destination(body)", L::Body, true, "Destination object key"},
      // restore
      {"restore", "bucket", L::Path, true, "Bucket name"},
      {"restore", "object", L::Path, true, "Object key"},
      {"restore", "restore", L::Query, true, "Fixed marker query"},
      {"restore", "queryVersionID", L::Query, false, "Target object version"},
      {"restore", "Content-MD5", L::Header, false, "Content-MD5 checksum"},
      {"restore", "days(body)", L::Body, true, "Restore days"},
      // status
      {"status", "bucket", L::Path, true, "Bucket name"},
      {"status", "object", L::Path, true, "Object key"},
      {"status", "status", L::Query, true, "Fixed marker query"},
      // set-acl
      {"set-acl", "bucket", L::Path, true, "Bucket name"},
      {"set-acl", "object", L::Path, true, "Object key"},
      {"set-acl", "acl", L::Query, true, "Fixed marker query"},
      {"set-acl", "queryVersionID", L::Query, false, "Target object version"},
      {"set-acl", "acl(body)", L::Body, true, "ACL payload"},
      // get-acl
      {"get-acl", "bucket", L::Path, true, "Bucket name"},
      {"get-acl", "object", L::Path, true, "Object key"},
      {"get-acl", "acl", L::Query, true, "Fixed marker query"},
      {"get-acl", "queryVersionID", L::Query, false, "Target object version"},
      // get-tagging
      {"get-tagging", "bucket", L::Path, true, "Bucket name"},
      {"get-tagging", "object", L::Path, true, "Object key"},
      {"get-tagging", "tagging", L::Query, true, "Fixed marker query"},
      {"get-tagging", "queryVersionID", L::Query, false, "Target object version"},
      // set-tagging
      {"set-tagging", "bucket", L::Path, true, "Bucket name"},
      {"set-tagging", "object", L::Path, true, "Object key"},
      {"set-tagging", "tagging", L::Query, true, "Fixed marker query"},
      {"set-tagging", "tags(body)", L::Body, true, "Tagging payload"},
      // delete-tagging
      {"delete-tagging", "bucket", L::Path, true, "Bucket name"},
      {"delete-tagging", "object", L::Path, true, "Object key"},
      {"delete-tagging", "tagging", L::Query, true, "Fixed marker query"},
      {"delete-tagging", "force", L::Flag, false, "Required for real delete-tagging execution"},
      // link
      {"link", "bucket", L::Path, true, "Bucket name"},
      {"link", "object", L::Path, true, "Object key"},
      {"link", "link", L::Query, true, "Fixed marker query"},
      {"link", "x-link-target", L::Header, true, "Link target object key"},
      {"link", "x-zib-acl", L::Header, false, "ACL value"},
      {"link", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"link", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"link", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"link", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"link", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"link", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      {"link", "x-tagging", L::Header, false, "Object tags"},
      // get-symlink
      {"get-symlink", "bucket", L::Path, true, "Bucket name"},
      {"get-symlink", "object", L::Path, true, "Object key"},
      {"get-symlink", "queryVersionID", L::Query, false, "Target object version"},
      // create-symlink
      {"create-symlink", "bucket", L::Path, true, "Bucket name"},
      {"create-symlink", "object", L::Path, true, "Object key"},
      {"create-symlink", "symlink", L::Query, true, "Fixed marker query"},
      {"create-symlink", "x-symlink-target", L::Header, true, "Symlink target object key"},
      {"create-symlink", "x-symlink-bucket", L::Header, false, "Symlink target bucket"},
      {"create-symlink", "x-zib-acl", L::Header, false, "ACL value"},
      {"create-symlink", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"create-symlink", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"create-symlink", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"create-symlink", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"create-symlink", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"create-symlink", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      {"create-symlink", "x-tagging", L::Header, false, "Object tags"},
      // get-fetch-task
      {"get-fetch-task", "bucket", L::Path, true, "Bucket name"},
      {"get-fetch-task", "fetchTask", L::Query, true, "Fixed marker query"},
      {"get-fetch-task", "taskId", L::Query, false, "Fetch task ID"},
      // create-fetch-task
      {"create-fetch-task", "bucket", L::Path, true, "Bucket name"},
      {"create-fetch-task", "fetchTask", L::Query, true, "Fixed marker query"},
      {"create-fetch-task", "x-etag-pattern", L::Header, false, "ETag pattern hint"},
      {"create-fetch-task", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"create-fetch-task", "x-if-unmodified-since", L::Header, false, "Unmodified-since condition"},
      {"create-fetch-task", "if-none-match", L::Header, false, "If-None-Match condition"},
      {"create-fetch-task", "if-match", L::Header, false, "If-Match condition"},
      {"create-fetch-task", "x-object-lock-mode", L::Header, false, "Object lock mode"},
      {"create-fetch-task", "x-object-lock-retain-until-date", L::Header, false, "Object lock retain-until date"},
      {"create-fetch-task", "x-zib-acl", L::Header, false, "ACL value"},
      {"create-fetch-task", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"create-fetch-task", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"create-fetch-task", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"create-fetch-task", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"create-fetch-task", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"create-fetch-task", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      // fetch
      {"fetch", "bucket", L::Path, true, "Bucket name"},
      {"fetch", "object", L::Path, true, "Object key"},
      {"fetch", "fetch", L::Query, true, "Fixed marker query"},
      {"fetch", "source_url(body)", L::Body, true, "Source URL"},
      {"fetch", "storage_class(body)", L::Body, false, "Storage class"},
      {"fetch", "meta(body)", L::Body, false, "Custom metadata"},
      // set-retention
      {"set-retention", "bucket", L::Path, true, "Bucket name"},
      {"set-retention", "object", L::Path, true, "Object key"},
      {"set-retention", "retention", L::Query, true, "Fixed marker query"},
      {"set-retention", "versionId", L::Query, false, "Target object version"},
      {"set-retention", "Mode(body)", L::Body, true, "Retention mode (COMPLIANCE)"},
      {"set-retention", "RetainUntilDate(body)", L::Body, true, "Retention expiration timestamp"},
      {"set-retention", "Content-MD5", L::Header, false, "Content-MD5 checksum (auto-computed when omitted)"},
      // get-retention
      {"get-retention", "bucket", L::Path, true, "Bucket name"},
      {"get-retention", "object", L::Path, true, "Object key"},
      {"get-retention", "retention", L::Query, true, "Fixed marker query"},
      {"get-retention", "versionId", L::Query, false, "Target object version"},
  };
  return rows;
}

// Gives the example commands shown with a description. Three destructive actions have their own
// pair, the real command and its preview; the other names get the generic help and describe
// examples. The result is a std::map, so entries come out sorted by their title and not in the
// order written.
std::map<std::string, std::string> scenario_routing(std::string_view name) {
  // The value of --confirm repeats the target URI in full, so a copied command needs its bucket
  // and key replaced in two places.
  if (name == "delete") {
    return {{"Confirm delete (requires --force + --confirm)",
             "jov-zib object delete zib://bucket/key --force --confirm zib://bucket/key"},
            {"Preview delete", "jov-zib object delete zib://bucket/key --dry-run"}};
  }
  // The example names a bucket and a comma-separated key list instead of one URI, and it shows
  // --force without --confirm. This fits the table, where batch-delete has a bucket as its target.
  if (name == "batch-delete") {
    return {{"Confirm batch delete (requires --force)",
             "jov-zib object batch-delete --bucket my-bucket --keys a.txt,b.txt --force"},
            {"Preview batch delete", "jov-zib object batch-delete --bucket my-bucket --keys a.txt,b.txt --dry-run"}};
  }
  // Takes the same form as delete, since this action also works on one object and is confirmed by
  // repeating its URI.
  if (name == "delete-tagging") {
    return {{"Confirm delete tagging (requires --force + --confirm)",
             "jov-zib object delete-tagging zib://bucket/key --force --confirm zib://bucket/key"},
            {"Preview delete tagging", "jov-zib object delete-tagging zib://bucket/key --dry-run"}};
  }
  // The label is built here for the generic examples alone. The three pairs above spell out their
  // command as fixed text, so a change in object_action_label does not reach them and they have to
  // be edited by hand.
  const std::string label = object_action_label(name);
  return {{"English Example", label + " --help"}, {"Describe Example", label + " --describe"}};
}

Result<std::string> bucket_preview(const cli::ActionArgs& args) {
  auto bucket = args.bucket_target().require();
  if (!bucket) return platform::Unexpected(std::move(bucket).error());
  return "zib://" + *bucket;
}

// The entry of an object action; every action of the handler's table has one.
const cli::ActionRow& object_entry(const ObjectActionRow& action) { return *cli::find_low_level_entry("object", action.name); }

// Turns the arguments into the text that the plan shows after the method. The action's target
// value decides which arguments are read, so arguments that do not belong to that kind are
// ignored. Object, bucket and list targets can fail with an error from their parser, while source
// and destination are shown as typed. The switch has no default, which lets a compiler warn when a
// new target kind is added without a branch.
Result<std::string> plan_target(const ObjectActionRow& action, const cli::ActionArgs& args) {
  switch (action.target) {
    case T::Object:
      return object_target_preview(args.text("uri"), args.text("bucket"), args.text("key"));
    case T::ObjectFlagsOnly:
      // The URI is passed as absent even when the user gave one, so the object has to come from
      // --bucket and --key. In the table this applies to create-symlink.
      return object_target_preview(std::nullopt, args.text("bucket"), args.text("key"));
    case T::Bucket:
      return bucket_preview(args);
    // The braces give target its own scope; without them a jump to a later case would cross its
    // initialisation, which C++ does not allow. A list target takes a prefix where an object
    // target takes a key.
    case T::List: {
      auto target = object_list_target(args.text("uri"), args.text("bucket"), args.text("prefix"));
      if (!target) return platform::Unexpected(std::move(target).error());
      return list_target_text(*target);
    }
    case T::BucketAndKey: {
      auto bucket = bucket_preview(args);
      // The error goes back as it is, because bucket_preview has the same return type as this
      // function.
      if (!bucket) return bucket;
      return *bucket + "/" + args.text("key").value_or("");
    }
    case T::Source:
      // The text is neither parsed nor completed with a scheme. Without a source the target is
      // empty, and the plan line then holds just the method and a space.
      return args.text("source").value_or("");
    case T::Destination:
      // For copy the plan names the place written to. The source does not appear in the plan line.
      return args.text("destination").value_or("");
  }
  // Reached only if target holds a value outside the cases above; it gives the function a result
  // on that path as well.
  return std::string();
}

}  // namespace

// Compares whole names, case included, in table order. The pointer leads into a constant table
// that lives as long as the program, so callers may keep it and must not free it. An unknown name
// gives nullptr, which has to be tested before the row is passed to the describe or dry-run
// functions, as they take a reference.
const ObjectActionRow* find_object_action(std::string_view name) {
  const auto found = std::ranges::find(kActions, name, &ObjectActionRow::name);
  return found == kActions.end() ? nullptr : &*found;
}

// The group and the action go in as separate arguments here, whereas the multipart and turbo steps
// join a group label and a step name themselves.
std::string object_action_label(std::string_view name) { return handler::registry_command("object", name); }

// Picks the rows of one action out of a table that holds many. It walks the whole span, so rows of
// an action need not stand together, and it keeps their order. An action without rows gives an
// empty vector, so a misspelt name shows up as missing parameters and not as an error.
std::vector<agent::CommandParameter> parameters_of(std::span<const ParameterRow> rows, std::string_view action) {
  std::vector<agent::CommandParameter> out;
  for (const ParameterRow& row : rows) {
    if (row.action != action) continue;
    // The name and description are copied into strings, so the result does not depend on the table
    // it came from.
    out.push_back(agent::parameter(std::string(row.name), row.location, row.required, std::string(row.description)));
  }
  return out;
}

// The one place where a low-level description is filled, so object actions and multipart or turbo
// steps come out in the same form. The label, parameters and routing are taken by value and moved
// in, which lets callers hand over temporaries without a copy. The entry is the source of risk,
// API and description text, and the caller supplies what the entry is not asked for here.
agent::CommandDescription low_level_description(std::string label, const cli::ActionRow& entry, bool pipe,
                                                std::vector<agent::CommandParameter> parameters,
                                                std::map<std::string, std::string> routing) {
  agent::CommandDescription out;
  out.risk_level = entry.request.risk;
  out.command = std::move(label);
  out.layer = agent::CommandLayer::LowLevel;
  out.api = entry.request.api;
  out.description = std::string(cli::describe_text(entry));
  // Set for every action described through this function. A new group that uses it therefore needs
  // a dry run of its own, as both present users have.
  out.supports_dry_run = true;
  out.supports_pipe = pipe;
  out.parameters = std::move(parameters);
  out.scenario_routing = std::move(routing);
  return out;
}

// Builds a plan with exactly one step, for actions that come down to a single request. Nothing is
// looked up or measured here: the target is text prepared by the caller, and the impact figures
// come from a flag and fixed values. The label and warning are taken by value and moved into the
// result.
agent::DryRunResult one_request_plan(std::string label, const cli::ActionRequest& request, const std::string& target,
                                     bool affects_one, std::optional<std::string> warning) {
  agent::DryRunResult out;
  out.impact.risk_level = std::string(agent::risk_level_name(request.risk));
  out.action = std::move(label);
  out.dry_run = true;
  // The flag decides between 1 and 0; it is not a tally. A batch delete of a.txt and b.txt whose
  // risk sets the flag is still shown as 1.
  out.impact.affected_objects = affects_one ? 1 : 0;
  // A fixed figure. Sizes are not looked up for the preview, so an upload of a large file shows 0
  // here as well.
  out.impact.affected_bytes = 0;
  out.impact.estimated_duration = "< 1s";
  out.plan = {request.method + " " + target};
  // Without a warning the list is left untouched, so a reader can tell from an empty list that no
  // warning applies.
  if (warning) out.warnings.push_back(std::move(*warning));
  return out;
}

// Gives other code the parameters without showing it the table itself. A name that is not in the
// table gives an empty vector.
std::vector<agent::CommandParameter> object_action_parameters(std::string_view name) {
  return parameters_of(parameter_rows(), name);
}

// Joins the three sources by the action's name: the entry, the parameter rows and the examples.
// The row itself adds the pipe flag. The row should come from find_object_action, since
// object_entry expects a name that has an entry.
agent::CommandDescription describe_object_action(const ObjectActionRow& action) {
  return low_level_description(object_action_label(action.name), object_entry(action), action.pipe,
                               object_action_parameters(action.name), scenario_routing(action.name));
}

// Summarises the group with a short record for each chosen action and the fields of the group
// around them. The layout matches describe_step_group, so a change to the keys belongs in both
// functions.
nlohmann::json describe_object_group() {
  nlohmann::json subcommands = nlohmann::json::array();
  // A chosen set of 8 out of the 32 actions, in the order they are listed; the others are still
  // found by name and described one at a time. Each name must be present in kActions, because the
  // result of the search is used here without a test for nullptr.
  for (std::string_view name : {"upload", "download", "copy", "delete", "batch-delete", "list", "head", "set-retention"}) {
    const cli::ActionRequest& request = object_entry(*find_object_action(name)).request;
    // The braces form an object with three keys, since each inner pair begins with a string. The
    // risk is written as its name, not as the number of the enumerator.
    subcommands.push_back(
        {{"name", name}, {"api", request.api}, {"risk_level", agent::risk_level_name(request.risk)}});
  }
  // The keys come out sorted by name, as nlohmann::json stores objects that way. The subcommands
  // keep the order of the loop above, because arrays are not sorted.
  return {{"command", handler::registry_command("object")},
          {"kind", "command_group"},
          {"layer", "low_level"},
          {"description", cli::core_group_description("object")},
          {"supports_help", true},
          {"supports_describe", true},
          {"subcommands", std::move(subcommands)}};
}

Result<std::string> object_target_preview(const std::optional<std::string>& uri,
                                          const std::optional<std::string>& bucket,
                                          const std::optional<std::string>& key) {
  auto target = handler::parse_object_target(uri, bucket, key);
  if (!target) return platform::Unexpected(std::move(target).error());
  return "zib://" + target->bucket + "/" + target->key;
}

// Resolves the target first, so a target that cannot be parsed ends the call with an error and no
// plan. The rest is read from the entry and the table row. Required parameters other than the
// target are not tested, so a plan does not show that the real command has all it needs.
Result<agent::DryRunResult> dry_run_object_action(const ObjectActionRow& action, const cli::ActionArgs& args) {
  auto target = plan_target(action, args);
  if (!target) return platform::Unexpected(std::move(target).error());
  const cli::ActionRequest& request = object_entry(action).request;
  // High and Critical actions are shown as affecting one object, and actions at any other risk
  // level as affecting none. The risk comes from the entry, so changing it there also changes this
  // count.
  const bool weighty = request.risk == RiskLevel::High || request.risk == RiskLevel::Critical;
  std::optional<std::string> warning;
  // The plan line holds just the method and target, so actions with the body flag tell the user
  // that part of the request is not shown. For the others the optional stays unset and no warning
  // is added.
  if (action.body) warning = "Request body is omitted from dry-run output; validate your input before execution.";
  return one_request_plan(object_action_label(action.name), request, *target, weighty, std::move(warning));
}

}  // namespace zib::jovzib::object
