/*
 * Defines and reads the arguments of the commands that copy, move, synchronise, delete and restore
 * objects. The cp rows form the base table: the other commands take copies of them and change the
 * help text or the dependency where theirs differ. Each augment function registers such a table on
 * a CommandDef; after parsing, the matching reader fetches the values from Matches by the same
 * ids, and its finish call yields the record or a ParseError. A change to a cp row therefore
 * reaches the commands that borrow it, and a changed id must be followed in the readers.
 */
#include "zib/src/cli/transfer_options.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/cli/record_fields.hpp"
#include "zib/src/cli/shared_rows.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::CommandDef;
using platform::cli::FieldReader;
using platform::cli::Matches;
using platform::cli::OptionKind;
using platform::cli::ParseError;
using platform::cli::with_help;

using namespace platform::cli::row_kinds;

// The arguments of `cp` other than the output switches and the two
// overwrite flags, in field order.
constexpr platform::cli::OptionRow kCpLeadingRows[] = {
    {.id = "source", .kind = kPositional,
     .help = "Source path (local path or zib://bucket/key)", .required = true},
    {.id = "destination", .kind = kPositional,
     .help = "Destination path (local path or zib://bucket/key)", .required = true},
    {.id = "recursive", .kind = kFlag, .help = "Recursive copy"},
    {.id = "include_parent", .kind = kFlag,
     .help = "Include the source directory/prefix name under the destination prefix",
     .needs = "recursive"},
    {.id = "include", .kind = kValue, .help = "Include pattern"},
    {.id = "exclude", .kind = kValue, .help = "Exclude pattern"},
    {.id = "checkpoint", .kind = kFlag, .help = "Enable checkpoint for resumable transfer"},
    {.id = "checkpoint_dir", .kind = kValue, .help = "Checkpoint directory override"},
    {.id = "content_type", .kind = kValue, .help = "Content-Type for ZIB uploads/copies"},
    {.id = "storage_class", .kind = kValue,
     .help = "Storage class for jov-zib uploads and ZIB-to-ZIB copies. QavrZIB zib uploads do "
             "not support creation-time override. Allowed: STANDARD, IA, ARCHIVE_FR, "
             "INTELLIGENT_TIERING, COLD_ARCHIVE, ARCHIVE, DEEP_COLD_ARCHIVE"},
    {.id = "acl", .kind = kValue,
     .help = "Target object ACL for ZIB uploads/copies. Allowed: private, public-read, "
             "public-read-write, authenticated-read, bucket-owner-read, "
             "bucket-owner-full-control, bucket-owner-entrusted, default"},
    {.id = "meta", .kind = kValue,
     .help = "Custom ZIB metadata as key=value#key2=value2; writes x-zib-meta-* headers",
     .hidden_alias = "metadata"},
    {.id = "checkpoint_threshold", .kind = kValue,
     .help = "File size threshold for checkpoint multipart/range transfer (e.g., 20MB)"},
    {.id = "batch_concurrency", .kind = kValue,
     .help = "Maximum files/items running concurrently in batch commands", .parser = u64_parser},
    {.id = "list_concurrency", .kind = kValue,
     .help = "Maximum prefixes listed concurrently when recursive listing uses delimiter=\"/\"",
     .parser = u64_parser},
    {.id = "recursive_list_mode", .kind = kValue,
     .help = "Recursive listing mode: auto, flat, or hierarchical", .needs = "recursive",
     .values = recursive_list_mode_values},
    {.id = "multipart_concurrency", .kind = kValue,
     .help = "Maximum parts/ranges running concurrently for one large file",
     .parser = u64_parser},
    {.id = "progress_granularity", .kind = kValue,
     .help = "Progress granularity: part (default) or byte",
     .values = progress_granularity_values},
    {.id = "overwrite_strategy", .kind = kValue, .help = "Destination overwrite strategy",
     .values = overwrite_strategy_values},
    {.id = "report_path", .kind = kValue,
     .help = "Write batch success/failure report to this path"},
    {.id = "report_failures_only", .kind = kFlag,
     .help = "Write only failed items to the batch report"},
    {.id = "manifest_path", .kind = kValue,
     .help = "Write planned transfer manifest to this path"},
    {.id = "no_manifest", .kind = kFlag, .help = "Do not write a planned transfer manifest",
     .conflicts = "manifest_path"},
    {.id = "bandwidth_limit", .kind = kValue, .help = "Bandwidth limit (e.g., 100MB)"},
};

// The arguments of `cp`, in field order: the reference rows of every
// transfer command.
const std::vector<platform::cli::OptionRow>& cp_rows() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid and later calls cost nothing. Initialisation of a local static is also
  // thread-safe.
  static const std::vector<platform::cli::OptionRow> rows = [] {
    std::vector<platform::cli::OptionRow> all(std::begin(kCpLeadingRows), std::end(kCpLeadingRows));
    // These shared rows come from functions that append to a vector, so they cannot be part of the
    // constexpr table. They go in before force and no_clobber to keep the field order that the
    // reader of cp follows.
    append_list_echo_rows(all);
    append_progress_rows(all);
    all.push_back({.id = "force", .kind = kFlag, .help = "Force overwrite without confirmation"});
    all.push_back({.id = "no_clobber", .kind = kFlag,
                   .help = "Do not overwrite existing objects (sets if-none-match: *)"});
    return all;
  }();
  return rows;
}

// The row of `cp` with this id.
platform::cli::OptionRow cp_row(std::string_view id) {
  // The id must belong to cp, which the assert checks only in builds without NDEBUG. The result is
  // a copy, so a caller can change its help or needs without altering the shared table.
  const auto& rows = cp_rows();
  auto row = std::find_if(rows.begin(), rows.end(),
                          [&](const platform::cli::OptionRow& candidate) { return candidate.id == id; });
  assert(row != rows.end() && "not an argument of cp");
  return *row;
}

// Drops the dependency of a borrowed row. sync has no recursive argument, so a row copied from cp
// with needs set to "recursive" would refer to an argument that the command does not define.
platform::cli::OptionRow without_needs(platform::cli::OptionRow row) {
  row.needs = {};
  return row;
}

constexpr std::string_view kCpExamples =
    "Examples:\n"
    "  jov-zib-cli cp ./file.txt zib://mybucket/path/file.txt\n"
    "  jov-zib-cli cp zib://mybucket/path/ ./local_dir/ --recursive\n"
    "  jov-zib-cli cp ./dir/ zib://mybucket/prefix/ --recursive --include \"*.log\"\n"
    "  jov-zib-cli cp large.bin zib://mybucket/large.bin --checkpoint";

// Adjacent literals join into one string, so a command split after "--confirm " is still shown as
// a single line; only \n starts a new one. In each example the value of --confirm repeats the path
// that loses data, here the source of the move.
constexpr std::string_view kMvExamples =
    "Examples:\n"
    "  jov-zib-cli mv zib://mybucket/old.txt zib://mybucket/new.txt --force --confirm "
    "zib://mybucket/old.txt\n"
    "  jov-zib-cli mv zib://mybucket/src/ zib://mybucket/dst/ --recursive --force --confirm "
    "zib://mybucket/src/\n"
    "  jov-zib-cli mv ./local.txt zib://mybucket/remote.txt --force --confirm ./local.txt";

// Besides the examples, this text tells the user when a file counts as up to date. The help of
// size_only and exact_timestamps in sync_rows states the same rule, so the three texts have to
// change together.
constexpr std::string_view kSyncExamples =
    "Examples:\n"
    "  jov-zib-cli sync zib://src-bucket/prefix/ zib://dst-bucket/prefix/\n"
    "  jov-zib-cli sync ./local-dir/ zib://mybucket/backup/ --delete --force --confirm "
    "zib://mybucket/backup/\n"
    "  jov-zib-cli sync zib://mybucket/data/ ./local/ --include '*.csv'\n"
    "\n"
    "A file is up to date when the destination holds it at the same size (or, between zib:// prefixes, "
    "with the same ETag), so an edit that keeps a file's size is not sent. --exact-timestamps also compares "
    "modification times; between a local folder and zib:// it copies every file. When files change in place, "
    "run sync with --exact-timestamps, or copy the changed files with cp.";

constexpr std::string_view kRmExamples =
    "Examples:\n"
    "  jov-zib-cli rm zib://mybucket/file.txt --force --confirm zib://mybucket/file.txt\n"
    "  jov-zib-cli rm zib://mybucket/prefix/ --recursive --force --confirm zib://mybucket/prefix/\n"
    "  jov-zib-cli rm zib://mybucket/prefix/ --recursive --all-versions --force --confirm "
    "zib://mybucket/prefix/";

constexpr std::string_view kRestoreExamples =
    "Examples:\n"
    "  jov-zib-cli restore zib://mybucket/archived.txt --days 7 --force\n"
    "  jov-zib-cli restore zib://mybucket/prefix/ --recursive --tier Standard --force\n"
    "  jov-zib-cli restore zib://mybucket/prefix/ --manifest list.txt --force";

// Starts from the full cp table and takes rows out, so an argument added to cp also appears in mv
// unless it is excluded here. Such a new row needs a matching read in zib_mv_args_from_matches, or
// mv would accept the argument and drop its value.
std::vector<platform::cli::OptionRow> mv_rows() {
  std::vector<platform::cli::OptionRow> rows;
  for (const platform::cli::OptionRow& row : cp_rows()) {
    // The reader of mv does not ask for these three ids. checkpoint_dir and checkpoint_threshold
    // do stay, because read_transfer_settings reads them for mv as well.
    if (row.id == "checkpoint" || row.id == "bandwidth_limit" || row.id == "no_clobber") continue;
    // Only the help text differs from cp. The id has to stay, since include_parent and
    // recursive_list_mode name "recursive" as the argument they need.
    if (row.id == "recursive") {
      rows.push_back(with_help(row, "Recursive move for directories or prefixes"));
    } else if (row.id == "force") {
      rows.push_back(with_help(row, "Force overwrite/delete confirmation"));
    } else {
      rows.push_back(row);
    }
  }
  return rows;
}

// The counterpart of read_output_switches: a command that uses that reader needs these rows.
// cp_rows makes the same two calls itself.
void append_output_switch_rows(std::vector<platform::cli::OptionRow>& rows) {
  append_list_echo_rows(rows);
  append_progress_rows(rows);
}

// Builds the table in the order in which the record is read: the paths, the deletion and
// comparison switches, then the settings shared with cp. There is no recursive row, and the
// checkpoint flag is left out too, although its directory and threshold are offered.
std::vector<platform::cli::OptionRow> sync_rows() {
  std::vector<platform::cli::OptionRow> rows = {
      with_help(cp_row("source"), "Source path"),
      with_help(cp_row("destination"), "Destination path"),
      {.id = "delete", .kind = kFlag, .help = "Delete extraneous files from destination"},
      with_help(cp_row("force"), "Confirm deletion when --delete is enabled"),
      {.id = "size_only",
       .kind = kFlag,
       .help = "Accepted, changes nothing: sync compares sizes (and ETags between zib:// prefixes); times only with "
               "--exact-timestamps"},
      {.id = "exact_timestamps",
       .kind = kFlag,
       .help = "Also compare modification times, so that a file edited without a size change is copied; "
               "between a local folder and zib:// every file is then copied"},
      without_needs(cp_row("include_parent")),
  };
  // The ids are listed by hand, so unlike mv, sync does not pick up a new cp argument until it is
  // added here. A misspelt id trips the assert in cp_row.
  for (std::string_view id :
       {"include", "exclude", "checkpoint_dir", "content_type", "storage_class", "acl", "meta",
        "checkpoint_threshold", "batch_concurrency", "list_concurrency"}) {
    rows.push_back(cp_row(id));
  }
  // This row stands between the two loops because it must lose its dependency on recursive and
  // still keep its place in the field order.
  rows.push_back(without_needs(cp_row("recursive_list_mode")));
  for (std::string_view id : {"multipart_concurrency", "progress_granularity",
                              "overwrite_strategy", "report_path", "report_failures_only",
                              "manifest_path", "no_manifest"}) {
    rows.push_back(cp_row(id));
  }
  rows.push_back(with_help(cp_row("bandwidth_limit"), "Bandwidth limit"));
  append_output_switch_rows(rows);
  return rows;
}

// The batch options of `rm` and `restore` after their own ones.
void append_batch_rows(std::vector<platform::cli::OptionRow>& rows, std::string_view noun) {
  // The target command must define recursive itself, because the recursive_list_mode row added at
  // the end still needs it; both rm and restore do.
  rows.push_back(cp_row("report_path"));
  rows.push_back(cp_row("report_failures_only"));
  // noun only selects the help texts. The exact text "delete" gives the delete wording and any
  // other value the restore wording, while the ids and their order are the same in both branches.
  if (noun == "delete") {
    rows.push_back(with_help(cp_row("manifest_path"), "Write planned delete manifest to this path"));
    // The copy keeps the conflict with manifest_path from cp, so that row has to be present as
    // well, as it is in both branches.
    rows.push_back(with_help(cp_row("no_manifest"), "Do not write a planned delete manifest"));
    rows.push_back(with_help(cp_row("batch_concurrency"),
                             "Maximum files/items running concurrently in this batch delete"));
  } else {
    rows.push_back(
        with_help(cp_row("manifest_path"), "Write planned restore manifest to this path"));
    rows.push_back(with_help(cp_row("no_manifest"), "Do not write a planned restore manifest"));
    rows.push_back(with_help(cp_row("batch_concurrency"),
                             "Maximum files/items running concurrently in this batch restore"));
  }
  rows.push_back(cp_row("list_concurrency"));
  rows.push_back(cp_row("recursive_list_mode"));
}

// Two arguments with similar names go in opposite directions: manifest names a file that lists the
// objects to restore, while manifest_path, added by append_batch_rows, names a file to be written.
std::vector<platform::cli::OptionRow> restore_rows() {
  std::vector<platform::cli::OptionRow> rows = {
      target_path_row("Archived object path or prefix (zib://bucket/key or zib://bucket/prefix/)"),
      bucket_row(),
      key_row("Object key or prefix (used with --bucket)"),
      {.id = "recursive", .kind = kFlag, .help = "Restore all archived objects under a prefix"},
      {.id = "manifest", .kind = kValue, .help = "Restore objects listed in a manifest file"},
      with_help(cp_row("include"), "Include pattern for recursive restore"),
      with_help(cp_row("exclude"), "Exclude pattern for recursive restore"),
      {.id = "days", .kind = kValue, .help = "Restore days", .parser = days_parser},
      {.id = "tier", .kind = kValue, .help = "Restore tier (Expedited, Standard, Bulk)"},
      {.id = "version_id", .kind = kValue, .help = "Object version ID"},
  };
  append_batch_rows(rows, "restore");
  // force follows the batch rows here but precedes them in rm; each reader fetches it at the same
  // point as its table.
  rows.push_back(with_help(cp_row("force"), "Confirm batch restore and cost-related side effects"));
  append_output_switch_rows(rows);
  return rows;
}

// The fields that the transfer records share from --checkpoint-dir to the
// report and manifest fields, in the order of their rows. Each record type
// reads its own fields around this call.
void read_transfer_settings(FieldReader& read, TransferFields& args) {
  // Serves cp, mv and sync, so it may only ask for ids that all three tables contain. Arguments
  // that one of them lacks, such as checkpoint or bandwidth_limit, are read by the callers.
  args.checkpoint_dir = read.text("checkpoint_dir");
  args.content_type = read.text("content_type");
  args.storage_class = read.text("storage_class");
  args.acl = read.text("acl");
  args.meta = read.text("meta");
  args.checkpoint_threshold = read.text("checkpoint_threshold");
  // UINT64_MAX as the upper bound allows the full range of the field type, so no narrower limit is
  // set here.
  args.batch_concurrency = read.optional_unsigned("batch_concurrency", UINT64_MAX);
  args.list_concurrency = read.optional_unsigned("list_concurrency", UINT64_MAX);
  // The row lists its permitted words in recursive_list_mode_values, and this call turns the given
  // word into the enum. A new mode has to be known to both, and the same holds for the two other
  // closed sets below.
  args.recursive_list_mode = read.optional_closed<RecursiveListMode>("recursive_list_mode");
  args.multipart_concurrency = read.optional_unsigned("multipart_concurrency", UINT64_MAX);
  args.progress_granularity = read.optional_closed<ProgressGranularity>("progress_granularity");
  args.overwrite_strategy = read.optional_closed<OverwriteStrategy>("overwrite_strategy");
  read_batch_report_fields(read, args);
}


}  // namespace

// Reads what append_batch_rows declares, for rm and restore. The three values after the report
// fields are fetched exactly as in read_transfer_settings, but into a different field group, so a
// changed bound or id belongs in both places. It stands outside the unnamed namespace and can be
// called from other source files.
void read_batch_options(FieldReader& read, BatchFields& args) {
  read_batch_report_fields(read, args);
  args.batch_concurrency = read.optional_unsigned("batch_concurrency", UINT64_MAX);
  args.list_concurrency = read.optional_unsigned("list_concurrency", UINT64_MAX);
  args.recursive_list_mode = read.optional_closed<RecursiveListMode>("recursive_list_mode");
}

void zib_cp_args_augment(CommandDef& command) {
  define_option_set(command, cp_rows(), "CpArgs", kCpExamples);
}

// No read is checked on its own: the reader runs through all fields and finish decides whether the
// caller gets the record or a ParseError. The other readers here follow the same pattern.
Expected<CpArgs, ParseError> zib_cp_args_from_matches(const Matches& matches) {
  CpArgs args;
  FieldReader read(matches);
  args.source = read.required_text("source");
  args.destination = read.required_text("destination");
  args.recursive = read.flag("recursive");
  // That include_parent needs recursive is declared in its row; the reader copies both flags and
  // does not compare them.
  args.include_parent = read.flag("include_parent");
  read_filter_fields(read, args);
  args.checkpoint = read.flag("checkpoint");
  read_transfer_settings(read, args);
  // Kept out of read_transfer_settings because mv shares that function and has no such argument.
  args.bandwidth_limit = read.text("bandwidth_limit");
  read_output_switches(read, args);
  args.force = read.flag("force");
  args.no_clobber = read.flag("no_clobber");
  return read.finish(std::move(args));
}

void zib_mv_args_augment(CommandDef& command) {
  // Unlike the static cp table, this vector is a temporary that lives until the end of the
  // statement, which covers the whole call. The ids and help texts in its rows are string literals
  // and outlive it.
  define_option_set(command, mv_rows(), "MvArgs", kMvExamples);
}

// Differs from the cp reader by leaving out checkpoint, bandwidth_limit and no_clobber, the rows
// that mv_rows removes. Asking for one of them here would require its row to come back first.
Expected<MvArgs, ParseError> zib_mv_args_from_matches(const Matches& matches) {
  MvArgs args;
  FieldReader read(matches);
  args.source = read.required_text("source");
  args.destination = read.required_text("destination");
  args.recursive = read.flag("recursive");
  args.include_parent = read.flag("include_parent");
  read_filter_fields(read, args);
  read_transfer_settings(read, args);
  read_output_switches(read, args);
  args.force = read.flag("force");
  return read.finish(std::move(args));
}

void zib_sync_args_augment(CommandDef& command) {
  define_option_set(command, sync_rows(), "SyncArgs", kSyncExamples);
}

Expected<SyncArgs, ParseError> zib_sync_args_from_matches(const Matches& matches) {
  SyncArgs args;
  FieldReader read(matches);
  args.source = read.required_text("source");
  args.destination = read.required_text("destination");
  // The id follows the option name --delete, but delete is a C++ keyword, so the field needs
  // another name.
  args.delete_extraneous = read.flag("delete");
  // The row of force does not depend on delete, so a record can have force set while
  // delete_extraneous is false.
  args.force = read.flag("force");
  args.size_only = read.flag("size_only");
  args.exact_timestamps = read.flag("exact_timestamps");
  args.include_parent = read.flag("include_parent");
  read_filter_fields(read, args);
  read_transfer_settings(read, args);
  args.bandwidth_limit = read.text("bandwidth_limit");
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

// Returns a fresh vector on each call, so a caller may add or change rows without affecting
// others. The order matches zib_rm_args_from_matches: the target and the delete switches, the
// batch options, the filters and last the output switches.
std::vector<platform::cli::OptionRow> zib_rm_option_rows() {
  std::vector<platform::cli::OptionRow> rows = {
      target_path_row("Target path (zib://bucket/key or zib://bucket/prefix/)"),
      bucket_row(),
      key_row("Object key or prefix (used with --bucket)"),
      {.id = "recursive", .kind = kFlag, .help = "Recursive delete"},
      {.id = "recursive_delete_mode", .kind = kValue,
       .help = "Recursive delete strategy for HNS buckets", .needs = "recursive",
       .values = recursive_delete_mode_values},
      {.id = "force", .kind = kFlag, .help = "Force delete without confirmation"},
      {.id = "all_versions", .kind = kFlag,
       .help = "Delete every object version (and delete markers) instead of only the current "
               "version. Required when the bucket has versioning enabled and the caller wants "
               "permanent removal"},
      {.id = "include_uploads", .kind = kFlag,
       .help = "Also abort incomplete multipart uploads matching the prefix"},
  };
  append_batch_rows(rows, "delete");
  // The filters keep the wording of cp, while restore_rows gives them a help text of its own.
  rows.push_back(cp_row("include"));
  rows.push_back(cp_row("exclude"));
  append_output_switch_rows(rows);
  return rows;
}

void zib_rm_args_augment(CommandDef& command) {
  define_option_set(command, zib_rm_option_rows(), "RmArgs", kRmExamples);
}

Expected<RmArgs, ParseError> zib_rm_args_from_matches(const Matches& matches) {
  RmArgs args;
  FieldReader read(matches);
  // None of the target rows is marked as required, so all three fields can come back empty, and
  // this reader does not reject that.
  read_target_fields(read, args);
  args.recursive = read.flag("recursive");
  // The mode depends on recursive through its row, so the dependency is not tested again here.
  // Without the argument the field stays empty, which leaves the choice to the code that runs the
  // delete.
  args.recursive_delete_mode =
      read.optional_closed<ZibRecursiveDeleteMode>("recursive_delete_mode");
  args.force = read.flag("force");
  args.all_versions = read.flag("all_versions");
  args.include_uploads = read.flag("include_uploads");
  read_batch_options(read, args);
  read_filter_fields(read, args);
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

void zib_restore_args_augment(CommandDef& command) {
  define_option_set(command, restore_rows(), "RestoreArgs", kRestoreExamples);
}

Expected<RestoreArgs, ParseError> zib_restore_args_from_matches(const Matches& matches) {
  RestoreArgs args;
  FieldReader read(matches);
  read_target_fields(read, args);
  args.recursive = read.flag("recursive");
  args.manifest = read.text("manifest");
  read_filter_fields(read, args);
  // The condition tests whether a value was given, not whether it is nonzero, so --days 0 would
  // still be stored if the parser of the row lets it through. The bounds make the cast lossless: 7
  // stays 7, 4294967295 is the largest value that fits, and 4294967296 lies outside the range.
  // Without the argument the field keeps its initial state.
  if (auto days = read.optional_signed("days", 0, UINT32_MAX)) {
    args.days = static_cast<std::uint32_t>(*days);
  }
  args.tier = read.text("tier");
  args.version_id = read.text("version_id");
  // Fills the fields behind the rows that append_batch_rows adds, including manifest_path, the
  // output file; the input list was already read above as manifest.
  read_batch_options(read, args);
  args.force = read.flag("force");
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

}  // namespace zib::jovzib::cli
