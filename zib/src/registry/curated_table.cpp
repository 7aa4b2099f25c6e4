// The curated capability table: the hand-written rows of the high-level
// commands, `api`, `config`, `completion`, `serve`, `skill` and the most
// used `object` and `bucket` actions. Order matters: a lookup by group word
// returns the first row of that group. Every row's examples are written with
// the program word "jov-zib". A high-level command's description is its entry
// of cli/high_level_texts, which its help and the top-level table read too.

#include <array>
#include <vector>

#include "zib/src/cli/high_level_texts.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/entry_requests.hpp"
#include "zib/src/registry/registry_command.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

constexpr agent::ParameterLocation kPath = agent::ParameterLocation::Path;
// Marks an option whose value belongs to the query of the request, such as the version ID or the
// continuation token of a listing. The user still types it as an option.
constexpr agent::ParameterLocation kQuery = agent::ParameterLocation::Query;
// Marks an option whose value travels as a request header. `--range` of `cat` is one: typed like
// any other option, but described as the HTTP range.
constexpr agent::ParameterLocation kHeader = agent::ParameterLocation::Header;
// Marks input that becomes request content: the restore days and tier, the JSON of `api
// --request`, and the data of `object upload --body`.
constexpr agent::ParameterLocation kBody = agent::ParameterLocation::Body;
// Marks a named option that steers the command itself. Two commands may place the same option name
// differently: `storage-class` is a header for `cp`, but a plain filter for `find`.
constexpr agent::ParameterLocation kFlag = agent::ParameterLocation::Flag;

// One list serves the rows of all 29 commands, so adding or dropping a format here changes what
// each of them advertises. A command with a different set of formats would need its own array.
constexpr std::string_view kOutputFormats[] = {"json", "xml", "yaml", "csv", "table", "markdown"};

// Parameter rows that several commands share.
constexpr agent::CommandModelParameter kSourceRow{"source", "Source local path or zib:// URI", true, kPath};
constexpr agent::CommandModelParameter kDestinationRow{"destination", "Destination local path or zib:// URI", true, kPath};
constexpr agent::CommandModelParameter kIncludeParentRow{"include-parent", "Include the source directory/prefix name under the destination prefix", false, kFlag};
// The two pattern rows are shared by the transfers and by `rm` and `restore`, so their wording
// must stay neutral about what happens to a matching item.
constexpr agent::CommandModelParameter kIncludeRow{"include", "Include pattern", false, kFlag};
constexpr agent::CommandModelParameter kExcludeRow{"exclude", "Exclude pattern", false, kFlag};
// `cp` lists this next to its `checkpoint` switch, while `sync` lists the directory without such a
// switch.
constexpr agent::CommandModelParameter kCheckpointDirRow{"checkpoint-dir", "Checkpoint directory", false, kFlag};
// Limits the work on items, whereas the next row limits the listing that finds them; a batch
// command can have both. `restore` words its own row for this name because its items are restored,
// not transferred.
constexpr agent::CommandModelParameter kBatchConcurrencyRow{"batch-concurrency", "Maximum files/items running concurrently in batch execution", false, kFlag};
// Prefixes can be listed side by side because a listing with delimiter "/" returns one level at a
// time, and each prefix it names can then be listed on its own. `du` has its own text for the same
// option.
constexpr agent::CommandModelParameter kListConcurrencyRow{"list-concurrency", "Maximum prefixes listed concurrently when recursive listing uses delimiter=\"/\"", false, kFlag};
// Decides whether the prefix concurrency above has any effect, since that option speaks of
// listings with delimiter "/". Listed by `cp`, `mv`, `sync`, `rm` and `restore`.
constexpr agent::CommandModelParameter kRecursiveListModeRow{"recursive-list-mode", "Recursive listing mode: zib always uses hierarchical delimiter=\"/\"; jov-zib auto uses bucket shape, with flat/hierarchical overrides", false, kFlag};
// The text covers uploads and copies, so it suits the transfers alone. `put` and `object upload`
// describe the same option themselves, because they upload and never copy between buckets.
constexpr agent::CommandModelParameter kStorageClassRow{"storage-class", "Storage class for jov-zib uploads and ZIB-to-ZIB copies; QavrZIB uploads reject this override", false, kHeader};
// Applies to the object being written. The `acl` option of `mb` is a separate row, as it concerns
// the bucket.
constexpr agent::CommandModelParameter kAclRow{"acl", "Target object ACL for ZIB uploads/copies", false, kHeader};
// The '#' separates pairs, so team=a#env=dev holds two entries. A '#' inside a word does not start
// a comment in common shells, so such a value needs no quotes on that account. Used by the
// transfers and by `put`.
constexpr agent::CommandModelParameter kMetaRow{"meta", "Custom object metadata as key=value#key2=value2; writes x-zib-meta-* headers", false, kHeader};
// The report and the manifest are different files: the report records how the items of a batch
// fared, the manifest lists what was planned beforehand.
constexpr agent::CommandModelParameter kReportPathRow{"report-path", "Batch report path", false, kFlag};
// Narrows the report to the failed items, which makes it a list of what still has to be done. It
// has no bearing on the manifest.
constexpr agent::CommandModelParameter kReportFailuresOnlyRow{"report-failures-only", "Write only failed items to the batch report", false, kFlag};
// For the transfers alone. `rm`, `restore`, `ls`, `du` and `find` each write their own
// `manifest-path` row, because their files list deletions, restores or found objects.
constexpr agent::CommandModelParameter kManifestPathRow{"manifest-path", "Planned transfer manifest path", false, kFlag};
// Present where a manifest is planned output that can be switched off. `ls`, `du` and `find` have
// no such row, since their manifest is described as optional.
constexpr agent::CommandModelParameter kNoManifestRow{"no-manifest", "Disable planned manifest output", false, kFlag};
// Echo is switched by a pair of flags and not by one true/false value, so giving neither stays a
// distinct case that leaves the choice to the command.
constexpr agent::CommandModelParameter kListEchoRow{"list-echo", "Enable listing-phase echo output", false, kFlag};
constexpr agent::CommandModelParameter kNoListEchoRow{"no-list-echo", "Disable listing-phase echo output", false, kFlag};
// Covers the execution phase, after listing, and so is independent of the echo pair above. `du`
// and `find` must not use this row: there the same flag name has the older meaning described by
// the legacy rows.
constexpr agent::CommandModelParameter kProgressRow{"progress", "Enable execution progress output", false, kFlag};
constexpr agent::CommandModelParameter kNoProgressRow{"no-progress", "Disable execution progress output", false, kFlag};
// A required positional for `mb` and `rb`. It has the same name as the optional `--bucket` row
// further down, so a command's array should hold one of the two, not both.
constexpr agent::CommandModelParameter kBucketTargetRow{"bucket", "Bucket URI (zib://bucket)", true, kPath};
// Required, because `rm` and `restore` need a stated target. Whether the text names one key or a
// prefix is settled by `--recursive`, not by this row.
constexpr agent::CommandModelParameter kKeyOrPrefixPathRow{"path", "zib://bucket/key or prefix", true, kPath};
// Optional, because a listing can start above any bucket: `jov-zib ls` without a path is one of
// the examples below, and ListBuckets is among that command's API actions.
constexpr agent::CommandModelParameter kBucketOrPrefixPathRow{"path", "zib://bucket or zib://bucket/prefix", false, kPath};
// Selects one stored version of the object; without it the request is not tied to a version.
// Shared by `stat`, `cat`, `object download` and `object delete`.
constexpr agent::CommandModelParameter kVersionIdRow{"version-id", "Object version ID", false, kQuery};
// `du` and `find` take this row and the next three in place of the plain echo and progress rows.
// They only walk a listing, so there is no separate execution phase to report on.
constexpr agent::CommandModelParameter kTraversalListEchoRow{"list-echo", "Enable traversal echo output", false, kFlag};
constexpr agent::CommandModelParameter kTraversalNoListEchoRow{"no-list-echo", "Disable traversal echo output", false, kFlag};
// The explicit echo flags win over this alias. With `--no-list-echo --progress` an echo flag is
// present, so `--progress` does not turn the echo back on.
constexpr agent::CommandModelParameter kLegacyProgressRow{"progress", "Legacy alias to enable traversal echo when list echo flags are absent", false, kFlag};
constexpr agent::CommandModelParameter kLegacyNoProgressRow{"no-progress", "Legacy alias to disable traversal echo when list echo flags are absent", false, kFlag};
// For commands that work on exactly one object (`cat`, `put`, `presign`); a bucket or a prefix is
// not a valid target for them.
constexpr agent::CommandModelParameter kKeyPathRow{"path", "zib://bucket/key", true, kPath};
constexpr agent::CommandModelParameter kObjectUriRow{"uri", "zib://bucket/key (or use --bucket + --key)", false, kPath};
// Goes together with `kKeyRow`: a bucket alone does not name an object. The commands that list one
// list the other.
constexpr agent::CommandModelParameter kBucketOptionRow{"bucket", "Bucket name when uri is omitted", false, kFlag};
constexpr agent::CommandModelParameter kKeyRow{"key", "Object key when uri is omitted", false, kFlag};
// The bucket counterpart of the object rows above, optional for the same reason: the bucket may
// come from the option instead. The text names both ways so that a reader of either row finds the
// other.
constexpr agent::CommandModelParameter kBucketUriRow{"uri", "Bucket URI (zib://bucket). Alternative to --bucket / bucket_name.", false, kPath};
// The row's name is not what the user types: it is `bucket_name`, while the option on the command
// line is `--bucket`. The text states this, and should go on doing so if it is reworded.
constexpr agent::CommandModelParameter kBucketNameRow{"bucket_name", "Bucket name passed as --bucket. Alternative to positional uri.", false, kFlag};

// jov-zib cp
constexpr std::string_view kCpApis[] = {"HeadObject/ListObjects", "GetObject", "PutObject", "CopyObject"};
// `mv` uses this same array, so an option added for `cp` is advertised for `mv` too. If the two
// ever differ, `mv` needs an array of its own. The two positionals come first, in the order in
// which they are typed.
constexpr agent::CommandModelParameter kCpParameters[] = {
    kSourceRow, kDestinationRow,
    {"recursive", "Enable recursive transfer", false, kFlag},
    kIncludeParentRow, kIncludeRow, kExcludeRow,
    {"checkpoint", "Enable resumable checkpoint", false, kFlag},
    kCheckpointDirRow, kBatchConcurrencyRow, kListConcurrencyRow, kRecursiveListModeRow, kStorageClassRow,
    kAclRow, kMetaRow, kReportPathRow, kReportFailuresOnlyRow, kManifestPathRow, kNoManifestRow, kListEchoRow,
    kNoListEchoRow, kProgressRow, kNoProgressRow,
    {"force", "Allow overwrite or destructive behavior", false, kFlag},
};
// Guards are prose for whoever reads the row; nothing in this table enforces them, so a change in
// how `cp` works needs the text changed by hand. The first one explains the partial file: the
// final name appears only through the rename, so an interrupted download does not leave a
// half-written file under it.
constexpr std::string_view kCpGuards[] = {
    "download streams the GetObject body into \".zib-partial-<pid>\" with asynchronous stream copies, renames it atomically, and honors If-Match and version_id",
    "upload computes the SHA256 with asynchronous file reads; retryable requests reopen the local file and rebuild the streamed request body",
    "copy: CopyObject sends native x-zib-copy-source-if-match for the source ETag; if-match guards the destination ETag",
};
// Each literal is one entry, and the commas matter. Two neighbouring literals without a comma are
// joined by the language into a single string, which still compiles but shows two examples as one.
constexpr std::string_view kCpExamples[] = {
    "jov-zib cp ./file.txt zib://bucket/file.txt", "jov-zib cp zib://bucket/prefix ./dir --recursive",
};
// Full commands written by hand, with the program word in front. Nothing here checks that they
// exist, so renaming a command means searching these lists as well.
constexpr std::string_view kCpRelated[] = {
    "jov-zib object upload", "jov-zib object download", "jov-zib object copy",
};

// jov-zib mv (it takes the options of cp)
constexpr std::string_view kMvApis[] = {"HeadObject/ListObjects", "GetObject", "PutObject", "DeleteObject"};
// The order in the second guard is what protects the data: the copy comes first and the source is
// deleted only after the write succeeded. A failure in between leaves two copies, not none.
constexpr std::string_view kMvGuards[] = {
    "copy phase reuses cp guards: streaming + atomic persist + native x-zib-copy-source-if-match for source ETag (separate from destination if-match)",
    "source delete is issued only after the destination write succeeds",
    "destination is identified by the Cp-discovered ETag; delete propagates that ETag when available",
};
constexpr std::string_view kMvExamples[] = {
    "jov-zib mv zib://bucket/a zib://bucket/b --force --confirm zib://bucket/a",
};
// These are the two halves of a move, copying and deleting, for users who want to run them
// separately.
constexpr std::string_view kMvRelated[] = {"jov-zib cp", "jov-zib rm"};

// jov-zib sync
constexpr std::string_view kSyncApis[] = {
    "ListObjects", "HeadObject", "GetObject", "PutObject", "DeleteObject",
};
// Close to the list of `cp`, but kept apart: `sync` has no `recursive` or `checkpoint` row, adds
// the rows about deleting and comparing, and words `force` differently, as it is needed only along
// with `--delete`.
constexpr agent::CommandModelParameter kSyncParameters[] = {
    kSourceRow, kDestinationRow,
    {"delete", "Delete destination extras", false, kFlag},
    {"force", "Required when --delete is set", false, kFlag},
    {"size-only", "Accepted, changes nothing: the comparison already uses sizes; times only with --exact-timestamps", false, kFlag},
    {"exact-timestamps", "Require exact timestamp match", false, kFlag},
    kIncludeParentRow, kIncludeRow, kExcludeRow, kCheckpointDirRow, kBatchConcurrencyRow, kListConcurrencyRow,
    kRecursiveListModeRow, kStorageClassRow, kAclRow, kMetaRow, kReportPathRow, kReportFailuresOnlyRow,
    kManifestPathRow, kNoManifestRow, kListEchoRow, kNoListEchoRow, kProgressRow, kNoProgressRow,
};
// An example for the first guard: a local file of 120 bytes, edited so that it still has 120
// bytes, matches its destination in size and is skipped. With `--exact-timestamps` it is copied.
// The manifest takes no part in that decision, as it is written for audit alone.
constexpr std::string_view kSyncGuards[] = {
    "plan skips an item whose destination has the same size (or, between zib:// prefixes, the same ETag); a file edited without a size change is copied only with --exact-timestamps, which also compares modification times (between a local folder and zib:// it copies every file); --size-only changes nothing; manifest files are audit output only",
    "transfer phase reuses cp guards: streaming I/O, asynchronous SHA256 signing, replayable file retries, and atomic .zib-partial-<pid> persistence",
    "delete phase requires --force and propagates the discovered ETag to make deletes target the snapshotted version",
    "dry-run computes scanned_count/preview_truncated; impact preview is capped to MAX_PREVIEW_OBJECTS",
};
constexpr std::string_view kSyncExamples[] = {
    "jov-zib sync ./dir zib://bucket/prefix",
    "jov-zib sync zib://bucket/src zib://bucket/dst --delete --force --confirm zib://bucket/dst",
};
constexpr std::string_view kSyncRelated[] = {"jov-zib cp", "jov-zib rm"};

// jov-zib mb
constexpr std::string_view kMbApis[] = {"CreateBucket", "PutBucketAcl"};
// Here the options after the bucket are plain flags, while `bucket create` places storage class,
// ACL and bucket type as headers. This row also offers AZ redundancy and object lock, which the
// `bucket create` row does not list.
constexpr agent::CommandModelParameter kMbParameters[] = {
    kBucketTargetRow,
    {"region", "Region override for this request", false, kFlag},
    {"storage-class", "Bucket storage class", false, kFlag},
    {"acl", "Bucket ACL", false, kFlag},
    {"az-redundancy", "AZ redundancy mode", false, kFlag},
    {"bucket-type", "Bucket type. Allowed: fns, hns", false, kFlag},
    {"bucket-object-lock-enabled", "Enable bucket object lock", false, kFlag},
};
// A single guard is still written as an array, because the row's field takes a list. The same
// holds for the other one-entry arrays below.
constexpr std::string_view kMbGuards[] = {"create bucket is idempotency-aware at bucket name granularity"};
constexpr std::string_view kMbExamples[] = {"jov-zib mb zib://bucket --storage-class STANDARD"};
constexpr std::string_view kMbRelated[] = {"jov-zib bucket create", "jov-zib acl put"};

// jov-zib rb
constexpr std::string_view kRbApis[] = {"DeleteBucket"};
// The only option is `force`, and it matches `supports_force` in the command's row. The two are
// set separately, so they have to be changed together.
constexpr agent::CommandModelParameter kRbParameters[] = {
    kBucketTargetRow,
    {"force", "Confirm bucket deletion", false, kFlag},
};
constexpr std::string_view kRbGuards[] = {"empty bucket phase records success and failure per object"};
// The confirmed URI equals the target, since the bucket itself is what gets deleted.
constexpr std::string_view kRbExamples[] = {"jov-zib rb zib://bucket --force --confirm zib://bucket"};
constexpr std::string_view kRbRelated[] = {"jov-zib bucket delete", "jov-zib rm"};

// jov-zib mkdir
constexpr std::string_view kMkdirApis[] = {"PutObject"};
// None of the four is marked as required, because the folder can be given as a path or as
// `--bucket` with `--key`. The shared path rows do not fit, as their texts speak of objects and
// not of folders.
constexpr agent::CommandModelParameter kMkdirParameters[] = {
    {"path", "zib://bucket/folder/", false, kPath},
    {"bucket", "Bucket name when path is omitted", false, kFlag},
    {"key", "Folder key when --bucket is used", false, kFlag},
    {"parents", "Create parent folder markers as needed", false, kFlag},
};
constexpr std::string_view kMkdirGuards[] = {
    "folder targets are normalized to a trailing slash before PutObject",
};
// In the second example `--parents` matters because the path has two levels: the markers concerned
// are folder/ and folder/subfolder/. The third names the same folder as the first, by options.
constexpr std::string_view kMkdirExamples[] = {
    "jov-zib mkdir zib://bucket/folder/", "jov-zib mkdir zib://bucket/folder/subfolder/ --parents",
    "jov-zib mkdir --bucket bucket --key folder/",
};
constexpr std::string_view kMkdirRelated[] = {"jov-zib object upload", "jov-zib ls", "jov-zib rm"};

// jov-zib rm
constexpr std::string_view kRmApis[] = {"HeadBucket", "HeadObject/ListObjects", "DeleteObject"};
// The manifest row is written out because it lists planned deletions; the shared one speaks of
// transfers. `recursive-delete-mode` concerns HNS buckets alone, as its text says, so it must not
// be presented as a general option.
constexpr agent::CommandModelParameter kRmParameters[] = {
    kKeyOrPrefixPathRow,
    {"recursive", "Apply operation recursively", false, kFlag},
    {"recursive-delete-mode", "HNS-only recursive delete strategy: bottom-up or direct", false, kFlag},
    kBatchConcurrencyRow, kListConcurrencyRow, kRecursiveListModeRow, kIncludeRow, kExcludeRow,
    kReportPathRow, kReportFailuresOnlyRow,
    {"manifest-path", "Planned delete manifest path", false, kFlag},
    kNoManifestRow, kListEchoRow, kNoListEchoRow, kProgressRow, kNoProgressRow,
    {"force", "Required for destructive batch operations", false, kFlag},
};
// The two HNS ways differ in who does the work: bottom-up has the command delete the contents
// before their parent, direct leaves the recursion to the service. The second way therefore gives
// the client less to plan item by item.
constexpr std::string_view kRmGuards[] = {
    "delete operations are planned first and require --force",
    "HNS recursive deletes can run bottom-up or use service-side direct recursion",
};
// In all three examples `--confirm` repeats the target exactly, prefix included. Keep the two in
// step when editing: a confirmation for another path would show users a command that contradicts
// itself.
constexpr std::string_view kRmExamples[] = {
    "jov-zib rm zib://bucket/key --force --confirm zib://bucket/key",
    "jov-zib rm zib://bucket/prefix --recursive --force --confirm zib://bucket/prefix",
    "jov-zib rm zib://bucket/prefix --recursive --recursive-delete-mode direct --force --confirm zib://bucket/prefix",
};
constexpr std::string_view kRmRelated[] = {"jov-zib object delete"};

// jov-zib ls
constexpr std::string_view kLsApis[] = {"ListBuckets", "ListObjects"};
// The first two options belong to the listing request and go into its query. Sorting, columns and
// readable sizes only shape the output, so they are plain flags.
constexpr agent::CommandModelParameter kLsParameters[] = {
    kBucketOrPrefixPathRow,
    {"max-keys", "Maximum buckets, objects, or prefixes to return from the current level", false, kQuery},
    {"continuation-token", "Continuation token returned by a previous listing", false, kQuery},
    {"human-readable", "Render human-readable sizes", false, kFlag},
    {"sort", "Sort field", false, kFlag},
    {"columns", "Comma-separated table/csv columns", false, kFlag},
    {"manifest-path", "Optional listing manifest path", false, kFlag},
};
constexpr std::string_view kLsGuards[] = {"listing is read-only and emits deterministic pagination output"};
// `--max-keys 100` counts entries of the current level. A sub-prefix is one entry, however many
// objects lie below it, so 100 entries can stand for far more than 100 objects.
constexpr std::string_view kLsExamples[] = {"jov-zib ls", "jov-zib ls zib://bucket/prefix --max-keys 100"};
constexpr std::string_view kLsRelated[] = {"jov-zib bucket list", "jov-zib object list"};

// jov-zib stat
constexpr std::string_view kStatApis[] = {"HeadBucket", "HeadObject"};
// The path row is written out because `stat` takes a whole bucket or one key, but not a prefix.
// That matches its two API actions: HeadBucket for the first form, HeadObject for the second.
constexpr agent::CommandModelParameter kStatParameters[] = {
    {"path", "zib://bucket or zib://bucket/key", true, kPath},
    kVersionIdRow,
};
// Pinning applies to the key form, since a version ID belongs to an object and not to a bucket.
constexpr std::string_view kStatGuards[] = {
    "metadata read can pin an object version when version_id is provided",
};
constexpr std::string_view kStatExamples[] = {"jov-zib stat zib://bucket/key"};
constexpr std::string_view kStatRelated[] = {"jov-zib bucket head", "jov-zib object head"};

// jov-zib du
constexpr std::string_view kDuApis[] = {"ListObjects"};
// A price is given per class in CNY per GB and month. With STANDARD=0.1, for instance, 200 GB of
// that class are estimated at 20 CNY a month. `top-k` only affects the samples in verbose
// diagnostics, so 0 drops those and leaves the totals alone.
constexpr agent::CommandModelParameter kDuParameters[] = {
    kBucketOrPrefixPathRow,
    {"human-readable", "Render human-readable total size", false, kFlag},
    {"max-depth", "Maximum directory aggregation depth", false, kFlag},
    {"top-k", "Number of largest and oldest object samples to keep in verbose diagnostics; 0 disables samples", false, kFlag},
    {"cost", "Include estimated monthly storage cost by storage class", false, kFlag},
    {"storage-price", "Override storage price as CLASS=PRICE in CNY/GB/month", false, kFlag},
    {"manifest-path", "Optional traversed object manifest path", false, kFlag},
    {"list-concurrency", "Maximum prefixes listed concurrently when the bucket is listed hierarchically", false, kFlag},
    kTraversalListEchoRow, kTraversalNoListEchoRow, kLegacyProgressRow, kLegacyNoProgressRow,
};
constexpr std::string_view kDuGuards[] = {"read-only traversal records deterministic summary output"};
// `--cost` adds the estimate to the size summary, and `--human-readable` changes only how the
// total size is printed.
constexpr std::string_view kDuExamples[] = {"jov-zib du zib://bucket/prefix --human-readable --cost"};
constexpr std::string_view kDuRelated[] = {"jov-zib ls"};

// jov-zib find
constexpr std::string_view kFindApis[] = {"ListObjects"};
// `storage-class` is a filter here, hence a flag and not a header: it selects objects that already
// exist and sets nothing. Unlike in `du`, the path is required.
constexpr agent::CommandModelParameter kFindParameters[] = {
    {"path", "zib://bucket/prefix", true, kPath},
    {"name", "Name glob", false, kFlag},
    {"size", "Size predicate", false, kFlag},
    {"mtime", "Modified time predicate", false, kFlag},
    {"storage-class", "Storage class filter", false, kFlag},
    {"manifest-path", "Optional matched object manifest path", false, kFlag},
    kTraversalListEchoRow, kTraversalNoListEchoRow, kLegacyProgressRow, kLegacyNoProgressRow,
};
// Filters run after the listing, so they do not make the listing smaller. If 1000 objects lie
// under the prefix and 3 match, all 1000 are still listed.
constexpr std::string_view kFindGuards[] = {
    "read-only traversal applies filters after deterministic listing",
};
// The quotes around *.log keep the shell from expanding the pattern against local files before the
// command sees it.
constexpr std::string_view kFindExamples[] = {"jov-zib find zib://bucket/prefix --name '*.log' --size +10m"};
constexpr std::string_view kFindRelated[] = {"jov-zib ls", "jov-zib du"};

// jov-zib cat
constexpr std::string_view kCatApis[] = {"GetObject"};
// `range` is a header in HTTP as well, which is why it is not a flag. The range and the version
// can be combined, as they act on different parts of the same GetObject request.
constexpr agent::CommandModelParameter kCatParameters[] = {
    kKeyPathRow,
    {"range", "HTTP range", false, kHeader},
    kVersionIdRow,
};
// The raw body is what makes `cat` usable in a pipeline. `object download` differs: it wraps
// binary output in base64 inside the Envelope unless `--body -` is given.
constexpr std::string_view kCatGuards[] = {
    "streams raw object body to stdout; honors --range and --version-id without extra HEAD",
};
// Both ends of an HTTP byte range are included, so bytes=0-1023 asks for 1024 bytes and not 1023.
constexpr std::string_view kCatExamples[] = {"jov-zib cat zib://bucket/key --range bytes=0-1023"};
constexpr std::string_view kCatRelated[] = {"jov-zib object download"};

// jov-zib put
constexpr std::string_view kPutApis[] = {
    "PutObject", "CreateMultipartUpload", "UploadPart", "CompleteMultipartUpload",
};
// The threshold picks the request: input below it goes out as one PutObject, larger input as
// multipart parts. This is why the command names four API actions although a small upload needs
// just the first.
constexpr agent::CommandModelParameter kPutParameters[] = {
    kKeyPathRow,
    {"content-type", "Content-Type for uploaded object", false, kHeader},
    {"storage-class", "Storage class for jov-zib stdin uploads; QavrZIB zib put rejects this override", false, kHeader},
    {"acl", "Target object ACL", false, kHeader},
    kMetaRow,
    {"multipart-threshold", "Stdin size threshold for multipart upload; data is uploaded after stdin EOF; defaults to shared checkpoint_threshold", false, kFlag},
    {"no-clobber", "Do not overwrite an existing object", false, kFlag},
    kProgressRow, kNoProgressRow,
};
// Input from stdin has no known size in advance, so the command cannot choose its method from a
// file length. Reading in bounded chunks lets it cross the threshold without holding the entire
// input in memory.
constexpr std::string_view kPutGuards[] = {
    "interactive stdin is submitted with EOF, not Ctrl+C",
    "stdin is read in bounded chunks and never fully buffered for multipart-sized input",
    "each uploaded part carries a signed SHA256 payload hash and completion records the returned ETag",
};
// This example has the program word twice, at the start and after the last pipe. Rewriting it for
// display must replace both, which is what `public_example_text` is declared to do for pipelines.
constexpr std::string_view kPutExamples[] = {
    "jov-zib cat zib://src/key | gzip | jov-zib put zib://dst/key.gz",
};
constexpr std::string_view kPutRelated[] = {
    "jov-zib cat", "jov-zib object upload", "jov-zib multipart upload",
};

// jov-zib presign
constexpr std::string_view kPresignApis[] = {"SignV4"};
// The command's row has no method of its own because the caller picks one through `--method`.
// SignV4, its single API action, names the signing of the URL and not an operation on the service.
constexpr agent::CommandModelParameter kPresignParameters[] = {
    kKeyPathRow,
    {"expires", "URL expiration seconds", false, kQuery},
    {"method", "HTTP method", false, kQuery},
};
// Both limits are part of what is signed, so a URL made for GET does not serve for PUT, and
// neither can be altered afterwards without making a new URL.
constexpr std::string_view kPresignGuards[] = {"presigned URL scope is constrained by method and expiration"};
// 3600 seconds make the link valid for one hour.
constexpr std::string_view kPresignExamples[] = {
    "jov-zib presign zib://bucket/key --expires 3600 --method GET",
};
constexpr std::string_view kPresignRelated[] = {"jov-zib object head"};

// jov-zib restore
constexpr std::string_view kRestoreApis[] = {"ListObjects", "RestoreObject"};
// Two names are easy to mix up: `manifest` is a file the command reads to learn what to restore,
// `manifest-path` is where it writes its own plan. Days and tier are marked as body because they
// are the content of the restore request.
constexpr agent::CommandModelParameter kRestoreParameters[] = {
    kKeyOrPrefixPathRow,
    {"recursive", "Restore prefix recursively", false, kFlag},
    {"manifest", "Manifest file path", false, kFlag},
    {"days", "Restore days", false, kBody},
    {"tier", "Restore tier", false, kBody},
    kIncludeRow, kExcludeRow,
    {"force", "Required for recursive/manifest restore", false, kFlag},
    kReportPathRow, kReportFailuresOnlyRow,
    {"batch-concurrency", "Maximum files/items running concurrently in batch restore execution", false, kFlag},
    kListConcurrencyRow, kRecursiveListModeRow,
    {"manifest-path", "Planned restore manifest path", false, kFlag},
    {"no-manifest", "Disable planned restore manifest output", false, kFlag},
    kListEchoRow, kNoListEchoRow, kProgressRow, kNoProgressRow,
};
// The third guard explains why `force` is not marked as required: it depends on the form of the
// call. A single object can be restored without it, a prefix or a manifest cannot.
constexpr std::string_view kRestoreGuards[] = {
    "restore requests record per-object success and failure for retry",
    "batch dry-run reports scanned_count and preview_truncated when listing exceeds MAX_PREVIEW_OBJECTS",
    "destructive form (--force) is required only for --recursive/manifest batches; single-object restore is non-destructive",
};
// The two examples show that rule: the single key has no `--force`, the recursive prefix has it.
constexpr std::string_view kRestoreExamples[] = {
    "jov-zib restore zib://bucket/key", "jov-zib restore zib://bucket/prefix --recursive --force",
};
constexpr std::string_view kRestoreRelated[] = {"jov-zib object restore"};

// jov-zib api
constexpr std::string_view kApiApis[] = {"RawSignedRequest"};
constexpr agent::CommandModelParameter kApiParameters[] = {
    {"group", "Registry group or raw namespace", true, kPath},
    {"action", "Registry action or raw operation name", true, kPath},
    {"request", "JSON raw request contract or file://path", false, kBody},
    {"describe", "Return metadata or execution plan without sending the request", false, kFlag},
    {"force", "Required for POST, PUT, PATCH, DELETE, and other mutating raw requests", false, kFlag},
};
// The first guard goes by the HTTP method, since a raw request has no registry entry to say how
// risky it is. The second keeps the signature valid: a caller's header in place of a signed one
// would no longer match it.
constexpr std::string_view kApiGuards[] = {
    "mutating raw methods require --force", "signer-managed headers cannot be overridden",
    "raw inline response bodies are capped to prevent OOM",
};
// The GET example needs no `--force`; both PUT examples carry it, the one with `--dry-run` too.
// The single quotes are for the shell, so that the JSON arrives as one word, and the backslashes
// belong to the C++ literal. A body may be a JSON object or plain text, as the last two examples
// show.
constexpr std::string_view kApiExamples[] = {
    "jov-zib api bucket lifecycle --request '{\"method\":\"GET\",\"endpoint_rule\":\"bucket\",\"bucket\":\"demo\",\"query\":{\"lifecycle\":\"\"}}' --dry-run",
    "jov-zib api object put --request '{\"method\":\"PUT\",\"endpoint_rule\":\"object\",\"bucket\":\"demo\",\"key\":\"hello.json\",\"headers\":{\"content-type\":\"application/json\"},\"body\":{\"hello\":\"world\"}}' --force --dry-run",
    "jov-zib api raw put --request '{\"method\":\"PUT\",\"endpoint_rule\":\"object\",\"bucket\":\"demo\",\"key\":\"hello.txt\",\"body\":\"hello\"}' --force --output json",
};
// `capabilities --view tree` helps to find a regular command before falling back on a raw request.
constexpr std::string_view kApiRelated[] = {"jov-zib capabilities --view tree", "jov-zib doctor"};

// jov-zib config init
constexpr agent::CommandModelParameter kConfigInitParameters[] = {
    {"profile", "Profile name, default is default", false, kFlag},
};
// Other profiles in the same configuration stay as they are, so a second profile can be added
// without disturbing the first.
constexpr std::string_view kConfigInitGuards[] = {"writes only the selected local config profile"};
// The first example writes the profile named default, as no `--profile` is given; the second
// writes staging.
constexpr std::string_view kConfigInitExamples[] = {
    "jov-zib config init", "jov-zib config init --profile staging",
};
constexpr std::string_view kConfigInitRelated[] = {"jov-zib config show", "jov-zib doctor"};

// jov-zib config show
constexpr agent::CommandModelParameter kConfigShowParameters[] = {
    {"language", "Documentation language for generated skill metadata: en (default) or zh.", false, kFlag},
};
// Redaction takes place before output is formed, so it holds for each output format and for piped
// output too. Whoever adds a secret setting has to keep this statement true.
constexpr std::string_view kConfigShowGuards[] = {"secrets are redacted before output"};
constexpr std::string_view kConfigShowExamples[] = {"jov-zib config show --output json"};
constexpr std::string_view kConfigShowRelated[] = {"jov-zib config init", "jov-zib doctor"};

// jov-zib config set
constexpr agent::CommandModelParameter kConfigSetParameters[] = {
    {"key", "Config key", true, kPath},
    {"value", "Config value", true, kPath},
    {"auth-mode", "Per-invocation JovZib authentication override: --auth-mode <MODE>; supported values are aksk or unified. ZIB_AUTH_MODE supplies the environment value.", false, kFlag},
};
// The first guard covers both directions, encrypted when stored and redacted when shown. In the
// second, "same-name" links the two profiles: with `--profile dev`, the unified mode looks for an
// external profile that is also called dev.
constexpr std::string_view kConfigSetGuards[] = {
    "credential values are stored encrypted and redacted on show",
    "JovZib authentication is selected with --auth-mode <MODE>: aksk or unified; ZIB_AUTH_MODE is the environment override; Unified uses the same-name external profile and `jov login`",
};
constexpr std::string_view kConfigSetExamples[] = {
    "jov-zib config set region cn-beijing",
    "jov-zib config set endpoint https://zib-cn-beijing.example.com --profile dev",
    "jov-zib-cli --profile default --auth-mode unified ls", "jov-zib-cli config set auth_mode unified",
    "jov login",
};
constexpr std::string_view kConfigSetRelated[] = {"jov-zib config show", "jov-zib doctor"};

// jov-zib completion
constexpr agent::CommandModelParameter kCompletionParameters[] = {
    {"shell", "Shell to generate: bash, zsh, fish, powershell, or pwsh. Install by extracting data.script from --output json.", true, kPath},
};
// The script is generated from the command tree, so a new command appears in it after the script
// is generated and installed again; an installed copy does not update itself.
constexpr std::string_view kCompletionGuards[] = {
    "completion scripts are generated from the registry-backed command tree",
    "the command returns a structured Envelope; use --output json and extract data.script for installation",
};
// The install examples pass through jq because the output is an Envelope and not the script
// itself. Redirecting the output directly would save JSON in the completion file. The -r option
// prints the text raw, without JSON quotes and with real line breaks.
constexpr std::string_view kCompletionExamples[] = {
    "jov-zib completion bash --output json",
    "jov-zib completion bash --output json | jq -r '.data.script' > ~/.jov-zib-completion.bash",
    "jov-zib completion zsh --output json | jq -r '.data.script' > ~/.zfunc/_jov-zib",
    "jov-zib completion fish --output json | jq -r '.data.script' > ~/.config/fish/completions/jov-zib.fish",
    "jov-zib completion powershell --output json | jq -r '.data.script' >> $PROFILE",
};
// `doctor --check completion` is the follow-up after installing one of the scripts.
constexpr std::string_view kCompletionRelated[] = {
    "jov-zib capabilities --view full", "jov-zib doctor --check completion",
};

// jov-zib serve
constexpr agent::CommandModelParameter kServeParameters[] = {
    {"mcp", "Enable the MCP server. Without --mcp, serve only reports registry-backed planning metadata.", false, kFlag},
    {"transport", "MCP transport: stdio (default, no TCP listener) or sse (local HTTP/SSE listener).", false, kFlag},
    {"port", "Local TCP port for --transport sse; ignored for stdio.", false, kFlag},
};
// The first two guards tell when a port is opened: not with stdio, and on the loopback address
// with sse, so other machines cannot connect directly. The third matters to tools that plan a
// call, because a started server does not return by itself.
constexpr std::string_view kServeGuards[] = {
    "stdio is the default MCP transport and does not open a TCP listener",
    "sse binds the MCP HTTP/SSE transport to \"127.0.0.1:<port>\"",
    "--dry-run and --describe report planned_not_started without launching the long-running server",
};
constexpr std::string_view kServeExamples[] = {
    "jov-zib serve --mcp", "jov-zib serve --mcp --transport sse --port 9090",
    "jov-zib serve --mcp --dry-run --output json",
};
constexpr std::string_view kServeRelated[] = {"jov-zib skill list", "jov-zib capabilities --view full"};

// jov-zib skill list
constexpr std::string_view kSkillListGuards[] = {
    "metadata is derived from the curated capability registry plus the command tree of the command-line definitions",
    "serve uses the same in-process definitions; it does not read exported Markdown skill files",
};
// The metadata comes from the registry in the running program, so the list works even if no skill
// was ever exported.
constexpr std::string_view kSkillListExamples[] = {
    "jov-zib skill list --output json", "jov-zib skill list --language zh --output json",
};
constexpr std::string_view kSkillListRelated[] = {"jov-zib skill export", "jov-zib serve --mcp"};

// jov-zib skill export
constexpr agent::CommandModelParameter kSkillExportParameters[] = {
    {"name", "Optional skill name, domain, command, or command suffix filter.", false, kFlag},
    {"dir", "Output directory. Files are written as dir/SKILL.md and dir/{domain}/{skill_name}/SKILL.md.", false, kFlag},
    {"language", "Documentation language for generated SKILL.md files: en (default) or zh.", false, kFlag},
};
// As existing files are not overwritten, a second export into the same directory meets the files
// of the first. A dry run shows these conflicts beforehand through its flags. Editing an exported
// file has no effect on `serve`.
constexpr std::string_view kSkillExportGuards[] = {
    "export writes dir/SKILL.md plus dir/{domain}/{skill_name}/SKILL.md and refuses to overwrite existing files",
    "--dry-run returns planned target paths and conflict flags without creating directories or files",
    "exported Markdown skill files are portable catalogs; serve rebuilds MCP tools from the live registry instead of reading the export directory",
};
// The filter accepts a short command such as cp as well as a full one. The full form contains
// blanks, so it is quoted for the shell, with the quotes escaped in the C++ literal. The Chinese
// export goes to its own directory, since the same file names would otherwise collide with an
// English export.
constexpr std::string_view kSkillExportExamples[] = {
    "jov-zib skill export --dry-run --output json", "jov-zib skill export --name cp --dir ./jov-zib-skills",
    "jov-zib skill export --name \"jov-zib bucket create\" --dir ./jov-zib-skills",
    "jov-zib skill export --language zh --dir ./jov-zib-skills-zh",
};
// `skill list` shows which names the `--name` filter can match before anything is written.
constexpr std::string_view kSkillExportRelated[] = {"jov-zib skill list", "jov-zib serve --mcp"};

// jov-zib object upload
constexpr agent::CommandModelParameter kObjectUploadParameters[] = {
    kObjectUriRow, kBucketOptionRow, kKeyRow,
    {"body", "File path, file:// URL, '-' for stdin, or inline string", true, kBody},
    {"content-type", "Override Content-Type", false, kHeader},
    {"storage-class", "Storage class for jov-zib uploads; QavrZIB PutObject upload rejects this override", false, kHeader},
};
// The hash has to be known before the request is signed, so a file is read once to hash it and
// again to send it. A retry reopens the file because the earlier attempt has already consumed the
// stream. Stdin cannot be reopened in that way, which is why such input is buffered and limited in
// size.
constexpr std::string_view kObjectUploadGuards[] = {
    "a --body file is SHA256-hashed with asynchronous reads before signing and sent as a streamed body",
    "stdin/inline payloads stay buffered for V4 signing and capped at the safe inline limit",
    "retryable PutObject file bodies are reopened and re-signed for every HTTP attempt",
};
// The second example feeds the body through a pipe; the lone '-' stands for stdin and is not taken
// as a file name.
constexpr std::string_view kObjectUploadExamples[] = {
    "jov-zib object upload zib://bucket/key --body ./payload.bin",
    "echo hello | jov-zib object upload zib://bucket/key --body -",
};
// `multipart upload` is the neighbour to point to for data beyond the size of a single PutObject.
constexpr std::string_view kObjectUploadRelated[] = {"jov-zib cp", "jov-zib multipart upload"};

// jov-zib object download
constexpr agent::CommandModelParameter kObjectDownloadParameters[] = {
    kObjectUriRow, kBucketOptionRow, kKeyRow,
    {"body", "Destination file path; '-' streams to stdout", false, kFlag},
    {"range", "HTTP range, e.g. bytes=0-1023", false, kHeader},
    kVersionIdRow,
    {"if-match", "Conditional ETag guard", false, kHeader},
};
// The second guard describes two ways to reach stdout: inside the Envelope, where binary data has
// to become base64 to fit into text, and with `--body -`, where the bytes pass unchanged and no
// Envelope surrounds them.
constexpr std::string_view kObjectDownloadGuards[] = {
    "the response body is streamed with asynchronous stream copies into \".zib-partial-<pid>\" and then renamed atomically",
    "binary stdout is base64-encoded inside the Envelope; --body - streams raw bytes",
    "honors --range, --version-id, and --if-match without buffering the full object",
};
// The second example writes the first 1024 bytes of the object to stdout, raw, ready for a pipe.
// The first writes the whole object to a file.
constexpr std::string_view kObjectDownloadExamples[] = {
    "jov-zib object download zib://bucket/key --body ./local.bin",
    "jov-zib object download zib://bucket/key --range bytes=0-1023 --body -",
};
constexpr std::string_view kObjectDownloadRelated[] = {
    "jov-zib cp", "jov-zib cat", "jov-zib multipart download",
};

// jov-zib object copy
constexpr agent::CommandModelParameter kObjectCopyParameters[] = {
    {"source", "Source zib://bucket/key", true, kPath},
    {"destination", "Destination zib://bucket/key", true, kPath},
    {"metadata-directive", "COPY, REPLACE, or REPLACE_NEW; maps to x-zib-metadata-directive", false, kHeader},
    {"storage-class", "Target storage class", false, kHeader},
    {"if-match", "Destination ETag guard (mapped to the if-match header). Source ETag guarding is performed by high-level cp/mv via x-zib-copy-source-if-match when the source ETag is known.", false, kHeader},
};
// Two ETag checks must be kept apart. `--if-match` concerns the object that would be replaced at
// the destination; whether the source has changed is checked by a different header, which `cp` and
// `mv` add and this command does not.
constexpr std::string_view kObjectCopyGuards[] = {
    "x-zib-copy-source carries the URL-encoded source path and version_id",
    "--if-match maps to the destination ETag guard (if-match header); the source ETag guard (x-zib-copy-source-if-match) is only injected by high-level cp/mv when the discovered source ETag is known",
    "metadata-directive defaults to COPY; REPLACE requires the full metadata set; REPLACE_NEW overrides only newly supplied metadata fields",
};
constexpr std::string_view kObjectCopyExamples[] = {
    "jov-zib object copy zib://src/key zib://dst/key --if-match \"abc\"",
};
constexpr std::string_view kObjectCopyRelated[] = {"jov-zib cp", "jov-zib mv"};

// jov-zib object delete
constexpr agent::CommandModelParameter kObjectDeleteParameters[] = {
    kObjectUriRow, kBucketOptionRow, kKeyRow, kVersionIdRow,
    {"force", "Required for destructive single-object delete outside dry-run", false, kFlag},
};
// A version ID narrows the effect to that one version of the object. Without it the request names
// the key alone. `--dry-run` lifts the need for `--force`, as nothing is deleted.
constexpr std::string_view kObjectDeleteGuards[] = {
    "destructive call gated by --force unless --dry-run is in effect",
    "version_id, when supplied, scopes the delete to a single version",
};
// The confirmation repeats the object's full URI, as in the `rm` examples.
constexpr std::string_view kObjectDeleteExamples[] = {
    "jov-zib object delete zib://bucket/key --force --confirm zib://bucket/key",
};
constexpr std::string_view kObjectDeleteRelated[] = {"jov-zib rm", "jov-zib object batch-delete"};

// jov-zib bucket create
constexpr agent::CommandModelParameter kBucketCreateParameters[] = {
    kBucketUriRow, kBucketNameRow,
    {"region", "Override region", false, kFlag},
    {"storage-class", "Default storage class", false, kHeader},
    {"acl", "Canned ACL", false, kHeader},
    {"bucket-type", "Bucket type. Allowed: fns, hns", false, kHeader},
};
// The guard promises no special handling of a bucket that already exists: the service's error
// reaches the user as it is, so scripts can rely on its original wording.
constexpr std::string_view kBucketCreateGuards[] = {
    "create is idempotent at bucket-name granularity; existing-bucket errors are surfaced verbatim",
};
constexpr std::string_view kBucketCreateExamples[] = {
    "jov-zib bucket create zib://bucket --storage-class STANDARD",
};
// `mb` is the shorter high-level form and offers more creation options than this row does.
constexpr std::string_view kBucketCreateRelated[] = {"jov-zib mb"};

// jov-zib bucket delete
constexpr agent::CommandModelParameter kBucketDeleteParameters[] = {
    kBucketUriRow, kBucketNameRow,
    {"force", "Required outside dry-run for the destructive DeleteBucket call", false, kFlag},
};
// The order in the second guard is a must: DeleteBucket succeeds on an empty bucket only, so the
// objects are removed with `rm --recursive` first and the bucket afterwards.
constexpr std::string_view kBucketDeleteGuards[] = {
    "destructive call gated by --force unless --dry-run is in effect",
    "non-empty buckets must be drained with jov-zib rm --recursive before bucket deletion",
};
// `--confirm` names the bucket URI, although the bucket could also be given by `--bucket`.
constexpr std::string_view kBucketDeleteExamples[] = {
    "jov-zib bucket delete zib://bucket --force --confirm zib://bucket",
};
constexpr std::string_view kBucketDeleteRelated[] = {"jov-zib rb"};

// The rows' commands.
constexpr RegistryCommandLabel kCpCommand{"cp"};
// The labels hold the words after the program word. Each is used by one row as its `.command`, and
// its first word equals that row's `.group`, which is what keeps lookups by group word and by full
// command in agreement.
constexpr RegistryCommandLabel kMvCommand{"mv"};
constexpr RegistryCommandLabel kSyncCommand{"sync"};
constexpr RegistryCommandLabel kMbCommand{"mb"};
constexpr RegistryCommandLabel kRbCommand{"rb"};
constexpr RegistryCommandLabel kMkdirCommand{"mkdir"};
constexpr RegistryCommandLabel kRmCommand{"rm"};
constexpr RegistryCommandLabel kLsCommand{"ls"};
constexpr RegistryCommandLabel kStatCommand{"stat"};
constexpr RegistryCommandLabel kDuCommand{"du"};
constexpr RegistryCommandLabel kFindCommand{"find"};
constexpr RegistryCommandLabel kCatCommand{"cat"};
constexpr RegistryCommandLabel kPutCommand{"put"};
constexpr RegistryCommandLabel kPresignCommand{"presign"};
constexpr RegistryCommandLabel kRestoreCommand{"restore"};
constexpr RegistryCommandLabel kApiCommand{"api"};
// From here on some labels have two words, group and action. "config init" belongs to the group
// config, so three rows share that group, and the order of the rows decides which is met first.
constexpr RegistryCommandLabel kConfigInitCommand{"config init"};
constexpr RegistryCommandLabel kConfigShowCommand{"config show"};
constexpr RegistryCommandLabel kConfigSetCommand{"config set"};
constexpr RegistryCommandLabel kCompletionCommand{"completion"};
constexpr RegistryCommandLabel kServeCommand{"serve"};
constexpr RegistryCommandLabel kSkillListCommand{"skill list"};
constexpr RegistryCommandLabel kSkillExportCommand{"skill export"};
// The labels of the low-level actions also serve as lookup keys: `with_action_request` passes the
// row's command to `find_entry_request`. If the words match no entry, the row keeps its defaults
// for risk, API action and method.
constexpr RegistryCommandLabel kObjectUploadCommand{"object upload"};
constexpr RegistryCommandLabel kObjectDownloadCommand{"object download"};
constexpr RegistryCommandLabel kObjectCopyCommand{"object copy"};
constexpr RegistryCommandLabel kObjectDeleteCommand{"object delete"};
constexpr RegistryCommandLabel kBucketCreateCommand{"bucket create"};
constexpr RegistryCommandLabel kBucketDeleteCommand{"bucket delete"};

// The size is fixed at 29. One row too many does not compile, but one too few does and leaves an
// empty row at the end, so change the number with the rows. Field names must follow the order of
// their declaration; omitted ones take their defaults. Each row with `supports_force` lists a
// `force` parameter. The four high-level rows that set `deletes_data` (mv, sync, rb, rm) are also
// the Critical ones; sync is marked even though it deletes only with `--delete`, as a row cannot
// depend on a flag.
constexpr std::array<agent::CommandModelEntry, 29> kCuratedRows = {{
    {.command = kCpCommand, .group = "cp", .layer = "high_level",
     .description = cli::high_level_texts("cp").description,
     .risk_level = RiskLevel::Medium, .api_actions = kCpApis, .endpoint_kind = "DataPlane",
     .parameters = kCpParameters, .examples = kCpExamples, .supports_force = true, .supports_dry_run = true,
     .output_formats = kOutputFormats, .consistency_guards = kCpGuards, .related_commands = kCpRelated},
    {.command = kMvCommand, .group = "mv", .layer = "high_level",
     .description = cli::high_level_texts("mv").description, .risk_level = RiskLevel::Critical,
     .api_actions = kMvApis, .endpoint_kind = "DataPlane", .parameters = kCpParameters,
     .examples = kMvExamples, .supports_force = true, .supports_dry_run = true,
     .output_formats = kOutputFormats, .consistency_guards = kMvGuards, .related_commands = kMvRelated,
     .deletes_data = true},
    {.command = kSyncCommand, .group = "sync", .layer = "high_level",
     .description = cli::high_level_texts("sync").description, .risk_level = RiskLevel::Critical,
     .api_actions = kSyncApis, .endpoint_kind = "DataPlane", .parameters = kSyncParameters,
     .examples = kSyncExamples, .supports_force = true, .supports_dry_run = true,
     .output_formats = kOutputFormats, .consistency_guards = kSyncGuards, .related_commands = kSyncRelated,
     .deletes_data = true},
    {.command = kMbCommand, .group = "mb", .layer = "high_level",
     .description = cli::high_level_texts("mb").description,
     .risk_level = RiskLevel::Low, .api_actions = kMbApis, .endpoint_kind = "DataPlane", .method = "PUT",
     .parameters = kMbParameters, .examples = kMbExamples, .supports_dry_run = true,
     .output_formats = kOutputFormats, .consistency_guards = kMbGuards, .related_commands = kMbRelated},
    {.command = kRbCommand, .group = "rb", .layer = "high_level",
     .description = cli::high_level_texts("rb").description,
     .risk_level = RiskLevel::Critical, .api_actions = kRbApis, .endpoint_kind = "DataPlane",
     .method = "DELETE", .parameters = kRbParameters, .examples = kRbExamples, .supports_force = true,
     .supports_dry_run = true, .output_formats = kOutputFormats, .consistency_guards = kRbGuards,
     .related_commands = kRbRelated,
     .deletes_data = true},
    {.command = kMkdirCommand, .group = "mkdir", .layer = "high_level",
     .description = cli::high_level_texts("mkdir").description,
     .risk_level = RiskLevel::Medium, .api_actions = kMkdirApis, .endpoint_kind = "DataPlane",
     .method = "PUT", .parameters = kMkdirParameters, .examples = kMkdirExamples, .supports_dry_run = true,
     .output_formats = kOutputFormats,
     .body_contract = "Creates a zero-byte object whose key is normalized to end with '/'.",
     .consistency_guards = kMkdirGuards, .related_commands = kMkdirRelated},
    {.command = kRmCommand, .group = "rm", .layer = "high_level",
     .description = cli::high_level_texts("rm").description, .risk_level = RiskLevel::Critical, .api_actions = kRmApis,
     .endpoint_kind = "DataPlane", .method = "DELETE", .parameters = kRmParameters, .examples = kRmExamples,
     .supports_force = true, .supports_dry_run = true, .output_formats = kOutputFormats,
     .consistency_guards = kRmGuards, .related_commands = kRmRelated,
     .deletes_data = true},
    {.command = kLsCommand, .group = "ls", .layer = "high_level",
     .description = cli::high_level_texts("ls").description,
     .risk_level = RiskLevel::Low, .api_actions = kLsApis, .endpoint_kind = "DataPlane", .method = "GET",
     .parameters = kLsParameters, .examples = kLsExamples, .supports_dry_run = true, .supports_pipe = true,
     .output_formats = kOutputFormats, .consistency_guards = kLsGuards, .related_commands = kLsRelated},
    {.command = kStatCommand, .group = "stat", .layer = "high_level",
     .description = cli::high_level_texts("stat").description, .risk_level = RiskLevel::Low, .api_actions = kStatApis,
     .endpoint_kind = "DataPlane", .method = "HEAD", .parameters = kStatParameters, .examples = kStatExamples,
     .supports_dry_run = true, .supports_pipe = true, .output_formats = kOutputFormats,
     .consistency_guards = kStatGuards, .related_commands = kStatRelated},
    {.command = kDuCommand, .group = "du", .layer = "high_level",
     .description = cli::high_level_texts("du").description, .risk_level = RiskLevel::Low,
     .api_actions = kDuApis, .endpoint_kind = "DataPlane", .method = "GET", .parameters = kDuParameters,
     .examples = kDuExamples, .supports_dry_run = true, .supports_pipe = true,
     .output_formats = kOutputFormats, .consistency_guards = kDuGuards, .related_commands = kDuRelated},
    {.command = kFindCommand, .group = "find", .layer = "high_level",
     .description = cli::high_level_texts("find").description, .risk_level = RiskLevel::Low,
     .api_actions = kFindApis, .endpoint_kind = "DataPlane", .method = "GET", .parameters = kFindParameters,
     .examples = kFindExamples, .supports_dry_run = true, .supports_pipe = true,
     .output_formats = kOutputFormats, .consistency_guards = kFindGuards, .related_commands = kFindRelated},
    {.command = kCatCommand, .group = "cat", .layer = "high_level",
     .description = cli::high_level_texts("cat").description, .risk_level = RiskLevel::Low, .api_actions = kCatApis,
     .endpoint_kind = "DataPlane", .method = "GET", .parameters = kCatParameters, .examples = kCatExamples,
     .supports_dry_run = true, .supports_pipe = true, .output_formats = kOutputFormats,
     .consistency_guards = kCatGuards, .related_commands = kCatRelated},
    {.command = kPutCommand, .group = "put", .layer = "high_level",
     .description = cli::high_level_texts("put").description,
     .risk_level = RiskLevel::Medium, .api_actions = kPutApis, .endpoint_kind = "DataPlane", .method = "PUT",
     .parameters = kPutParameters, .examples = kPutExamples, .supports_dry_run = true, .supports_pipe = true,
     .output_formats = kOutputFormats,
     .body_contract = "Reads stdin until EOF; interactive terminals submit with Ctrl+D on Unix/macOS or Ctrl+Z then Enter on Windows. Ctrl+C cancels instead of uploading. Input below --multipart-threshold uses PutObject, larger input is uploaded with multipart upload parts.",
     .consistency_guards = kPutGuards, .related_commands = kPutRelated},
    {.command = kPresignCommand, .group = "presign", .layer = "high_level",
     .description = cli::high_level_texts("presign").description, .risk_level = RiskLevel::Medium,
     .api_actions = kPresignApis, .endpoint_kind = "DataPlane", .parameters = kPresignParameters,
     .examples = kPresignExamples, .supports_dry_run = true, .supports_pipe = true,
     .output_formats = kOutputFormats, .consistency_guards = kPresignGuards,
     .related_commands = kPresignRelated},
    {.command = kRestoreCommand, .group = "restore", .layer = "high_level",
     .description = cli::high_level_texts("restore").description,
     .risk_level = RiskLevel::High, .api_actions = kRestoreApis, .endpoint_kind = "DataPlane",
     .method = "POST", .parameters = kRestoreParameters, .examples = kRestoreExamples, .supports_force = true,
     .supports_dry_run = true, .output_formats = kOutputFormats,
     .body_contract = "Restore job options are generated from flags; batch source may come from --manifest.",
     .consistency_guards = kRestoreGuards, .related_commands = kRestoreRelated},
    {.command = kApiCommand, .group = "api", .layer = "meta",
     .description = "Execute or plan arbitrary signed ZIB API requests through a JSON request contract.",
     .risk_level = RiskLevel::High, .api_actions = kApiApis, .parameters = kApiParameters,
     .examples = kApiExamples, .supports_force = true, .supports_dry_run = true,
     .output_formats = kOutputFormats,
     .body_contract = "--request JSON fields: method, endpoint_rule (alias endpoint_kind), bucket, key, path, query, headers, body",
     .consistency_guards = kApiGuards, .related_commands = kApiRelated},
    {.command = kConfigInitCommand, .group = "config", .layer = "meta",
     .description = "Initialize ZIB CLI configuration with a template layered profile.",
     .risk_level = RiskLevel::Low, .parameters = kConfigInitParameters, .examples = kConfigInitExamples,
     .supports_dry_run = true, .output_formats = kOutputFormats, .consistency_guards = kConfigInitGuards,
     .related_commands = kConfigInitRelated},
    {.command = kConfigShowCommand, .group = "config", .layer = "meta",
     .description = "Show effective configuration with source annotations and redacted secrets.",
     .risk_level = RiskLevel::Low, .parameters = kConfigShowParameters, .examples = kConfigShowExamples,
     .supports_pipe = true, .output_formats = kOutputFormats, .consistency_guards = kConfigShowGuards,
     .related_commands = kConfigShowRelated},
    {.command = kConfigSetCommand, .group = "config", .layer = "meta",
     .description = "Set a configuration value in the shared profile or ZIB override profile.",
     .risk_level = RiskLevel::Low, .parameters = kConfigSetParameters, .examples = kConfigSetExamples,
     .supports_dry_run = true, .output_formats = kOutputFormats, .consistency_guards = kConfigSetGuards,
     .related_commands = kConfigSetRelated},
    {.command = kCompletionCommand, .group = "completion", .layer = "meta",
     .description = "Generate shell completion scripts and installation snippets for jov-zib-cli / jov-zib.",
     .risk_level = RiskLevel::Low, .parameters = kCompletionParameters, .examples = kCompletionExamples,
     .supports_pipe = true, .output_formats = kOutputFormats, .consistency_guards = kCompletionGuards,
     .related_commands = kCompletionRelated},
    {.command = kServeCommand, .group = "serve", .layer = "meta",
     .description = "Start an MCP server backed by the same in-process skill registry used by skill list/export.",
     .risk_level = RiskLevel::Low, .parameters = kServeParameters, .examples = kServeExamples,
     .supports_dry_run = true, .output_formats = kOutputFormats, .consistency_guards = kServeGuards,
     .related_commands = kServeRelated},
    {.command = kSkillListCommand, .group = "skill", .layer = "meta",
     .description = "List ZIB skill v1 metadata used for MCP tool advertisement and external Agent catalogs.",
     .risk_level = RiskLevel::Low, .examples = kSkillListExamples, .supports_pipe = true,
     .output_formats = kOutputFormats, .consistency_guards = kSkillListGuards,
     .related_commands = kSkillListRelated},
    {.command = kSkillExportCommand, .group = "skill", .layer = "meta",
     .description = "Export ZIB Markdown SKILL.md files for external agents, documentation, prompts, or adapter tooling.",
     .risk_level = RiskLevel::Low, .parameters = kSkillExportParameters, .examples = kSkillExportExamples,
     .supports_dry_run = true, .output_formats = kOutputFormats, .consistency_guards = kSkillExportGuards,
     .related_commands = kSkillExportRelated},
    {.command = kObjectUploadCommand, .group = "object", .layer = "low_level",
     .description = "PutObject for a single object body up to 5GB.", .endpoint_kind = "DataPlane", .parameters = kObjectUploadParameters, .examples = kObjectUploadExamples, .supports_dry_run = true,
     .supports_pipe = true, .output_formats = kOutputFormats,
     .body_contract = "--body accepts file paths, file://, '-' (stdin), or inline strings; file inputs are stream-uploaded.",
     .consistency_guards = kObjectUploadGuards, .related_commands = kObjectUploadRelated},
    {.command = kObjectDownloadCommand, .group = "object", .layer = "low_level",
     .description = "GetObject streamed to a destination file or stdout.", .endpoint_kind = "DataPlane", .parameters = kObjectDownloadParameters, .examples = kObjectDownloadExamples, .supports_dry_run = true,
     .supports_pipe = true, .output_formats = kOutputFormats, .consistency_guards = kObjectDownloadGuards,
     .related_commands = kObjectDownloadRelated},
    {.command = kObjectCopyCommand, .group = "object", .layer = "low_level",
     .description = "Server-side CopyObject between ZIB keys (same or cross bucket).",
     .endpoint_kind = "DataPlane",
     .parameters = kObjectCopyParameters, .examples = kObjectCopyExamples,
     .supports_dry_run = true, .output_formats = kOutputFormats, .consistency_guards = kObjectCopyGuards,
     .related_commands = kObjectCopyRelated},
    {.command = kObjectDeleteCommand, .group = "object", .layer = "low_level",
     .description = "DeleteObject for a single key (optionally a specific version).",
     .endpoint_kind = "DataPlane",
     .parameters = kObjectDeleteParameters, .examples = kObjectDeleteExamples,
     .supports_force = true, .supports_dry_run = true, .output_formats = kOutputFormats,
     .consistency_guards = kObjectDeleteGuards, .related_commands = kObjectDeleteRelated},
    {.command = kBucketCreateCommand, .group = "bucket", .layer = "low_level",
     .description = "CreateBucket with optional region, storage class, and ACL settings.",
     .endpoint_kind = "DataPlane",
     .parameters = kBucketCreateParameters, .examples = kBucketCreateExamples,
     .supports_dry_run = true, .output_formats = kOutputFormats, .consistency_guards = kBucketCreateGuards,
     .related_commands = kBucketCreateRelated},
    {.command = kBucketDeleteCommand, .group = "bucket", .layer = "low_level",
     .description = "DeleteBucket; bucket must be empty before this succeeds.",
     .endpoint_kind = "DataPlane",
     .parameters = kBucketDeleteParameters, .examples = kBucketDeleteExamples,
     .supports_force = true, .supports_dry_run = true, .output_formats = kOutputFormats,
     .consistency_guards = kBucketDeleteGuards, .related_commands = kBucketDeleteRelated},
}};

// A curated row of a low-level action holds what its hand-written record
// adds; what the action sends (its API name, method, risk and whether it
// deletes data) is read from the action's own entry.
agent::CommandModelEntry with_action_request(agent::CommandModelEntry row) {
  // High-level and meta rows keep what is written in the table. A command like `sync` uses several
  // API actions, so no single entry could describe it.
  if (row.layer != "low_level") return row;
  // The lookup goes by the full command, so the label of the row and the command of the entry have
  // to agree exactly.
  const EntryRequest* request = find_entry_request(row.command);
  // A missing entry is not an error: the row is returned as written, with the hand-written texts
  // intact and the four request fields left at what the table gave them.
  if (request == nullptr) return row;
  // From here the entry wins. A risk, API action, method or `deletes_data` written by hand in a
  // low-level row would be replaced without notice, so such values belong in the action's entry.
  row.risk_level = request->risk;
  // The field is a view of a list, so the entry's single API name is presented as a list of one
  // without copying it. The view points into the entry, which must therefore live as long as the
  // finished rows, that is, until the program ends. A temporary entry would leave it dangling.
  row.api_actions = std::span<const std::string_view>(&request->api, 1);
  row.method = request->method;
  // This assignment works in both directions: an entry that does not delete data also clears the
  // mark on the row.
  row.deletes_data = request->deletes_data;
  // `row` is a copy taken by value, so the constant table stays unchanged and the completed row
  // exists only in the caller's list.
  return row;
}

}  // namespace

// Gives the finished rows in table order, with the request data of low-level actions filled in.
// For the group "object" the first row is therefore `object upload`, for "bucket" it is `bucket
// create`. Callers should use this list and not `kCuratedRows`, whose low-level rows lack those
// values.
std::span<const agent::CommandModelEntry> curated_capabilities() {
  // Built on the first call and once per process; the language makes concurrent first calls wait
  // until it is done. Building it then, and not at program start, also avoids depending on the
  // order in which static objects of other source files are set up.
  static const std::vector<agent::CommandModelEntry> rows = [] {
    std::vector<agent::CommandModelEntry> made;
    // Rows are appended one by one in the order of the table. Sorting or grouping them here would
    // change which row a lookup by group word finds first.
    for (const agent::CommandModelEntry& row : kCuratedRows) made.push_back(with_action_request(row));
    return made;
  }();
  // The returned span owns nothing. It stays valid because the vector is static and const, so its
  // storage does not move after it has been built.
  return rows;
}

}  // namespace zib::jovzib::registry
