/*
 * Holds the option tables of the high-level commands and picks one by command word. Small helpers
 * build a single entry with its location and required mark, the shared namespace holds entries
 * whose wording recurs, and one function per larger command puts them together in display order.
 * high_level_parameters is the way in by word; short lists are written directly in it. Every call
 * builds a fresh list, so a caller may change its copy freely, and the order of the entries in the
 * code is the order of the result.
 */
#include "zib/src/handler/command/parameter_tables.hpp"

#include <string>

namespace zib::jovzib::handler {

namespace {

using agent::ParameterLocation;
using Loc = ParameterLocation;

// The base of the other two helpers; called directly for header, query and body values and for an
// optional path, where neither shortcut fits.
agent::CommandParameter p(std::string name, Loc location, bool required, std::string description) {
  return agent::parameter(std::move(name), location, required, std::move(description));
}
// Always optional. An option that is needed only in some cases, such as --force, says so in its
// description, since the required mark cannot express a condition.
agent::CommandParameter flag(std::string name, std::string description) {
  return p(std::move(name), Loc::Flag, false, std::move(description));
}
// The only helper that marks an entry as required, used for positional arguments the command
// cannot do without.
agent::CommandParameter required_path(std::string name, std::string description) {
  return p(std::move(name), Loc::Path, true, std::move(description));
}

// The entries that recur across commands.
namespace shared {
// Changing an entry in this namespace changes it for each command that lists it. Commands that
// need other words for the same option name spell out their own entry, as restore does for
// "recursive".
agent::CommandParameter recursive() { return flag("recursive", "Enable recursive batch operation"); }
agent::CommandParameter include_parent() {
  return flag("include-parent",
              "Include the source directory/prefix name under the destination prefix");
}
agent::CommandParameter include() { return flag("include", "Include pattern"); }
agent::CommandParameter exclude() { return flag("exclude", "Exclude pattern"); }
// Listed by cp, mv and sync, though the "checkpoint" switch itself belongs to cp alone.
agent::CommandParameter checkpoint_dir() {
  return flag("checkpoint-dir", "Checkpoint directory override");
}
agent::CommandParameter batch_concurrency() {
  return flag("batch-concurrency", "Maximum files/items running concurrently in batch execution");
}
// Used by the transfers, sync, rm and restore. The du command has its own text for this name
// because it offers no listing mode option.
agent::CommandParameter list_concurrency() {
  return flag("list-concurrency",
              "Maximum prefixes listed concurrently when recursive listing uses delimiter=\"/\"");
}
agent::CommandParameter list_mode() {
  return flag("recursive-list-mode",
              "Recursive listing mode: zib always uses hierarchical delimiter=\"/\"; jov-zib auto "
              "uses bucket shape, with flat/hierarchical overrides");
}
// Placed in the header location for cp, mv and sync. The put and mb commands write their own
// versions, so a change to the allowed classes has to be made in three places.
agent::CommandParameter storage_class() {
  return p("storage-class", Loc::Header, false,
           "Storage class for jov-zib uploads and ZIB-to-ZIB copies; QavrZIB uploads reject this "
           "override. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, "
           "ARCHIVE, DEEP_COLD_ARCHIVE");
}
// Unlike the bucket ACL list of mb, this one also allows "default". Keep the two apart when
// editing either.
agent::CommandParameter acl() {
  return p("acl", Loc::Header, false,
           "Target object ACL. Allowed: private, public-read, public-read-write, "
           "authenticated-read, bucket-owner-read, bucket-owner-full-control, "
           "bucket-owner-entrusted, default");
}
// Pairs are separated by "#", so "a=1#b=2" describes two metadata entries.
agent::CommandParameter meta() {
  return p("meta", Loc::Header, false,
           "Custom metadata as key=value#key2=value2; writes x-zib-meta-* headers");
}
agent::CommandParameter report_path() { return flag("report-path", "Batch report path"); }
// Narrows what the report contains, so it is listed next to report-path wherever it appears.
agent::CommandParameter failures_only() {
  return flag("report-failures-only", "Write only failed items to the batch report");
}
agent::CommandParameter no_manifest() { return flag("no-manifest", "Disable planned manifest output"); }
agent::CommandParameter list_echo() { return flag("list-echo", "Enable listing-phase echo output"); }
agent::CommandParameter no_list_echo() {
  return flag("no-list-echo", "Disable listing-phase echo output");
}
agent::CommandParameter progress() { return flag("progress", "Enable execution progress output"); }
agent::CommandParameter no_progress() {
  return flag("no-progress", "Disable execution progress output");
}
// A query value, shared by stat, cat and restore, the commands here that can address one version
// of an object.
agent::CommandParameter version_id() {
  return p("version-id", Loc::Query, false, "Object version ID");
}
}  // namespace shared

// Appends in a fixed order: the echo pair, then the progress pair. For commands where listing and
// execution are separate phases, each pair controls its own output.
void append_echo_and_progress(Parameters& list) {
  list.push_back(shared::list_echo());
  list.push_back(shared::no_list_echo());
  list.push_back(shared::progress());
  list.push_back(shared::no_progress());
}

// Offers the same four names as append_echo_and_progress, but here the progress pair is only an
// alias for the echo pair. This matches listing_echo_switches, which consults progress only if no
// list echo switch is given. Use it for commands that traverse without a separate execution phase;
// adding both sets to one list would repeat the names.
void append_traversal_echo(Parameters& list) {
  list.push_back(flag("list-echo", "Enable traversal echo output"));
  list.push_back(flag("no-list-echo", "Disable traversal echo output"));
  list.push_back(flag("progress",
                      "Legacy alias to enable traversal echo when list echo flags are absent"));
  list.push_back(flag("no-progress",
                      "Legacy alias to disable traversal echo when list echo flags are absent"));
}

// Has neither "recursive" nor "checkpoint", unlike cp. "force" stands beside "delete" because it
// is tied to that option here, whereas transfer_parameters puts it near the end with a wider
// meaning.
Parameters sync_parameters() {
  using namespace shared;
  Parameters list{required_path("source", "Local path or zib://bucket/prefix"),
                  required_path("destination", "Local path or zib://bucket/prefix"),
                  flag("delete", "Delete extra destination entries"),
                  flag("force", "Required with --delete"),
                  flag("size-only", "Accepted, changes nothing: the comparison already uses sizes; times only with --exact-timestamps"),
                  flag("exact-timestamps", "Require exact timestamp match"),
                  include_parent(), include(), exclude(), checkpoint_dir(), batch_concurrency(),
                  list_concurrency(), list_mode(), storage_class(), acl(), meta(),
                  flag("bandwidth-limit", "Bandwidth limit"), report_path(), failures_only(),
                  flag("manifest-path", "Planned transfer manifest path"), no_manifest()};
  append_echo_and_progress(list);
  return list;
}

// The include and exclude filters come after the manifest options here, not before the checkpoint
// and concurrency options as in the transfer list; the order is what the user sees. The list has
// no destination, since the single path is what gets deleted.
Parameters rm_parameters() {
  using namespace shared;
  Parameters list{required_path("path", "zib://bucket/key or zib://bucket/prefix"), recursive(),
                  flag("recursive-delete-mode",
                       "HNS-only recursive delete strategy: bottom-up or direct"),
                  flag("force", "Required for destructive execution"), batch_concurrency(),
                  list_concurrency(), list_mode(), report_path(), failures_only(),
                  flag("manifest-path", "Planned delete manifest path"), no_manifest(), include(),
                  exclude()};
  append_echo_and_progress(list);
  return list;
}

// Uses no shared entries: the concurrency option is worded for a bucket that is listed
// hierarchically, and the echo switches are the traversal kind.
Parameters du_parameters() {
  Parameters list{
      required_path("path", "zib://bucket or zib://bucket/prefix"),
      flag("human-readable", "Render human-readable sizes"),
      flag("max-depth", "Maximum directory depth"),
      flag("top-k", "Number of largest and oldest object samples to keep"),
      flag("cost", "Include estimated monthly storage cost by storage class"),
      flag("storage-price", "Override storage price as CLASS=PRICE in CNY/GB/month"),
      flag("manifest-path", "Optional traversed object manifest path"),
      flag("list-concurrency",
           "Maximum prefixes listed concurrently when the bucket is listed hierarchically")};
  append_traversal_echo(list);
  return list;
}

// Four of these names, "name", "size", "mtime" and "storage-class", are also filter names in
// plan_filters. "storage-class" is a plain flag here because it selects objects instead of setting
// a header on a new one.
Parameters find_parameters() {
  Parameters list{required_path("path", "zib://bucket/prefix"),
                  flag("name", "Name glob or substring"),
                  flag("size", "Size predicate, e.g. +1GB"),
                  flag("mtime", "Modified time predicate"),
                  flag("storage-class", "Storage class filter"),
                  flag("manifest-path", "Optional matched object manifest path")};
  append_traversal_echo(list);
  return list;
}

// Takes the progress pair without the list echo pair, so neither append function fits and the two
// entries are added singly. The storage class has its own text because the source is always
// standard input.
Parameters put_parameters() {
  using namespace shared;
  return {required_path("path", "zib://bucket/key"),
          p("content-type", Loc::Header, false, "Content-Type for uploaded object"),
          p("storage-class", Loc::Header, false,
            "Storage class for jov-zib stdin uploads; QavrZIB zib put rejects this override. "
            "Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, ARCHIVE, "
            "DEEP_COLD_ARCHIVE"),
          acl(), meta(),
          flag("multipart-threshold",
               "Stdin size threshold for multipart upload; data is uploaded after stdin EOF"),
          flag("no-clobber", "Do not overwrite an existing object"), progress(), no_progress()};
}

// "manifest" names a file to read items from, while "manifest-path" is where the planned manifest
// goes; the two are easily confused. "days" and "tier" are body values, unlike the other options.
Parameters restore_parameters() {
  using namespace shared;
  Parameters list{required_path("path", "zib://bucket/key or prefix"),
                  flag("recursive", "Restore prefix recursively"),
                  flag("manifest", "Manifest file path"), include(), exclude(),
                  p("days", Loc::Body, false, "Restore days"),
                  p("tier", Loc::Body, false, "Restore tier"), version_id(), report_path(),
                  failures_only(), flag("manifest-path", "Planned restore manifest path"),
                  flag("no-manifest", "Disable planned restore manifest output"),
                  flag("batch-concurrency",
                       "Maximum files/items running concurrently in batch restore execution"),
                  list_concurrency(), list_mode(),
                  flag("force", "Required for recursive/manifest restore")};
  append_echo_and_progress(list);
  return list;
}

}  // namespace

// The cp and mv lists are the same up to the last entry: "checkpoint" is appended at the very end
// and only when asked for, so the flag cannot shift the position of anything else.
Parameters transfer_parameters(bool with_checkpoint) {
  using namespace shared;
  Parameters list{required_path("source", "Local path or zib://bucket/key"),
                  required_path("destination", "Local path or zib://bucket/key"),
                  recursive(), include_parent(), include(), exclude(), checkpoint_dir(),
                  batch_concurrency(), list_concurrency(), list_mode(), storage_class(), acl(),
                  meta(), report_path(), failures_only(),
                  flag("manifest-path", "Planned transfer manifest path"), no_manifest()};
  append_echo_and_progress(list);
  list.push_back(flag("force", "Confirm overwrite or destructive side effects"));
  if (with_checkpoint) list.push_back(flag("checkpoint", "Enable resumable transfer checkpoint"));
  return list;
}

// Matches the word exactly and case-sensitively, so "cp" finds a list while "CP" or "jov-zib cp"
// gives an empty one. Callers must pass the bare word, not the label. A new command needs a branch
// here, or its description shows no options.
Parameters high_level_parameters(std::string_view command) {
  if (command == "cp") return transfer_parameters(true);
  if (command == "mv") return transfer_parameters(false);
  if (command == "sync") return sync_parameters();
  // All settings of a new bucket are plain flags here, even the storage class and ACL that object
  // commands place in headers.
  if (command == "mb") {
    return {required_path("bucket", "Bucket URI (zib://bucket)"),
            flag("region", "Region override for this request"),
            flag("storage-class",
                 "Bucket storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, "
                 "COLD_ARCHIVE, ARCHIVE, DEEP_COLD_ARCHIVE"),
            flag("acl",
                 "Bucket ACL. Allowed: private, public-read, public-read-write, "
                 "authenticated-read, bucket-owner-read, bucket-owner-full-control"),
            flag("az-redundancy", "AZ redundancy mode. Allowed: single-az, multi-az"),
            flag("bucket-type", "Bucket type. Allowed: fns, hns"),
            flag("bucket-object-lock-enabled", "Enable bucket object lock")};
  }
  if (command == "rb") {
    return {required_path("bucket", "Bucket URI (zib://bucket)"),
            flag("force", "Confirm bucket deletion")};
  }
  if (command == "mkdir") {
    // The target is the path or --bucket with --key; the folder marker's
    // content type is fixed, not an option.
    return {p("path", Loc::Path, false, "zib://bucket/folder/"),
            flag("bucket", "Bucket name when path is omitted"),
            flag("key", "Folder key when --bucket is used"),
            flag("parents", "Create parent folder markers as needed")};
  }
  if (command == "rm") return rm_parameters();
  // The path is optional, and without one the listing can return buckets, which is why max-keys
  // mentions them. Paging values are query parameters; sorting, columns and the manifest only
  // shape local output.
  if (command == "ls") {
    return {p("path", Loc::Path, false, "zib://bucket or zib://bucket/prefix"),
            p("max-keys", Loc::Query, false,
              "Maximum buckets, objects, or prefixes to return from the current level"),
            p("continuation-token", Loc::Query, false,
              "Continuation token returned by a previous listing"),
            flag("human-readable", "Render human-readable sizes"), flag("sort", "Sort field"),
            flag("columns", "Comma-separated table/csv columns"),
            flag("manifest-path", "Optional listing manifest path")};
  }
  if (command == "stat") {
    return {required_path("path", "zib://bucket or zib://bucket/key"), shared::version_id()};
  }
  if (command == "du") return du_parameters();
  if (command == "find") return find_parameters();
  // The range is sent as a header and the version as a query value, so one read can combine both.
  if (command == "cat") {
    return {required_path("path", "zib://bucket/key"),
            p("range", Loc::Header, false, "HTTP range"), shared::version_id()};
  }
  if (command == "put") return put_parameters();
  // Both options are query values and optional; the table states no default for either.
  if (command == "presign") {
    return {required_path("path", "zib://bucket/key"),
            p("expires", Loc::Query, false, "URL expiration seconds"),
            p("method", Loc::Query, false, "HTTP method")};
  }
  if (command == "restore") return restore_parameters();
  // An unknown word yields an empty list and no error, so the caller has to tell a mistyped
  // command from a valid one by other means.
  return {};
}

}  // namespace zib::jovzib::handler
