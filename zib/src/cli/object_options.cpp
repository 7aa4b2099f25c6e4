#include "zib/src/cli/object_options.hpp"

#include <utility>

#include "platform/cli/option_rows.hpp"
#include "platform/cli/record_fields.hpp"
#include "zib/src/cli/bucket_uri.hpp"
#include "zib/src/cli/shared_rows.hpp"
#include "zib/src/cli/value_types.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::Expected;
using platform::cli::CommandDef;
using platform::cli::FieldReader;
using platform::cli::Matches;
using platform::cli::OptionKind;
using platform::cli::ParseError;

using namespace platform::cli::row_kinds;

constexpr std::string_view kKeyPrefixHelp = "Key prefix (used with --bucket)";
constexpr std::string_view kObjectKeyHelp = "Object key (used with --bucket)";
constexpr std::string_view kObjectPathHelp = "Object path (zib://bucket/key)";

platform::cli::OptionRow human_readable_row() {
  return {.id = "human_readable", .kind = kFlag, .help = "Human-readable sizes", .short_name = 'H'};
}

platform::cli::OptionRow manifest_row(std::string_view help) {
  return {.id = "manifest_path", .kind = kValue, .help = help};
}

platform::cli::OptionRow bucket_uri_row() {
  return {.id = "bucket", .kind = OptionKind::Positional, .help = "Bucket URI (zib://bucket)",
          .required = true, .value_name = "URI", .parser = bucket_uri_parser};
}

// path, --bucket and --key with the command's own texts.
std::vector<platform::cli::OptionRow> target_rows(std::string_view path_help, std::string_view key_help) {
  return {target_path_row(path_help), bucket_row(), key_row(key_help)};
}

constexpr std::string_view kLsExamples =
    "Examples:\n"
    "  jov-zib-cli ls\n"
    "  jov-zib-cli ls zib://mybucket/\n"
    "  jov-zib-cli ls zib://mybucket/prefix/ --max-keys 100\n"
    "  jov-zib-cli ls zib://mybucket/ --human-readable --sort size";

constexpr std::string_view kDuExamples =
    "Examples:\n"
    "  jov-zib-cli du zib://mybucket/\n"
    "  jov-zib-cli du zib://mybucket/prefix/ --human-readable\n"
    "  jov-zib-cli du zib://mybucket/ --max-depth 2 --cost";

constexpr std::string_view kFindExamples =
    "Examples:\n"
    "  jov-zib-cli find zib://mybucket/ --name \"*.log\"\n"
    "  jov-zib-cli find zib://mybucket/ --size +100MB\n"
    "  jov-zib-cli find zib://mybucket/ --mtime -7d --storage-class STANDARD";

constexpr std::string_view kStatExamples =
    "Examples:\n"
    "  jov-zib-cli stat zib://mybucket/file.txt\n"
    "  jov-zib-cli stat zib://mybucket/file.txt --version-id v1";

constexpr std::string_view kCatExamples =
    "Examples:\n"
    "  jov-zib-cli cat zib://mybucket/file.txt\n"
    "  jov-zib-cli cat zib://mybucket/file.txt --range bytes=0-1023";

constexpr std::string_view kPresignExamples =
    "Examples:\n"
    "  jov-zib-cli presign zib://mybucket/file.txt\n"
    "  jov-zib-cli presign zib://mybucket/file.txt --expires 7200\n"
    "  jov-zib-cli presign zib://mybucket/file.txt --method PUT";

constexpr std::string_view kPutAfterHelp =
    "Stdin input is uploaded after EOF: press Ctrl+D on Unix/macOS, or Ctrl+Z then Enter on "
    "Windows. Ctrl+C cancels the command.\n"
    "\n"
    "Examples:\n"
    "  jov-zib-cli cat zib://src/file.txt | gzip | jov-zib-cli put zib://dst/file.txt.gz\n"
    "  jov-zib-cli put zib://mybucket/path/file.gz --content-type application/gzip\n"
    "  jov-zib-cli put --bucket mybucket --key path/file.gz --no-clobber";

constexpr std::string_view kMbExamples =
    "Examples:\n"
    "  jov-zib-cli mb zib://new-bucket\n"
    "  jov-zib-cli mb zib://new-bucket --storage-class IA\n"
    "  jov-zib-cli mb zib://new-bucket --bucket-type hns\n"
    "  jov-zib-cli mb zib://new-bucket --region cn-beijing";

constexpr std::string_view kRbExamples =
    "Examples:\n"
    "  jov-zib-cli rb zib://mybucket --force --confirm zib://mybucket";

constexpr std::string_view kMkdirExamples =
    "Examples:\n"
    "  jov-zib-cli mkdir zib://mybucket/folder/\n"
    "  jov-zib-cli mkdir zib://mybucket/folder/subfolder --parents\n"
    "  jov-zib-cli mkdir --bucket mybucket --key folder/";

std::vector<platform::cli::OptionRow> ls_rows() {
  std::vector<platform::cli::OptionRow> rows =
      target_rows("Path to list (zib://bucket or zib://bucket/prefix/)", kKeyPrefixHelp);
  rows.push_back({.id = "max_keys", .kind = kValue,
                  .help = "Maximum buckets, objects, or prefixes to return from the current level",
                  .default_value = "1000", .parser = u32_parser});
  rows.push_back({.id = "continuation_token", .kind = kValue,
                  .help = "Continuation token returned by a previous listing"});
  rows.push_back(human_readable_row());
  rows.push_back({.id = "sort", .kind = kValue, .help = "Sort field"});
  rows.push_back({.id = "columns", .kind = kValue,
                  .help = "Select columns for table/csv output (comma-separated, e.g. "
                          "key,size,last_modified)"});
  rows.push_back(manifest_row(
      "Write listing manifest to this path. No manifest is written unless this is set"));
  return rows;
}

std::vector<platform::cli::OptionRow> du_rows() {
  std::vector<platform::cli::OptionRow> rows =
      target_rows("Path to measure (zib://bucket or zib://bucket/prefix/)", kKeyPrefixHelp);
  rows.push_back(human_readable_row());
  rows.push_back({.id = "max_depth", .kind = kValue, .help = "Maximum directory depth",
                  .parser = u32_parser});
  rows.push_back({.id = "top_k", .kind = kValue,
                  .help = "Number of largest/oldest object samples to keep in --verbose "
                          "diagnostics; 0 disables samples",
                  .default_value = "10", .parser = u64_parser});
  rows.push_back({.id = "cost", .kind = kFlag,
                  .help = "Include estimated monthly storage cost by storage class"});
  rows.push_back({.id = "storage_price", .kind = OptionKind::Repeated,
                  .help = "Override storage price, e.g. STANDARD=0.12 (CNY/GB/month)",
                  .value_name = "CLASS=PRICE"});
  rows.push_back(manifest_row(
      "Write traversed-object manifest to this path. No manifest is written unless this is "
      "set"));
  rows.push_back({.id = "list_concurrency", .kind = kValue,
                  .help = "Maximum prefixes listed concurrently when the bucket is listed "
                          "hierarchically",
                  .parser = u64_parser});
  append_list_echo_rows(rows);
  append_progress_rows(rows);
  return rows;
}

std::vector<platform::cli::OptionRow> find_rows() {
  std::vector<platform::cli::OptionRow> rows =
      target_rows("Search path (zib://bucket or zib://bucket/prefix/)", kKeyPrefixHelp);
  rows.push_back({.id = "name", .kind = kValue,
                  .help = "Key pattern: with * or ? it must match the whole key, folders included "
                          "(use '*/file-*' or '*file-*' to find a file name in any folder); without "
                          "them it matches anywhere in the key"});
  rows.push_back({.id = "size", .kind = kValue,
                  .help = "Size filter: +N at least N, -N at most N, N exactly (both bounds "
                          "inclusive; KB, MB, GB, TB are powers of 1024; e.g., +1GB, -100KB)",
                  .hyphen_values = true});
  rows.push_back({.id = "mtime", .kind = kValue,
                  .help = "Modification time filter: -7d modified in the last 7 days, +7d 7 or "
                          "more days ago, a bare 7d between 8 and 7 days ago (units s, m, h, d)",
                  .hyphen_values = true});
  rows.push_back({.id = "storage_class", .kind = kValue, .help = "Storage class filter"});
  rows.push_back(manifest_row(
      "Write matched-object manifest to this path. No manifest is written unless this is set"));
  append_list_echo_rows(rows);
  append_progress_rows(rows);
  return rows;
}

std::vector<platform::cli::OptionRow> stat_rows() {
  std::vector<platform::cli::OptionRow> rows =
      target_rows("Path to inspect (zib://bucket or zib://bucket/key)", kObjectKeyHelp);
  rows.push_back({.id = "version_id", .kind = kValue, .help = "Object version ID"});
  return rows;
}

std::vector<platform::cli::OptionRow> cat_rows() {
  std::vector<platform::cli::OptionRow> rows = target_rows(kObjectPathHelp, kObjectKeyHelp);
  // A range such as -500 reaches the range check, which names the forms
  // accepted, instead of being read as an unknown option.
  rows.push_back({.id = "range", .kind = kValue,
                  .help = "Byte range START-END or bytes=START-END (e.g., 0-1023); open ranges such "
                          "as -500 or 100- are refused",
                  .hyphen_values = true});
  rows.push_back({.id = "version_id", .kind = kValue, .help = "Version ID"});
  return rows;
}

std::vector<platform::cli::OptionRow> presign_rows() {
  std::vector<platform::cli::OptionRow> rows = target_rows(kObjectPathHelp, kObjectKeyHelp);
  rows.push_back({.id = "expires", .kind = kValue,
                  .help = "URL expiration time in seconds (e.g., 3600); must be greater than 0, no "
                          "upper bound is checked",
                  .default_value = "3600", .parser = u64_parser});
  rows.push_back({.id = "method", .kind = kValue,
                  .help = "HTTP method the URL allows: GET, PUT, HEAD or DELETE (any letter case)",
                  .default_value = "GET"});
  return rows;
}

std::vector<platform::cli::OptionRow> put_rows() {
  std::vector<platform::cli::OptionRow> rows =
      target_rows("Object path to write (zib://bucket/key)", kObjectKeyHelp);
  rows.push_back({.id = "content_type", .kind = kValue,
                  .help = "Content-Type for the uploaded object"});
  rows.push_back({.id = "storage_class", .kind = kValue,
                  .help = "Storage class for jov-zib stdin uploads. QavrZIB zib put does not "
                          "support creation-time override. Allowed: STANDARD, IA, ARCHIVE_FR, "
                          "INTELLIGENT_TIERING, COLD_ARCHIVE, ARCHIVE, DEEP_COLD_ARCHIVE"});
  rows.push_back({.id = "acl", .kind = kValue,
                  .help = "Target object ACL. Allowed: private, public-read, public-read-write, "
                          "authenticated-read, bucket-owner-read, bucket-owner-full-control, "
                          "bucket-owner-entrusted, default"});
  rows.push_back({.id = "meta", .kind = kValue,
                  .help = "Custom ZIB metadata as key=value#key2=value2; writes x-zib-meta-* "
                          "headers",
                  .hidden_alias = "metadata"});
  rows.push_back({.id = "multipart_threshold", .kind = kValue,
                  .help = "Stdin size threshold for switching to multipart upload (e.g., 20MB)"});
  rows.push_back({.id = "no_clobber", .kind = kFlag, .help = "Do not overwrite an existing object"});
  append_progress_rows(rows);
  return rows;
}

std::vector<platform::cli::OptionRow> mb_rows() {
  return {
      bucket_uri_row(),
      {.id = "region", .kind = kValue, .help = "Region override for this request"},
      {.id = "storage_class", .kind = kValue,
       .help = "Storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, "
               "COLD_ARCHIVE, ARCHIVE, DEEP_COLD_ARCHIVE",
       .default_value = "STANDARD"},
      {.id = "acl", .kind = kValue,
       .help = "Bucket ACL. Allowed: private, public-read, public-read-write, "
               "authenticated-read, bucket-owner-read, bucket-owner-full-control"},
      {.id = "az_redundancy", .kind = kValue,
       .help = "AZ redundancy mode. Allowed: single-az, multi-az"},
      {.id = "bucket_type", .kind = kValue, .help = "Bucket type. Allowed: fns, hns"},
      {.id = "bucket_object_lock_enabled", .kind = kFlag, .help = "Enable bucket object lock"},
  };
}

std::vector<platform::cli::OptionRow> rb_rows() {
  return {bucket_uri_row(), {.id = "force", .kind = kFlag, .help = "Confirm bucket deletion"}};
}

std::vector<platform::cli::OptionRow> mkdir_rows() {
  std::vector<platform::cli::OptionRow> rows =
      target_rows("Folder path (zib://bucket/folder/)", "Folder key (used with --bucket)");
  rows.push_back({.id = "parents", .kind = kFlag, .help = "Create parent folder markers as needed",
                  .short_name = 'p'});
  return rows;
}

}  // namespace

void zib_ls_args_augment(CommandDef& command) { define_option_set(command, ls_rows(), "LsArgs", kLsExamples); }

Expected<LsArgs, ParseError> zib_ls_args_from_matches(const Matches& matches) {
  LsArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.max_keys = static_cast<std::uint32_t>(read.required_unsigned("max_keys", UINT32_MAX));
  args.continuation_token = read.text("continuation_token");
  args.human_readable = read.flag("human_readable");
  args.sort = read.text("sort");
  args.columns = read.text("columns");
  args.manifest_path = read.text("manifest_path");
  return read.finish(std::move(args));
}

void zib_du_args_augment(CommandDef& command) { define_option_set(command, du_rows(), "DuArgs", kDuExamples); }

Expected<DuArgs, ParseError> zib_du_args_from_matches(const Matches& matches) {
  DuArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.human_readable = read.flag("human_readable");
  if (auto depth = read.optional_unsigned("max_depth", UINT32_MAX)) {
    args.max_depth = static_cast<std::uint32_t>(*depth);
  }
  args.top_k = read.required_unsigned("top_k", UINT64_MAX);
  args.cost = read.flag("cost");
  args.storage_price = read.texts("storage_price");
  args.manifest_path = read.text("manifest_path");
  args.list_concurrency = read.optional_unsigned("list_concurrency", UINT64_MAX);
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

void zib_find_args_augment(CommandDef& command) {
  define_option_set(command, find_rows(), "FindArgs", kFindExamples);
}

Expected<FindArgs, ParseError> zib_find_args_from_matches(const Matches& matches) {
  FindArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.name = read.text("name");
  args.size = read.text("size");
  args.mtime = read.text("mtime");
  args.storage_class = read.text("storage_class");
  args.manifest_path = read.text("manifest_path");
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

void zib_stat_args_augment(CommandDef& command) {
  define_option_set(command, stat_rows(), "StatArgs", kStatExamples);
}

Expected<StatArgs, ParseError> zib_stat_args_from_matches(const Matches& matches) {
  StatArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.version_id = read.text("version_id");
  return read.finish(std::move(args));
}

void zib_cat_args_augment(CommandDef& command) {
  define_option_set(command, cat_rows(), "CatArgs", kCatExamples);
}

Expected<CatArgs, ParseError> zib_cat_args_from_matches(const Matches& matches) {
  CatArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.range = read.text("range");
  args.version_id = read.text("version_id");
  return read.finish(std::move(args));
}

void zib_presign_args_augment(CommandDef& command) {
  define_option_set(command, presign_rows(), "PresignArgs", kPresignExamples);
}

Expected<PresignArgs, ParseError> zib_presign_args_from_matches(const Matches& matches) {
  PresignArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.expires = read.required_unsigned("expires", UINT64_MAX);
  args.method = read.required_text("method");
  return read.finish(std::move(args));
}

void zib_put_args_augment(CommandDef& command) {
  define_option_set(command, put_rows(), "PutArgs", kPutAfterHelp);
}

Expected<PutArgs, ParseError> zib_put_args_from_matches(const Matches& matches) {
  PutArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.content_type = read.text("content_type");
  args.storage_class = read.text("storage_class");
  args.acl = read.text("acl");
  args.meta = read.text("meta");
  args.multipart_threshold = read.text("multipart_threshold");
  args.no_clobber = read.flag("no_clobber");
  args.progress = read.flag("progress");
  args.no_progress = read.flag("no_progress");
  return read.finish(std::move(args));
}

void zib_mb_args_augment(CommandDef& command) { define_option_set(command, mb_rows(), "MbArgs", kMbExamples); }

Expected<MbArgs, ParseError> zib_mb_args_from_matches(const Matches& matches) {
  MbArgs args;
  FieldReader read(matches);
  args.bucket = read.required_text("bucket");
  args.region = read.text("region");
  args.storage_class = read.required_text("storage_class");
  args.acl = read.text("acl");
  args.az_redundancy = read.text("az_redundancy");
  args.bucket_type = read.text("bucket_type");
  args.bucket_object_lock_enabled = read.flag("bucket_object_lock_enabled");
  return read.finish(std::move(args));
}

void zib_rb_args_augment(CommandDef& command) { define_option_set(command, rb_rows(), "RbArgs", kRbExamples); }

Expected<RbArgs, ParseError> zib_rb_args_from_matches(const Matches& matches) {
  RbArgs args;
  FieldReader read(matches);
  args.bucket = read.required_text("bucket");
  args.force = read.flag("force");
  return read.finish(std::move(args));
}

void zib_mkdir_args_augment(CommandDef& command) {
  define_option_set(command, mkdir_rows(), "MkdirArgs", kMkdirExamples);
}

Expected<MkdirArgs, ParseError> zib_mkdir_args_from_matches(const Matches& matches) {
  MkdirArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.parents = read.flag("parents");
  return read.finish(std::move(args));
}

}  // namespace zib::jovzib::cli
