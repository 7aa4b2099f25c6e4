// The drive set's command catalog: one entry per top-level command with its
// description, risk, API actions, parameters and examples. This file is the
// home of these facts; capabilities, describe records, skills and MCP tools
// read them through catalog.hpp. Every entry and text is static read-only data.

#include "kelmor/src/handler/model/catalog.hpp"

#include <array>

namespace zib::kelmor::handler {
namespace {

// A parameter that the command line takes as a positional word, not as
// --name, is at the path location (checked against the parser's definitions
// by the catalog tests); every other one is a flag.
constexpr agent::ParameterLocation kPositional = agent::ParameterLocation::Path;

// Parameter descriptions, named by what they describe; a text shared by
// several commands is written once and named without a command.
constexpr std::string_view kByNameHelp =
    "Treat Kelmor instance/space target segments as names and resolve them to IDs";
// The views from here to kDeviceNameHelp refer to string literals, which live as long as the
// program, so a table may point at them at any time. kelmor_zh_translation compares whole texts
// byte for byte: a text reworded here no longer matches a translation row that holds the old
// English. This text and the destination's serve cp, mv and sync.
constexpr std::string_view kTransferSourceHelp =
    "Local path or kelmor://instance/space/path source";
constexpr std::string_view kTransferDestinationHelp =
    "Local path or kelmor://instance/space/path destination";
// Serves cp and mv. rm has its own text for the same flag, and sync lists no recursive flag.
constexpr std::string_view kRecursiveHelp =
    "Traverse folders recursively";
constexpr std::string_view kIncludeParentHelp =
    "Include the source directory or prefix name under the destination path";
// The force flag has four texts: this one for cp and mv, where it stands in for a prompt,
// kSyncForceHelp for sync with --delete, kDestructiveForceHelp for del and rm, and kApiForceHelp
// for api. Choose by what the flag does in the command, not by its name.
constexpr std::string_view kTransferForceHelp =
    "Allow overwrite/delete operations without interactive confirmation";
// cp, mv, sync and rm each have their own pair of include and exclude texts, because the operation
// being filtered differs. A change of wording in one pair does not reach the other three.
constexpr std::string_view kTransferIncludeHelp =
    "Include only paths matching this pattern during recursive transfers";
constexpr std::string_view kTransferExcludeHelp =
    "Exclude paths matching this pattern during recursive transfers";
// Only cp lists this switch; mv and sync list checkpoint-dir and checkpoint-threshold without it.
constexpr std::string_view kCheckpointHelp =
    "Enable resumable upload/download or recursive item checkpointing";
constexpr std::string_view kCheckpointDirHelp =
    "Directory for transfer checkpoint state";
// Shared by cp, mv and sync. The text of put's multipart-threshold also names checkpoint_threshold
// as its default, so a change in what this threshold means concerns four commands.
constexpr std::string_view kCheckpointThresholdHelp =
    "File size threshold for checkpoint multipart/range transfer";
// This limit and the two after it act at different levels: items in a batch, folder prefixes being
// listed, and parts of one large file. The part limit is per file, so as worded a batch limit of 4
// with a part limit of 8 allows up to 4 x 8 = 32 parts at once.
constexpr std::string_view kBatchConcurrencyHelp =
    "Maximum files/items running concurrently in batch execution";
constexpr std::string_view kListConcurrencyHelp =
    "Maximum folder prefixes listed concurrently in recursive batch commands";
constexpr std::string_view kMultipartConcurrencyHelp =
    "Maximum parts/ranges running concurrently for one large file";
constexpr std::string_view kProgressGranularityHelp =
    "Progress granularity: part or byte";
constexpr std::string_view kOverwriteStrategyHelp =
    "Destination overwrite strategy";
constexpr std::string_view kReportPathHelp =
    "Write success/failure report CSV base path";
constexpr std::string_view kReportFailuresOnlyHelp =
    "Write only failed items to the batch report";
// The manifest-path texts fall into two groups. For cp, mv, sync and rm the manifest is a planned
// output that no-manifest turns off. For ls, du and find the texts begin with "Optionally" and the
// tables have no no-manifest row, because nothing is written unless a path is asked for.
constexpr std::string_view kTransferManifestPathHelp =
    "Write planned transfer manifest CSV base path";
constexpr std::string_view kNoManifestHelp =
    "Disable planned manifest output";
// Serves cp and sync. mv has no such row, and its API actions contain no upload or download to
// throttle.
constexpr std::string_view kBandwidthLimitHelp =
    "Throttle upload/download bandwidth, e.g. 100MB";
// Listing echo and execution progress are separate phases with separate switches. Both go to
// stderr, so a pipe or redirect of stdout does not pick them up.
constexpr std::string_view kListEchoHelp =
    "Enable listing-phase echo output on stderr";
constexpr std::string_view kNoListEchoHelp =
    "Disable listing-phase echo output on stderr";
// put uses this text and its opposite too, although it has no list-echo rows: it uploads one
// stream and has nothing to list first.
constexpr std::string_view kProgressHelp =
    "Enable execution progress output on stderr";
constexpr std::string_view kNoProgressHelp =
    "Disable execution progress output on stderr";
// An existing destination is a failure under this flag, not an item passed over in silence; a new
// wording must keep that difference.
constexpr std::string_view kCpNoClobberHelp =
    "Fail when the destination already exists";
constexpr std::string_view kMoveIncludeHelp =
    "Include only paths matching this pattern during recursive moves";
constexpr std::string_view kMoveExcludeHelp =
    "Exclude paths matching this pattern during recursive moves";
// mv and sync share this wording, which fits their lack of a checkpoint switch. cp stores transfer
// state in the directory and uses kCheckpointDirHelp, while rm scans the directory for unfinished
// uploads and uses kUploadsCheckpointDirHelp.
constexpr std::string_view kReservedCheckpointDirHelp =
    "Directory reserved for transfer checkpoint state";
constexpr std::string_view kSyncDeleteHelp =
    "Delete extraneous destination files/folders";
// The condition exists in this text alone. The required field of a parameter is a plain yes or no
// and cannot say "only with --delete", so kSyncParameters marks force as not required.
constexpr std::string_view kSyncForceHelp =
    "Required safety gate when --delete is enabled";
// Content plays no part in this comparison: a 10-byte file edited into another 10-byte text counts
// as equal and is not transferred again.
constexpr std::string_view kSizeOnlyHelp =
    "Compare by size only";
constexpr std::string_view kExactTimestampsHelp =
    "Use exact timestamps for comparison";
constexpr std::string_view kSyncIncludeHelp =
    "Include only paths matching this pattern";
constexpr std::string_view kSyncExcludeHelp =
    "Exclude paths matching this pattern";
// The number of segments selects what is created. One segment is the name of a new instance; with
// two, the first is the ID of an existing instance and the second the name of the new space.
constexpr std::string_view kCreateTargetHelp =
    "kelmor://instance-name or kelmor://instance-id/space-name target";
// The meaning turns on --space. `--instance demo` alone creates an instance named demo, while
// `--instance inst-id --space docs` creates the space docs inside the existing inst-id.
// kDeleteInstanceHelp follows the same pattern for del, with an ID in either case.
constexpr std::string_view kCreateInstanceHelp =
    "Instance name to create, or existing instance ID when --space is set";
constexpr std::string_view kCreateSpaceHelp =
    "Space name to create under --instance";
constexpr std::string_view kDisplayNameHelp =
    "Display name for the created instance or space";
constexpr std::string_view kDescriptionHelp =
    "Description for the created instance or space";
constexpr std::string_view kIndexEnabledHelp =
    "Enable search indexing for a newly-created space";
// The default depends on the credentials in use: the same crt call without this flag gives quillet
// under AK/SK and paas under OAuth. A script that has to behave alike under both must pass the
// flag.
constexpr std::string_view kServiceTypeHelp =
    "Instance service type: saas, paas, or quillet; default is quillet for AK/SK and paas for OAuth";
// Owner type and owner ID belong together under OAuth. With neither flag the owner is the
// logged-in user; with group, --owner-id must be given as well. The table marks both as optional,
// so these two texts are where the rule is stated. ls has another text for owner-type, since there
// the flag selects spaces instead of assigning an owner.
constexpr std::string_view kOwnerTypeHelp =
    "Space owner type: user or group; OAuth defaults to user and group requires --owner-id";
constexpr std::string_view kOwnerIdHelp =
    "Space owner identifier; OAuth user ownership defaults to the logged-in user_id, while OAuth group ownership requires this option";
// Both segments are IDs, unlike in kCreateTargetHelp, because what is deleted already has one.
// With --by-name the segments are read as names and resolved to IDs first.
constexpr std::string_view kDeleteNamespaceTargetHelp =
    "kelmor://instance-id or kelmor://instance-id/space-id target";
constexpr std::string_view kDeleteInstanceHelp =
    "Instance ID to delete, or containing instance ID when --space is set";
constexpr std::string_view kDeleteSpaceHelp =
    "Space ID to delete under --instance";
// Describes two gates that work together: --force, and --confirm with the target when nobody is
// there to answer a prompt. --confirm is a global option, so no parameter table has a row for it;
// it appears only in this text and in the examples.
constexpr std::string_view kDestructiveForceHelp =
    "Required safety gate for destructive deletion; non-interactive critical execution also requires global --confirm <target>";
constexpr std::string_view kFileTargetHelp =
    "kelmor://instance/space/folder[/file] target";
// This text, kSpaceIdHelp and kFolderHelp are shared by rm, stat, du, find, cat and mkdir. ls
// needs its own three, because there leaving a part out changes what is listed.
constexpr std::string_view kInstanceIdHelp =
    "Kelmor instance identifier";
constexpr std::string_view kSpaceIdHelp =
    "Kelmor space identifier";
constexpr std::string_view kFolderHelp =
    "Folder path inside the space";
constexpr std::string_view kFileNameHelp =
    "File name inside the folder";
constexpr std::string_view kRmRecursiveHelp =
    "Delete folders recursively when supported";
// The mode also decides whether filters count: kDeleteIncludeHelp and kDeleteExcludeHelp promise
// an effect for bottom-up deletes only. Whoever changes the modes has to keep those two texts in
// step.
constexpr std::string_view kRecursiveDeleteModeHelp =
    "Recursive folder delete strategy: bottom-up or direct";
// Uploads are found through checkpoint records, so an unfinished upload that has no record in the
// scanned directory is not covered by this flag.
constexpr std::string_view kIncludeUploadsHelp =
    "Also abort incomplete multipart uploads recorded in Kelmor checkpoints matching the target";
constexpr std::string_view kUploadsCheckpointDirHelp =
    "Checkpoint directory to scan when include-uploads is enabled";
constexpr std::string_view kDeleteManifestPathHelp =
    "Write planned delete manifest CSV base path";
constexpr std::string_view kDeleteBatchConcurrencyHelp =
    "Maximum files/items running concurrently in this batch delete";
constexpr std::string_view kDeleteListConcurrencyHelp =
    "Maximum folder prefixes listed concurrently in recursive batch deletes";
constexpr std::string_view kDeleteIncludeHelp =
    "Include only paths matching this pattern during bottom-up recursive deletes";
constexpr std::string_view kDeleteExcludeHelp =
    "Exclude paths matching this pattern during bottom-up recursive deletes";
constexpr std::string_view kListTargetHelp =
    "Optional kelmor://instance[/space[/folder]] target";
// Each level left out changes the kind of listing: no instance lists instances, an instance alone
// lists its spaces, and an instance with a space lists files. The folder only narrows that last
// case.
constexpr std::string_view kListInstanceHelp =
    "List spaces under this instance when space is omitted";
constexpr std::string_view kListSpaceHelp =
    "List files under this space when provided";
constexpr std::string_view kListFolderHelp =
    "Folder prefix for file listing";
// Limits one call at one directory level, not a whole tree. The marker from one listing is passed
// to the next to go on from there: 250 entries with a limit of 100 need at least three calls, for
// 100, 100 and 50.
constexpr std::string_view kMaxKeysHelp =
    "Maximum entries to return from the current directory level";
constexpr std::string_view kMarkerHelp =
    "Pagination marker returned by a previous listing";
constexpr std::string_view kListOwnerTypeHelp =
    "OAuth Space collection: user (default) or group";
constexpr std::string_view kHumanReadableSizesHelp =
    "Render human-readable sizes";
constexpr std::string_view kSortHelp =
    "Sort field";
constexpr std::string_view kColumnsHelp =
    "Comma-separated table/csv columns";
constexpr std::string_view kListingManifestPathHelp =
    "Optionally write listing manifest CSV base path";
constexpr std::string_view kFolderTargetHelp =
    "Optional kelmor://instance/space/folder target";
constexpr std::string_view kHumanReadableTotalHelp =
    "Render human-readable total size";
constexpr std::string_view kMaxDepthHelp =
    "Maximum directory aggregation depth";
// Zero means no samples here, not an unlimited number.
constexpr std::string_view kTopKHelp =
    "Number of largest and oldest file samples to keep in verbose diagnostics; 0 disables samples";
constexpr std::string_view kCostHelp =
    "Include estimated monthly storage cost by storage class";
// An override applies to one storage class, and its unit is CNY per GB and month: at a price of
// 0.10, 200 GB come to 200 x 0.10 = 20 CNY a month.
constexpr std::string_view kStoragePriceHelp =
    "Override storage price as CLASS=PRICE in CNY/GB/month";
constexpr std::string_view kTraversalManifestPathHelp =
    "Optionally write traversed-file manifest CSV base path";
constexpr std::string_view kMeasureListConcurrencyHelp =
    "Maximum folder prefixes listed concurrently while measuring recursively";
constexpr std::string_view kTraversalEchoHelp =
    "Enable traversal echo output";
constexpr std::string_view kNoTraversalEchoHelp =
    "Disable traversal echo output";
// In du and find, progress and no-progress are older names for the traversal echo and count only
// when no list echo flag is given. With `--no-list-echo --progress` the echo therefore stays off.
// In cp, mv, sync, rm and put the same two names mean execution progress, so their texts cannot be
// used here.
constexpr std::string_view kLegacyTraversalEchoHelp =
    "Legacy alias to enable traversal echo when list echo flags are absent";
constexpr std::string_view kLegacyNoTraversalEchoHelp =
    "Legacy alias to disable traversal echo when list echo flags are absent";
constexpr std::string_view kNamePatternHelp =
    "Name glob or substring";
constexpr std::string_view kSizePredicateHelp =
    "Size predicate such as +100MB or -1GB";
constexpr std::string_view kMtimePredicateHelp =
    "Relative modified time predicate such as -7d";
constexpr std::string_view kMatchManifestPathHelp =
    "Optionally write matched-file manifest CSV base path";
constexpr std::string_view kPutDestinationHelp =
    "Kelmor destination URI: kelmor://instance/space/path";
constexpr std::string_view kContentTypeHelp =
    "Content-Type for uploaded stdin";
constexpr std::string_view kMultipartThresholdHelp =
    "Stdin size threshold for multipart upload; defaults to shared checkpoint_threshold";
constexpr std::string_view kPutNoClobberHelp =
    "Fail when the destination file already exists";
// Needed when more than the last level is missing: docs/new/deep/ can only be made in one call
// without an existing docs/new if the parent is created too.
constexpr std::string_view kParentsHelp =
    "Create parent folders as needed";
constexpr std::string_view kApiGroupHelp =
    "FEP API group";
constexpr std::string_view kApiActionHelp =
    "FEP API action";
constexpr std::string_view kApiRequestHelp =
    "JSON request body or file:// path";
constexpr std::string_view kApiForceHelp =
    "Reserved for future Kelmor raw API execution; currently unimplemented";
constexpr std::string_view kShellHelp =
    "Shell name: bash, zsh, fish, or powershell";
constexpr std::string_view kMcpHelp =
    "Enable the long-running MCP runtime";
constexpr std::string_view kTransportHelp =
    "MCP transport: stdio or sse";
constexpr std::string_view kPortHelp =
    "SSE port; runtime binds 127.0.0.1:<port>";
constexpr std::string_view kAuthModeHelp =
    "Per-invocation override: --auth-mode <MODE>; supported values are aksk, oauth, or unified. KELMOR_AUTH_MODE supplies the environment value";
constexpr std::string_view kAuthActionHelp =
    "Authentication action: status (default), login, or logout";
constexpr std::string_view kLoginInstanceHelp =
    "OAuth login Instance; required unless the selected profile or KELMOR_DEFAULT_INSTANCE supplies it";
constexpr std::string_view kAuthEndpointHelp =
    "OAuth Authorization Server for login; required unless the selected profile or KELMOR_AUTH_ENDPOINT supplies it";
constexpr std::string_view kDeviceNameHelp =
    "Human-readable device name shown during OAuth authorization";

// A table's name joins the command word and the kind of table: ApiActions, Parameters or Examples.
// The actions are names for display, and nothing here calls them. The list covers every direction
// of a copy: put_file for upload, get_file for download, copy_file between Kelmor paths, and the
// multipart actions for a large upload from its start to completion or abort. One run need not use
// them all.
constexpr std::string_view kCpApiActions[] = {
    "get_instance",
    "get_space",
    "put_file",
    "get_file",
    "copy_file",
    "initiate_multipart_upload",
    "upload_part",
    "complete_multipart_upload",
    "abort_multipart_upload",
};
// The values of a row go by position: name without dashes, description, whether it is required,
// and location. Flags leave the location out and get the type's default, so a positional word must
// name kPositional explicitly or it would be shown as a flag. Source stands before destination, as
// the two are typed. Only these two rows are required.
constexpr agent::CommandModelParameter kCpParameters[] = {
    {"by-name", kByNameHelp, false},
    {"source", kTransferSourceHelp, true, kPositional},
    {"destination", kTransferDestinationHelp, true, kPositional},
    {"recursive", kRecursiveHelp, false},
    {"include-parent", kIncludeParentHelp, false},
    {"force", kTransferForceHelp, false},
    {"include", kTransferIncludeHelp, false},
    {"exclude", kTransferExcludeHelp, false},
    {"checkpoint", kCheckpointHelp, false},
    {"checkpoint-dir", kCheckpointDirHelp, false},
    {"checkpoint-threshold", kCheckpointThresholdHelp, false},
    {"batch-concurrency", kBatchConcurrencyHelp, false},
    {"list-concurrency", kListConcurrencyHelp, false},
    {"multipart-concurrency", kMultipartConcurrencyHelp, false},
    {"progress-granularity", kProgressGranularityHelp, false},
    {"overwrite-strategy", kOverwriteStrategyHelp, false},
    {"report-path", kReportPathHelp, false},
    {"report-failures-only", kReportFailuresOnlyHelp, false},
    {"manifest-path", kTransferManifestPathHelp, false},
    {"no-manifest", kNoManifestHelp, false},
    {"bandwidth-limit", kBandwidthLimitHelp, false},
    {"list-echo", kListEchoHelp, false},
    {"no-list-echo", kNoListEchoHelp, false},
    {"progress", kProgressHelp, false},
    {"no-progress", kNoProgressHelp, false},
    {"no-clobber", kCpNoClobberHelp, false},
};
// The size of this and the other command tables is deduced from the initializer, so a row can be
// added without changing a count. Only kCatalog states its length.
constexpr std::string_view kCpExamples[] = {
    "jov-kelmor-cli cp ./a.txt kelmor://inst/space/docs/a.txt",
};

// Two routes share this list. Within one space a move is a rename_file or rename_folder; otherwise
// it takes copy_file and then delete_file on the source.
constexpr std::string_view kMvApiActions[] = {
    "get_instance",
    "get_space",
    "rename_file",
    "rename_folder",
    "copy_file",
    "delete_file",
};
// These are the rows of cp without checkpoint, bandwidth-limit and no-clobber: 26 - 3 = 23.
// include, exclude and checkpoint-dir keep their names but use other texts, so copying a row over
// from cp can bring in the wrong description.
constexpr agent::CommandModelParameter kMvParameters[] = {
    {"by-name", kByNameHelp, false},
    {"source", kTransferSourceHelp, true, kPositional},
    {"destination", kTransferDestinationHelp, true, kPositional},
    {"recursive", kRecursiveHelp, false},
    {"include-parent", kIncludeParentHelp, false},
    {"force", kTransferForceHelp, false},
    {"include", kMoveIncludeHelp, false},
    {"exclude", kMoveExcludeHelp, false},
    {"checkpoint-dir", kReservedCheckpointDirHelp, false},
    {"checkpoint-threshold", kCheckpointThresholdHelp, false},
    {"batch-concurrency", kBatchConcurrencyHelp, false},
    {"list-concurrency", kListConcurrencyHelp, false},
    {"multipart-concurrency", kMultipartConcurrencyHelp, false},
    {"progress-granularity", kProgressGranularityHelp, false},
    {"overwrite-strategy", kOverwriteStrategyHelp, false},
    {"report-path", kReportPathHelp, false},
    {"report-failures-only", kReportFailuresOnlyHelp, false},
    {"manifest-path", kTransferManifestPathHelp, false},
    {"no-manifest", kNoManifestHelp, false},
    {"list-echo", kListEchoHelp, false},
    {"no-list-echo", kNoListEchoHelp, false},
    {"progress", kProgressHelp, false},
    {"no-progress", kNoProgressHelp, false},
};
// The confirmed target is the source, since that is what a move takes away.
constexpr std::string_view kMvExamples[] = {
    "jov-kelmor-cli mv kelmor://inst/space/a.txt kelmor://inst/space/b.txt --force --confirm kelmor://inst/space/a.txt",
};

// list_files is here because an incremental run has to know what a side already holds before it
// picks what to transfer. delete_file belongs to --delete.
constexpr std::string_view kSyncApiActions[] = {
    "get_instance",
    "get_space",
    "list_files",
    "put_file",
    "get_file",
    "delete_file",
};
// Compared with cp and mv this adds delete, size-only and exact-timestamps and has no recursive
// row. Like cp it has bandwidth-limit, as sync uploads and downloads; like mv it has no checkpoint
// switch and uses the reserved checkpoint-dir text.
constexpr agent::CommandModelParameter kSyncParameters[] = {
    {"by-name", kByNameHelp, false},
    {"source", kTransferSourceHelp, true, kPositional},
    {"destination", kTransferDestinationHelp, true, kPositional},
    {"delete", kSyncDeleteHelp, false},
    {"force", kSyncForceHelp, false},
    {"size-only", kSizeOnlyHelp, false},
    {"exact-timestamps", kExactTimestampsHelp, false},
    {"include-parent", kIncludeParentHelp, false},
    {"include", kSyncIncludeHelp, false},
    {"exclude", kSyncExcludeHelp, false},
    {"checkpoint-dir", kReservedCheckpointDirHelp, false},
    {"checkpoint-threshold", kCheckpointThresholdHelp, false},
    {"batch-concurrency", kBatchConcurrencyHelp, false},
    {"list-concurrency", kListConcurrencyHelp, false},
    {"multipart-concurrency", kMultipartConcurrencyHelp, false},
    {"progress-granularity", kProgressGranularityHelp, false},
    {"overwrite-strategy", kOverwriteStrategyHelp, false},
    {"report-path", kReportPathHelp, false},
    {"report-failures-only", kReportFailuresOnlyHelp, false},
    {"manifest-path", kTransferManifestPathHelp, false},
    {"no-manifest", kNoManifestHelp, false},
    {"bandwidth-limit", kBandwidthLimitHelp, false},
    {"list-echo", kListEchoHelp, false},
    {"no-list-echo", kNoListEchoHelp, false},
    {"progress", kProgressHelp, false},
    {"no-progress", kNoProgressHelp, false},
};
// Shows the full set of gates: --delete calls for --force, and --confirm repeats the destination,
// where the extra files are removed. In the mv example it is the source that is confirmed.
constexpr std::string_view kSyncExamples[] = {
    "jov-kelmor-cli sync ./dir kelmor://inst/space/dir --delete --force --confirm kelmor://inst/space/dir",
};

constexpr std::string_view kCrtApiActions[] = {
    "get_instance",
    "create_instance",
    "create_space",
};
constexpr agent::CommandModelParameter kCrtParameters[] = {
    {"by-name", kByNameHelp, false},
    {"path", kCreateTargetHelp, false, kPositional},
    {"instance", kCreateInstanceHelp, false},
    {"space", kCreateSpaceHelp, false},
    {"display-name", kDisplayNameHelp, false},
    {"description", kDescriptionHelp, false},
    {"index-enabled", kIndexEnabledHelp, false},
    {"service-type", kServiceTypeHelp, false},
    {"owner-type", kOwnerTypeHelp, false},
    {"owner-id", kOwnerIdHelp, false},
};
constexpr std::string_view kCrtExamples[] = {
    "jov-kelmor-cli crt kelmor://inst-name",
    "jov-kelmor-cli crt kelmor://inst-id/space-name",
};

constexpr std::string_view kDelApiActions[] = {
    "get_instance",
    "get_space",
    "delete_instance",
    "delete_space",
};
// force is marked required here and in kRmParameters, but in no other table. The target rows stay
// optional, as path and the instance and space flags are alternatives.
constexpr agent::CommandModelParameter kDelParameters[] = {
    {"by-name", kByNameHelp, false},
    {"path", kDeleteNamespaceTargetHelp, false, kPositional},
    {"instance", kDeleteInstanceHelp, false},
    {"space", kDeleteSpaceHelp, false},
    {"force", kDestructiveForceHelp, true},
};
constexpr std::string_view kDelExamples[] = {
    "jov-kelmor-cli del kelmor://inst-id --force --confirm kelmor://inst-id",
    "jov-kelmor-cli del --instance inst-id --space space-id --force --confirm kelmor://inst-id/space-id",
};

// The first four serve the delete itself; abort_multipart_upload is there for --include-uploads.
constexpr std::string_view kRmApiActions[] = {
    "get_instance",
    "get_space",
    "delete_file",
    "delete_folder",
    "abort_multipart_upload",
};
constexpr agent::CommandModelParameter kRmParameters[] = {
    {"by-name", kByNameHelp, false},
    {"path", kFileTargetHelp, false, kPositional},
    {"instance", kInstanceIdHelp, false},
    {"space", kSpaceIdHelp, false},
    {"folder", kFolderHelp, false},
    {"file", kFileNameHelp, false},
    {"recursive", kRmRecursiveHelp, false},
    {"recursive-delete-mode", kRecursiveDeleteModeHelp, false},
    {"force", kDestructiveForceHelp, true},
    {"include-uploads", kIncludeUploadsHelp, false},
    {"checkpoint-dir", kUploadsCheckpointDirHelp, false},
    {"report-path", kReportPathHelp, false},
    {"report-failures-only", kReportFailuresOnlyHelp, false},
    {"manifest-path", kDeleteManifestPathHelp, false},
    {"no-manifest", kNoManifestHelp, false},
    {"batch-concurrency", kDeleteBatchConcurrencyHelp, false},
    {"list-concurrency", kDeleteListConcurrencyHelp, false},
    {"include", kDeleteIncludeHelp, false},
    {"exclude", kDeleteExcludeHelp, false},
    {"list-echo", kListEchoHelp, false},
    {"no-list-echo", kNoListEchoHelp, false},
    {"progress", kProgressHelp, false},
    {"no-progress", kNoProgressHelp, false},
};
// One example for each scope: a file, a folder and a whole space. --confirm repeats the target as
// it was typed, so the folder example keeps the slash at the end in both places.
constexpr std::string_view kRmExamples[] = {
    "jov-kelmor-cli rm kelmor://inst/space/docs/a.txt --force --confirm kelmor://inst/space/docs/a.txt",
    "jov-kelmor-cli rm kelmor://inst/space/docs/ --recursive --recursive-delete-mode direct --force --confirm kelmor://inst/space/docs/",
    "jov-kelmor-cli rm kelmor://inst/space --recursive --include-uploads --force --confirm kelmor://inst/space",
};

// Each depth has its own list action: list_instances without a target, list_spaces for an
// instance, list_files for a space or folder. list_my_spaces and list_my_group_spaces correspond
// to the user and group collections that owner-type chooses between under OAuth.
constexpr std::string_view kLsApiActions[] = {
    "get_instance",
    "get_space",
    "list_instances",
    "list_spaces",
    "list_my_spaces",
    "list_my_group_spaces",
    "list_files",
};
// Every row is optional, so a bare `ls` is a complete command and lists instances. There is no
// recursive row, because a listing stays at one level; du and find are the commands that walk a
// tree.
constexpr agent::CommandModelParameter kLsParameters[] = {
    {"by-name", kByNameHelp, false},
    {"path", kListTargetHelp, false, kPositional},
    {"instance", kListInstanceHelp, false},
    {"space", kListSpaceHelp, false},
    {"folder", kListFolderHelp, false},
    {"max-keys", kMaxKeysHelp, false},
    {"marker", kMarkerHelp, false},
    {"owner-type", kListOwnerTypeHelp, false},
    {"human-readable", kHumanReadableSizesHelp, false},
    {"sort", kSortHelp, false},
    {"columns", kColumnsHelp, false},
    {"manifest-path", kListingManifestPathHelp, false},
};
constexpr std::string_view kLsExamples[] = {
    "jov-kelmor-cli ls kelmor://inst/space/docs/",
};

// A HEAD request in HTTP returns metadata without the body, which is all that stat has to show.
// cat needs the content and lists get_file in its place.
constexpr std::string_view kStatApiActions[] = {
    "get_instance",
    "get_space",
    "head_file",
};
constexpr agent::CommandModelParameter kStatParameters[] = {
    {"by-name", kByNameHelp, false},
    {"instance", kInstanceIdHelp, true},
    {"space", kSpaceIdHelp, true},
    {"folder", kFolderHelp, false},
    {"file", kFileNameHelp, false},
};
constexpr std::string_view kStatExamples[] = {
    "jov-kelmor-cli stat kelmor://inst/space/docs/a.txt",
};

// du and find have the same three actions, with neither head_file nor get_file among them. The
// sizes and times they work with therefore have to come from the listing itself.
constexpr std::string_view kDuApiActions[] = {
    "get_instance",
    "get_space",
    "list_files",
};
// cost and storage-price belong together: the first turns the estimate on, the second replaces a
// price used in it. The two progress rows are the legacy aliases of the echo rows above them.
constexpr agent::CommandModelParameter kDuParameters[] = {
    {"by-name", kByNameHelp, false},
    {"path", kFolderTargetHelp, false, kPositional},
    {"instance", kInstanceIdHelp, false},
    {"space", kSpaceIdHelp, false},
    {"folder", kFolderHelp, false},
    {"human-readable", kHumanReadableTotalHelp, false},
    {"max-depth", kMaxDepthHelp, false},
    {"top-k", kTopKHelp, false},
    {"cost", kCostHelp, false},
    {"storage-price", kStoragePriceHelp, false},
    {"manifest-path", kTraversalManifestPathHelp, false},
    {"list-concurrency", kMeasureListConcurrencyHelp, false},
    {"list-echo", kTraversalEchoHelp, false},
    {"no-list-echo", kNoTraversalEchoHelp, false},
    {"progress", kLegacyTraversalEchoHelp, false},
    {"no-progress", kLegacyNoTraversalEchoHelp, false},
};
constexpr std::string_view kDuExamples[] = {
    "jov-kelmor-cli du --instance inst --space space --folder docs --cost",
};

constexpr std::string_view kFindApiActions[] = {
    "get_instance",
    "get_space",
    "list_files",
};
// name, size and mtime are the filters, none of them required. Unlike du, find has no
// list-concurrency row, so that flag should not be taken as common to the two traversing commands.
constexpr agent::CommandModelParameter kFindParameters[] = {
    {"by-name", kByNameHelp, false},
    {"path", kFolderTargetHelp, false, kPositional},
    {"instance", kInstanceIdHelp, false},
    {"space", kSpaceIdHelp, false},
    {"folder", kFolderHelp, false},
    {"name", kNamePatternHelp, false},
    {"size", kSizePredicateHelp, false},
    {"mtime", kMtimePredicateHelp, false},
    {"manifest-path", kMatchManifestPathHelp, false},
    {"list-echo", kTraversalEchoHelp, false},
    {"no-list-echo", kNoTraversalEchoHelp, false},
    {"progress", kLegacyTraversalEchoHelp, false},
    {"no-progress", kLegacyNoTraversalEchoHelp, false},
};
// The single quotes are part of the example. Without them a shell could expand *.txt to file names
// of the local directory before the program sees the pattern.
constexpr std::string_view kFindExamples[] = {
    "jov-kelmor-cli find kelmor://inst/space/docs --name '*.txt'",
};

constexpr std::string_view kCatApiActions[] = {
    "get_instance",
    "get_space",
    "get_file",
};
constexpr agent::CommandModelParameter kCatParameters[] = {
    {"by-name", kByNameHelp, false},
    {"instance", kInstanceIdHelp, true},
    {"space", kSpaceIdHelp, true},
    {"folder", kFolderHelp, false},
    {"file", kFileNameHelp, false},
};
constexpr std::string_view kCatExamples[] = {
    "jov-kelmor-cli cat kelmor://inst/space/docs/a.txt",
};

// A small input needs one put_file. Above the threshold the upload is started with
// initiate_multipart_upload, sent with upload_part for each piece and finished with
// complete_multipart_upload; abort_multipart_upload gives up one that was started.
constexpr std::string_view kPutApiActions[] = {
    "get_instance",
    "get_space",
    "put_file",
    "initiate_multipart_upload",
    "upload_part",
    "complete_multipart_upload",
    "abort_multipart_upload",
};
// path is the only way to name the target: there are no instance, space, folder or file rows as in
// rm, which is why it is required here and optional there.
constexpr agent::CommandModelParameter kPutParameters[] = {
    {"by-name", kByNameHelp, false},
    {"path", kPutDestinationHelp, true, kPositional},
    {"content-type", kContentTypeHelp, false},
    {"multipart-threshold", kMultipartThresholdHelp, false},
    {"no-clobber", kPutNoClobberHelp, false},
    {"progress", kProgressHelp, false},
    {"no-progress", kNoProgressHelp, false},
};
// The program name occurs twice in this one text, at the start and after the second pipe. The
// pipeline shows why put takes its content from stdin: the compressed stream goes back up without
// a temporary file.
constexpr std::string_view kPutExamples[] = {
    "jov-kelmor-cli cat kelmor://inst/space/docs/a.txt | gzip | jov-kelmor-cli put kelmor://inst/space/docs/a.txt.gz",
};

constexpr std::string_view kMkdirApiActions[] = {
    "get_instance",
    "get_space",
    "create_folder",
};
constexpr agent::CommandModelParameter kMkdirParameters[] = {
    {"by-name", kByNameHelp, false},
    {"instance", kInstanceIdHelp, true},
    {"space", kSpaceIdHelp, true},
    {"folder", kFolderHelp, true},
    {"parents", kParentsHelp, false},
};
constexpr std::string_view kMkdirExamples[] = {
    "jov-kelmor-cli mkdir kelmor://inst/space/docs/new/",
    "jov-kelmor-cli mkdir kelmor://inst/space/docs/new/deep/ --parents",
};

// C++ has no arrays of length zero, so a command without actions or parameters has no table for
// them, and its entry in kCatalog says {}. capabilities, config, skill and doctor have neither
// kind; completion and auth have parameters but no API actions.
constexpr std::string_view kCapabilitiesExamples[] = {
    "jov-kelmor-cli capabilities --view full",
};

// The doubled word is the naming pattern at work: Api for the command, ApiActions for the kind of
// table. The single action is a plan, in line with the entry's statement that execution is
// unimplemented.
constexpr std::string_view kApiApiActions[] = {
    "raw_passthrough_plan",
};
// force has a row here while the catalog entry sets supports_force to false. The two are written
// separately and neither is computed from the other; the flag is only reserved, so the entry does
// not promise it.
constexpr agent::CommandModelParameter kApiParameters[] = {
    {"group", kApiGroupHelp, true, kPositional},
    {"action", kApiActionHelp, true, kPositional},
    {"request", kApiRequestHelp, false},
    {"force", kApiForceHelp, false},
};
// Both examples stop short of a real call, one with --describe and one with --dry-run. The
// backslashes belong to the C++ literal: the user sees '{"name":"demo"}', where the single quotes
// keep the JSON in one shell word.
constexpr std::string_view kApiExamples[] = {
    "jov-kelmor-cli api file list --describe",
    "jov-kelmor-cli api instance create --dry-run --request '{\"name\":\"demo\"}'",
};

constexpr std::string_view kConfigExamples[] = {
    "jov-kelmor-cli config show",
};

constexpr agent::CommandModelParameter kCompletionParameters[] = {
    {"shell", kShellHelp, true, kPositional},
};
// The second form takes the script out of the JSON result. jq's -r option is needed because it
// prints the string raw; without it the file would hold a quoted JSON string with escaped line
// breaks, which a shell cannot load.
constexpr std::string_view kCompletionExamples[] = {
    "jov-kelmor-cli completion bash",
    "jov-kelmor-cli completion bash --output json | jq -r '.data.script' > ~/.jov-kelmor-completion.bash",
};

// These name the two MCP tool requests, listing and calling, and not actions of the drive API as
// in the file commands' tables.
constexpr std::string_view kServeApiActions[] = {
    "mcp_tools_list",
    "mcp_tools_call",
};
// port matters only when transport is sse. Nothing in the table ties the two together; the link is
// in kPortHelp.
constexpr agent::CommandModelParameter kServeParameters[] = {
    {"mcp", kMcpHelp, false},
    {"transport", kTransportHelp, false},
    {"port", kPortHelp, false},
};
constexpr std::string_view kServeExamples[] = {
    "jov-kelmor-cli serve --mcp",
    "jov-kelmor-cli serve --mcp --transport sse --port 9090",
    "jov-kelmor-cli serve --mcp --transport stdio --dry-run",
};

// The export examples use a different directory for each language, which keeps the Chinese files
// from landing among those of the first export.
constexpr std::string_view kSkillExamples[] = {
    "jov-kelmor-cli skill list",
    "jov-kelmor-cli skill export --dir ./jov-kelmor-skills",
    "jov-kelmor-cli skill export --language zh --dir ./jov-kelmor-skills-zh",
};

constexpr std::string_view kDoctorExamples[] = {
    "jov-kelmor-cli doctor --check principles",
};

// instance and auth-endpoint are needed for login, but not for status or logout, and a profile or
// an environment variable can supply them. A plain required mark would be wrong for those cases,
// so the conditions are in the texts. action is optional because leaving it out means status.
constexpr agent::CommandModelParameter kAuthParameters[] = {
    {"auth-mode", kAuthModeHelp, false},
    {"action", kAuthActionHelp, false, kPositional},
    {"instance", kLoginInstanceHelp, false},
    {"auth-endpoint", kAuthEndpointHelp, false},
    {"device-name", kDeviceNameHelp, false},
};
// Global flags come before the command word, so in `--auth-mode oauth auth login` the word oauth
// is the flag's value and auth is the command. The last example starts with another program
// because unified mode hands login over to `jov login`; code that swaps the program name must
// leave that text as it is.
constexpr std::string_view kAuthExamples[] = {
    "jov-kelmor-cli auth status",
    // The https address of the deployment's OAuth authorization server.
    "jov-kelmor-cli --auth-mode oauth auth login --instance inst-1 --auth-endpoint https://auth.kelmor.example.com",
    "jov-kelmor-cli --auth-mode oauth auth logout",
    "jov-kelmor-cli --dry-run --auth-mode oauth auth logout",
    "jov-kelmor-cli --profile default --auth-mode unified ls",
    "jov-kelmor-cli config set auth_mode unified",
    "jov login",
};

// A new command needs a table set, an entry and a higher count: with too few entries the array is
// silently filled up with empty ones, with too many it does not compile. Lookups compare command
// while domain lists use name, so command must stay kKelmorCommandPrefix plus name. group and
// layer repeat the header's constants as literals and must match them. Designated fields have to
// keep the order of the struct. Entries that only read leave writes at its default. Critical marks
// the four commands that can delete existing data as part of their work: mv, sync, del and rm.
constexpr std::array<agent::CommandModelEntry, 21> kCatalog = {{
    {
        .command = "jov-kelmor cp",
        .name = "cp",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Copy local files, Kelmor files, or folders",
        .risk_level = agent::RiskLevel::Medium,
        .api_actions = kCpApiActions,
        .parameters = kCpParameters,
        .examples = kCpExamples,
        .supports_force = true,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor mv",
        .name = "mv",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Move files or folders by same-space rename or copy plus source delete",
        .risk_level = agent::RiskLevel::Critical,
        .api_actions = kMvApiActions,
        .parameters = kMvParameters,
        .examples = kMvExamples,
        .supports_force = true,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor sync",
        .name = "sync",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Synchronize source and destination incrementally",
        .risk_level = agent::RiskLevel::Critical,
        .api_actions = kSyncApiActions,
        .parameters = kSyncParameters,
        .examples = kSyncExamples,
        .supports_force = true,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor crt",
        .name = "crt",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Create an instance or space",
        .risk_level = agent::RiskLevel::Medium,
        .api_actions = kCrtApiActions,
        .parameters = kCrtParameters,
        .examples = kCrtExamples,
        .supports_force = false,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor del",
        .name = "del",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Delete an instance or space",
        .risk_level = agent::RiskLevel::Critical,
        .api_actions = kDelApiActions,
        .parameters = kDelParameters,
        .examples = kDelExamples,
        .supports_force = true,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor rm",
        .name = "rm",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Delete a file, folder, or recursively clear a space",
        .risk_level = agent::RiskLevel::Critical,
        .api_actions = kRmApiActions,
        .parameters = kRmParameters,
        .examples = kRmExamples,
        .supports_force = true,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor ls",
        .name = "ls",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "List instances, spaces, or files by target depth",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = kLsApiActions,
        .parameters = kLsParameters,
        .examples = kLsExamples,
        .supports_force = false,
        .supports_dry_run = true,
    },
    {
        .command = "jov-kelmor stat",
        .name = "stat",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Show file or folder metadata",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = kStatApiActions,
        .parameters = kStatParameters,
        .examples = kStatExamples,
        .supports_force = false,
        .supports_dry_run = true,
    },
    {
        .command = "jov-kelmor du",
        .name = "du",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Calculate file size statistics for a folder",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = kDuApiActions,
        .parameters = kDuParameters,
        .examples = kDuExamples,
        .supports_force = false,
        .supports_dry_run = true,
    },
    {
        .command = "jov-kelmor find",
        .name = "find",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Find files by name, size, or mtime",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = kFindApiActions,
        .parameters = kFindParameters,
        .examples = kFindExamples,
        .supports_force = false,
        .supports_dry_run = true,
    },
    {
        .command = "jov-kelmor cat",
        .name = "cat",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Stream file content",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = kCatApiActions,
        .parameters = kCatParameters,
        .examples = kCatExamples,
        .supports_force = false,
        .supports_dry_run = true,
    },
    {
        .command = "jov-kelmor put",
        .name = "put",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Upload stdin to a file",
        .risk_level = agent::RiskLevel::Medium,
        .api_actions = kPutApiActions,
        .parameters = kPutParameters,
        .examples = kPutExamples,
        .supports_force = false,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor mkdir",
        .name = "mkdir",
        .group = "High-Level",
        .layer = "high-level",
        .description =
            "Create a folder",
        .risk_level = agent::RiskLevel::Medium,
        .api_actions = kMkdirApiActions,
        .parameters = kMkdirParameters,
        .examples = kMkdirExamples,
        .supports_force = false,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor capabilities",
        .name = "capabilities",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "Discover CLI capabilities",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = {},
        .parameters = {},
        .examples = kCapabilitiesExamples,
        .supports_force = false,
        .supports_dry_run = true,
    },
    {
        .command = "jov-kelmor api",
        .name = "api",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "Inspect API metadata; execution is unimplemented",
        .risk_level = agent::RiskLevel::Medium,
        .api_actions = kApiApiActions,
        .parameters = kApiParameters,
        .examples = kApiExamples,
        .supports_force = false,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor config",
        .name = "config",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "Manage Kelmor CLI configuration",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = {},
        .parameters = {},
        .examples = kConfigExamples,
        .supports_force = false,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor completion",
        .name = "completion",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "Generate shell completion scripts and installation snippets for jov-kelmor-cli / jov-kelmor",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = {},
        .parameters = kCompletionParameters,
        .examples = kCompletionExamples,
        .supports_force = false,
        .supports_dry_run = false,
    },
    {
        .command = "jov-kelmor serve",
        .name = "serve",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "Start registry-backed MCP server over stdio or local HTTP/SSE",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = kServeApiActions,
        .parameters = kServeParameters,
        .examples = kServeExamples,
        .supports_force = false,
        .supports_dry_run = true,
    },
    {
        .command = "jov-kelmor skill",
        .name = "skill",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "List Kelmor skill metadata or export Markdown SKILL.md files for external Agents and adapters",
        .risk_level = agent::RiskLevel::Medium,
        .api_actions = {},
        .parameters = {},
        .examples = kSkillExamples,
        .supports_force = false,
        .supports_dry_run = true,
        .writes = true,
    },
    {
        .command = "jov-kelmor doctor",
        .name = "doctor",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "Environment diagnostics",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = {},
        .parameters = {},
        .examples = kDoctorExamples,
        .supports_force = false,
        .supports_dry_run = false,
    },
    {
        .command = "jov-kelmor auth",
        .name = "auth",
        .group = "Capabilities / Utilities",
        .layer = "utility",
        .description =
            "Inspect authentication status or manage OAuth. Unified uses the same-name external profile, ignores local AK/SK and OAuth credentials, and delegates login/logout to `jov login` / `jov logout`",
        .risk_level = agent::RiskLevel::Low,
        .api_actions = {},
        .parameters = kAuthParameters,
        .examples = kAuthExamples,
        .supports_force = false,
        .supports_dry_run = true,
        .writes = true,
    },
}};

}  // namespace

// The only way to reach kCatalog, which is local to this source file. The array is a constant with
// static storage, so the span, and the entry pointers that find_kelmor_catalog_entry takes from
// it, stay valid for the whole run and need no lock to read.
std::span<const agent::CommandModelEntry> kelmor_command_catalog() { return kCatalog; }

}  // namespace zib::kelmor::handler
