// Generated from the drive command catalog tables; edit the tables, not the
// code. Every entry and row is static read-only data.

#include "kelmor/src/handler/model/catalog.hpp"

#include <array>

namespace zib::kelmor::handler {
namespace {

// A parameter that the command line takes as a positional word, not as
// --name, is at the path location (checked against the parser's definitions
// by the catalog tests); every other one is a flag.
constexpr agent::ParameterLocation kPositional = agent::ParameterLocation::Path;

// Parameter descriptions; a row keeps the same text wherever it recurs.
constexpr std::string_view kRow1 =
    "Treat Kelmor instance/space target segments as names and resolve them to IDs";
constexpr std::string_view kRow2 =
    "Local path or kelmor://instance/space/path source";
constexpr std::string_view kRow3 =
    "Local path or kelmor://instance/space/path destination";
constexpr std::string_view kRow4 =
    "Traverse folders recursively";
constexpr std::string_view kRow5 =
    "Include the source directory or prefix name under the destination path";
constexpr std::string_view kRow6 =
    "Allow overwrite/delete operations without interactive confirmation";
constexpr std::string_view kRow7 =
    "Include only paths matching this pattern during recursive transfers";
constexpr std::string_view kRow8 =
    "Exclude paths matching this pattern during recursive transfers";
constexpr std::string_view kRow9 =
    "Enable resumable upload/download or recursive item checkpointing";
constexpr std::string_view kRow10 =
    "Directory for transfer checkpoint state";
constexpr std::string_view kRow11 =
    "File size threshold for checkpoint multipart/range transfer";
constexpr std::string_view kRow12 =
    "Maximum files/items running concurrently in batch execution";
constexpr std::string_view kRow13 =
    "Maximum folder prefixes listed concurrently in recursive batch commands";
constexpr std::string_view kRow14 =
    "Maximum parts/ranges running concurrently for one large file";
constexpr std::string_view kRow15 =
    "Progress granularity: part or byte";
constexpr std::string_view kRow16 =
    "Destination overwrite strategy";
constexpr std::string_view kRow17 =
    "Write success/failure report CSV base path";
constexpr std::string_view kRow18 =
    "Write only failed items to the batch report";
constexpr std::string_view kRow19 =
    "Write planned transfer manifest CSV base path";
constexpr std::string_view kRow20 =
    "Disable planned manifest output";
constexpr std::string_view kRow21 =
    "Throttle upload/download bandwidth, e.g. 100MB";
constexpr std::string_view kRow22 =
    "Enable listing-phase echo output on stderr";
constexpr std::string_view kRow23 =
    "Disable listing-phase echo output on stderr";
constexpr std::string_view kRow24 =
    "Enable execution progress output on stderr";
constexpr std::string_view kRow25 =
    "Disable execution progress output on stderr";
constexpr std::string_view kRow26 =
    "Fail when the destination already exists";
constexpr std::string_view kRow27 =
    "Include only paths matching this pattern during recursive moves";
constexpr std::string_view kRow28 =
    "Exclude paths matching this pattern during recursive moves";
constexpr std::string_view kRow29 =
    "Directory reserved for transfer checkpoint state";
constexpr std::string_view kRow30 =
    "Delete extraneous destination files/folders";
constexpr std::string_view kRow31 =
    "Required safety gate when --delete is enabled";
constexpr std::string_view kRow32 =
    "Compare by size only";
constexpr std::string_view kRow33 =
    "Use exact timestamps for comparison";
constexpr std::string_view kRow34 =
    "Include only paths matching this pattern";
constexpr std::string_view kRow35 =
    "Exclude paths matching this pattern";
constexpr std::string_view kRow36 =
    "kelmor://instance-name or kelmor://instance-id/space-name target";
constexpr std::string_view kRow37 =
    "Instance name to create, or existing instance ID when --space is set";
constexpr std::string_view kRow38 =
    "Space name to create under --instance";
constexpr std::string_view kRow39 =
    "Display name for the created instance or space";
constexpr std::string_view kRow40 =
    "Description for the created instance or space";
constexpr std::string_view kRow41 =
    "Enable search indexing for a newly-created space";
constexpr std::string_view kRow42 =
    "Instance service type: saas, paas, or quillet; default is quillet for AK/SK and paas for OAuth";
constexpr std::string_view kRow43 =
    "Space owner type: user or group; OAuth defaults to user and group requires --owner-id";
constexpr std::string_view kRow44 =
    "Space owner identifier; OAuth user ownership defaults to the logged-in user_id, while OAuth group ownership requires this option";
constexpr std::string_view kRow45 =
    "kelmor://instance-id or kelmor://instance-id/space-id target";
constexpr std::string_view kRow46 =
    "Instance ID to delete, or containing instance ID when --space is set";
constexpr std::string_view kRow47 =
    "Space ID to delete under --instance";
constexpr std::string_view kRow48 =
    "Required safety gate for destructive deletion; non-interactive critical execution also requires global --confirm <target>";
constexpr std::string_view kRow49 =
    "kelmor://instance/space/folder[/file] target";
constexpr std::string_view kRow50 =
    "Kelmor instance identifier";
constexpr std::string_view kRow51 =
    "Kelmor space identifier";
constexpr std::string_view kRow52 =
    "Folder path inside the space";
constexpr std::string_view kRow53 =
    "File name inside the folder";
constexpr std::string_view kRow54 =
    "Delete folders recursively when supported";
constexpr std::string_view kRow55 =
    "Recursive folder delete strategy: bottom-up or direct";
constexpr std::string_view kRow56 =
    "Also abort incomplete multipart uploads recorded in Kelmor checkpoints matching the target";
constexpr std::string_view kRow57 =
    "Checkpoint directory to scan when include-uploads is enabled";
constexpr std::string_view kRow58 =
    "Write planned delete manifest CSV base path";
constexpr std::string_view kRow59 =
    "Maximum files/items running concurrently in this batch delete";
constexpr std::string_view kRow60 =
    "Maximum folder prefixes listed concurrently in recursive batch deletes";
constexpr std::string_view kRow61 =
    "Include only paths matching this pattern during bottom-up recursive deletes";
constexpr std::string_view kRow62 =
    "Exclude paths matching this pattern during bottom-up recursive deletes";
constexpr std::string_view kRow63 =
    "Optional kelmor://instance[/space[/folder]] target";
constexpr std::string_view kRow64 =
    "List spaces under this instance when space is omitted";
constexpr std::string_view kRow65 =
    "List files under this space when provided";
constexpr std::string_view kRow66 =
    "Folder prefix for file listing";
constexpr std::string_view kRow67 =
    "Maximum entries to return from the current directory level";
constexpr std::string_view kRow68 =
    "Pagination marker returned by a previous listing";
constexpr std::string_view kRow69 =
    "OAuth Space collection: user (default) or group";
constexpr std::string_view kRow70 =
    "Render human-readable sizes";
constexpr std::string_view kRow71 =
    "Sort field";
constexpr std::string_view kRow72 =
    "Comma-separated table/csv columns";
constexpr std::string_view kRow73 =
    "Optionally write listing manifest CSV base path";
constexpr std::string_view kRow74 =
    "Optional kelmor://instance/space/folder target";
constexpr std::string_view kRow75 =
    "Render human-readable total size";
constexpr std::string_view kRow76 =
    "Maximum directory aggregation depth";
constexpr std::string_view kRow77 =
    "Number of largest and oldest file samples to keep in verbose diagnostics; 0 disables samples";
constexpr std::string_view kRow78 =
    "Include estimated monthly storage cost by storage class";
constexpr std::string_view kRow79 =
    "Override storage price as CLASS=PRICE in CNY/GB/month";
constexpr std::string_view kRow80 =
    "Optionally write traversed-file manifest CSV base path";
constexpr std::string_view kRow81 =
    "Maximum folder prefixes listed concurrently while measuring recursively";
constexpr std::string_view kRow82 =
    "Enable traversal echo output";
constexpr std::string_view kRow83 =
    "Disable traversal echo output";
constexpr std::string_view kRow84 =
    "Legacy alias to enable traversal echo when list echo flags are absent";
constexpr std::string_view kRow85 =
    "Legacy alias to disable traversal echo when list echo flags are absent";
constexpr std::string_view kRow86 =
    "Name glob or substring";
constexpr std::string_view kRow87 =
    "Size predicate such as +100MB or -1GB";
constexpr std::string_view kRow88 =
    "Relative modified time predicate such as -7d";
constexpr std::string_view kRow89 =
    "Optionally write matched-file manifest CSV base path";
constexpr std::string_view kRow90 =
    "Kelmor destination URI: kelmor://instance/space/path";
constexpr std::string_view kRow91 =
    "Content-Type for uploaded stdin";
constexpr std::string_view kRow92 =
    "Stdin size threshold for multipart upload; defaults to shared checkpoint_threshold";
constexpr std::string_view kRow93 =
    "Fail when the destination file already exists";
constexpr std::string_view kRow94 =
    "Create parent folders as needed";
constexpr std::string_view kRow95 =
    "FEP API group";
constexpr std::string_view kRow96 =
    "FEP API action";
constexpr std::string_view kRow97 =
    "JSON request body or file:// path";
constexpr std::string_view kRow98 =
    "Reserved for future Kelmor raw API execution; currently unimplemented";
constexpr std::string_view kRow99 =
    "Shell name: bash, zsh, fish, or powershell";
constexpr std::string_view kRow100 =
    "Enable the long-running MCP runtime";
constexpr std::string_view kRow101 =
    "MCP transport: stdio or sse";
constexpr std::string_view kRow102 =
    "SSE port; runtime binds 127.0.0.1:<port>";
constexpr std::string_view kRow103 =
    "Per-invocation override: --auth-mode <MODE>; supported values are aksk, oauth, or unified. KELMOR_AUTH_MODE supplies the environment value";
constexpr std::string_view kRow104 =
    "Authentication action: status (default), login, or logout";
constexpr std::string_view kRow105 =
    "OAuth login Instance; required unless the selected profile or KELMOR_DEFAULT_INSTANCE supplies it";
constexpr std::string_view kRow106 =
    "OAuth Authorization Server for login; required unless the selected profile or KELMOR_AUTH_ENDPOINT supplies it";
constexpr std::string_view kRow107 =
    "Human-readable device name shown during OAuth authorization";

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
constexpr agent::CommandModelParameter kCpParameters[] = {
    {"by-name", kRow1, false},
    {"source", kRow2, true, kPositional},
    {"destination", kRow3, true, kPositional},
    {"recursive", kRow4, false},
    {"include-parent", kRow5, false},
    {"force", kRow6, false},
    {"include", kRow7, false},
    {"exclude", kRow8, false},
    {"checkpoint", kRow9, false},
    {"checkpoint-dir", kRow10, false},
    {"checkpoint-threshold", kRow11, false},
    {"batch-concurrency", kRow12, false},
    {"list-concurrency", kRow13, false},
    {"multipart-concurrency", kRow14, false},
    {"progress-granularity", kRow15, false},
    {"overwrite-strategy", kRow16, false},
    {"report-path", kRow17, false},
    {"report-failures-only", kRow18, false},
    {"manifest-path", kRow19, false},
    {"no-manifest", kRow20, false},
    {"bandwidth-limit", kRow21, false},
    {"list-echo", kRow22, false},
    {"no-list-echo", kRow23, false},
    {"progress", kRow24, false},
    {"no-progress", kRow25, false},
    {"no-clobber", kRow26, false},
};
constexpr std::string_view kCpExamples[] = {
    "jov-kelmor-cli cp ./a.txt kelmor://inst/space/docs/a.txt",
};

constexpr std::string_view kMvApiActions[] = {
    "get_instance",
    "get_space",
    "rename_file",
    "rename_folder",
    "copy_file",
    "delete_file",
};
constexpr agent::CommandModelParameter kMvParameters[] = {
    {"by-name", kRow1, false},
    {"source", kRow2, true, kPositional},
    {"destination", kRow3, true, kPositional},
    {"recursive", kRow4, false},
    {"include-parent", kRow5, false},
    {"force", kRow6, false},
    {"include", kRow27, false},
    {"exclude", kRow28, false},
    {"checkpoint-dir", kRow29, false},
    {"checkpoint-threshold", kRow11, false},
    {"batch-concurrency", kRow12, false},
    {"list-concurrency", kRow13, false},
    {"multipart-concurrency", kRow14, false},
    {"progress-granularity", kRow15, false},
    {"overwrite-strategy", kRow16, false},
    {"report-path", kRow17, false},
    {"report-failures-only", kRow18, false},
    {"manifest-path", kRow19, false},
    {"no-manifest", kRow20, false},
    {"list-echo", kRow22, false},
    {"no-list-echo", kRow23, false},
    {"progress", kRow24, false},
    {"no-progress", kRow25, false},
};
constexpr std::string_view kMvExamples[] = {
    "jov-kelmor-cli mv kelmor://inst/space/a.txt kelmor://inst/space/b.txt --force --confirm kelmor://inst/space/a.txt",
};

constexpr std::string_view kSyncApiActions[] = {
    "get_instance",
    "get_space",
    "list_files",
    "put_file",
    "get_file",
    "delete_file",
};
constexpr agent::CommandModelParameter kSyncParameters[] = {
    {"by-name", kRow1, false},
    {"source", kRow2, true, kPositional},
    {"destination", kRow3, true, kPositional},
    {"delete", kRow30, false},
    {"force", kRow31, false},
    {"size-only", kRow32, false},
    {"exact-timestamps", kRow33, false},
    {"include-parent", kRow5, false},
    {"include", kRow34, false},
    {"exclude", kRow35, false},
    {"checkpoint-dir", kRow29, false},
    {"checkpoint-threshold", kRow11, false},
    {"batch-concurrency", kRow12, false},
    {"list-concurrency", kRow13, false},
    {"multipart-concurrency", kRow14, false},
    {"progress-granularity", kRow15, false},
    {"overwrite-strategy", kRow16, false},
    {"report-path", kRow17, false},
    {"report-failures-only", kRow18, false},
    {"manifest-path", kRow19, false},
    {"no-manifest", kRow20, false},
    {"bandwidth-limit", kRow21, false},
    {"list-echo", kRow22, false},
    {"no-list-echo", kRow23, false},
    {"progress", kRow24, false},
    {"no-progress", kRow25, false},
};
constexpr std::string_view kSyncExamples[] = {
    "jov-kelmor-cli sync ./dir kelmor://inst/space/dir --delete --force --confirm kelmor://inst/space/dir",
};

constexpr std::string_view kCrtApiActions[] = {
    "get_instance",
    "create_instance",
    "create_space",
};
constexpr agent::CommandModelParameter kCrtParameters[] = {
    {"by-name", kRow1, false},
    {"path", kRow36, false, kPositional},
    {"instance", kRow37, false},
    {"space", kRow38, false},
    {"display-name", kRow39, false},
    {"description", kRow40, false},
    {"index-enabled", kRow41, false},
    {"service-type", kRow42, false},
    {"owner-type", kRow43, false},
    {"owner-id", kRow44, false},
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
constexpr agent::CommandModelParameter kDelParameters[] = {
    {"by-name", kRow1, false},
    {"path", kRow45, false, kPositional},
    {"instance", kRow46, false},
    {"space", kRow47, false},
    {"force", kRow48, true},
};
constexpr std::string_view kDelExamples[] = {
    "jov-kelmor-cli del kelmor://inst-id --force --confirm kelmor://inst-id",
    "jov-kelmor-cli del --instance inst-id --space space-id --force --confirm kelmor://inst-id/space-id",
};

constexpr std::string_view kRmApiActions[] = {
    "get_instance",
    "get_space",
    "delete_file",
    "delete_folder",
    "abort_multipart_upload",
};
constexpr agent::CommandModelParameter kRmParameters[] = {
    {"by-name", kRow1, false},
    {"path", kRow49, false, kPositional},
    {"instance", kRow50, false},
    {"space", kRow51, false},
    {"folder", kRow52, false},
    {"file", kRow53, false},
    {"recursive", kRow54, false},
    {"recursive-delete-mode", kRow55, false},
    {"force", kRow48, true},
    {"include-uploads", kRow56, false},
    {"checkpoint-dir", kRow57, false},
    {"report-path", kRow17, false},
    {"report-failures-only", kRow18, false},
    {"manifest-path", kRow58, false},
    {"no-manifest", kRow20, false},
    {"batch-concurrency", kRow59, false},
    {"list-concurrency", kRow60, false},
    {"include", kRow61, false},
    {"exclude", kRow62, false},
    {"list-echo", kRow22, false},
    {"no-list-echo", kRow23, false},
    {"progress", kRow24, false},
    {"no-progress", kRow25, false},
};
constexpr std::string_view kRmExamples[] = {
    "jov-kelmor-cli rm kelmor://inst/space/docs/a.txt --force --confirm kelmor://inst/space/docs/a.txt",
    "jov-kelmor-cli rm kelmor://inst/space/docs/ --recursive --recursive-delete-mode direct --force --confirm kelmor://inst/space/docs/",
    "jov-kelmor-cli rm kelmor://inst/space --recursive --include-uploads --force --confirm kelmor://inst/space",
};

constexpr std::string_view kLsApiActions[] = {
    "get_instance",
    "get_space",
    "list_instances",
    "list_spaces",
    "list_my_spaces",
    "list_my_group_spaces",
    "list_files",
};
constexpr agent::CommandModelParameter kLsParameters[] = {
    {"by-name", kRow1, false},
    {"path", kRow63, false, kPositional},
    {"instance", kRow64, false},
    {"space", kRow65, false},
    {"folder", kRow66, false},
    {"max-keys", kRow67, false},
    {"marker", kRow68, false},
    {"owner-type", kRow69, false},
    {"human-readable", kRow70, false},
    {"sort", kRow71, false},
    {"columns", kRow72, false},
    {"manifest-path", kRow73, false},
};
constexpr std::string_view kLsExamples[] = {
    "jov-kelmor-cli ls kelmor://inst/space/docs/",
};

constexpr std::string_view kStatApiActions[] = {
    "get_instance",
    "get_space",
    "head_file",
};
constexpr agent::CommandModelParameter kStatParameters[] = {
    {"by-name", kRow1, false},
    {"instance", kRow50, true},
    {"space", kRow51, true},
    {"folder", kRow52, false},
    {"file", kRow53, false},
};
constexpr std::string_view kStatExamples[] = {
    "jov-kelmor-cli stat kelmor://inst/space/docs/a.txt",
};

constexpr std::string_view kDuApiActions[] = {
    "get_instance",
    "get_space",
    "list_files",
};
constexpr agent::CommandModelParameter kDuParameters[] = {
    {"by-name", kRow1, false},
    {"path", kRow74, false, kPositional},
    {"instance", kRow50, false},
    {"space", kRow51, false},
    {"folder", kRow52, false},
    {"human-readable", kRow75, false},
    {"max-depth", kRow76, false},
    {"top-k", kRow77, false},
    {"cost", kRow78, false},
    {"storage-price", kRow79, false},
    {"manifest-path", kRow80, false},
    {"list-concurrency", kRow81, false},
    {"list-echo", kRow82, false},
    {"no-list-echo", kRow83, false},
    {"progress", kRow84, false},
    {"no-progress", kRow85, false},
};
constexpr std::string_view kDuExamples[] = {
    "jov-kelmor-cli du --instance inst --space space --folder docs --cost",
};

constexpr std::string_view kFindApiActions[] = {
    "get_instance",
    "get_space",
    "list_files",
};
constexpr agent::CommandModelParameter kFindParameters[] = {
    {"by-name", kRow1, false},
    {"path", kRow74, false, kPositional},
    {"instance", kRow50, false},
    {"space", kRow51, false},
    {"folder", kRow52, false},
    {"name", kRow86, false},
    {"size", kRow87, false},
    {"mtime", kRow88, false},
    {"manifest-path", kRow89, false},
    {"list-echo", kRow82, false},
    {"no-list-echo", kRow83, false},
    {"progress", kRow84, false},
    {"no-progress", kRow85, false},
};
constexpr std::string_view kFindExamples[] = {
    "jov-kelmor-cli find kelmor://inst/space/docs --name '*.txt'",
};

constexpr std::string_view kCatApiActions[] = {
    "get_instance",
    "get_space",
    "get_file",
};
constexpr agent::CommandModelParameter kCatParameters[] = {
    {"by-name", kRow1, false},
    {"instance", kRow50, true},
    {"space", kRow51, true},
    {"folder", kRow52, false},
    {"file", kRow53, false},
};
constexpr std::string_view kCatExamples[] = {
    "jov-kelmor-cli cat kelmor://inst/space/docs/a.txt",
};

constexpr std::string_view kPutApiActions[] = {
    "get_instance",
    "get_space",
    "put_file",
    "initiate_multipart_upload",
    "upload_part",
    "complete_multipart_upload",
    "abort_multipart_upload",
};
constexpr agent::CommandModelParameter kPutParameters[] = {
    {"by-name", kRow1, false},
    {"path", kRow90, true, kPositional},
    {"content-type", kRow91, false},
    {"multipart-threshold", kRow92, false},
    {"no-clobber", kRow93, false},
    {"progress", kRow24, false},
    {"no-progress", kRow25, false},
};
constexpr std::string_view kPutExamples[] = {
    "jov-kelmor-cli cat kelmor://inst/space/docs/a.txt | gzip | jov-kelmor-cli put kelmor://inst/space/docs/a.txt.gz",
};

constexpr std::string_view kMkdirApiActions[] = {
    "get_instance",
    "get_space",
    "create_folder",
};
constexpr agent::CommandModelParameter kMkdirParameters[] = {
    {"by-name", kRow1, false},
    {"instance", kRow50, true},
    {"space", kRow51, true},
    {"folder", kRow52, true},
    {"parents", kRow94, false},
};
constexpr std::string_view kMkdirExamples[] = {
    "jov-kelmor-cli mkdir kelmor://inst/space/docs/new/",
    "jov-kelmor-cli mkdir kelmor://inst/space/docs/new/deep/ --parents",
};

constexpr std::string_view kCapabilitiesExamples[] = {
    "jov-kelmor-cli capabilities --view full",
};

constexpr std::string_view kApiApiActions[] = {
    "raw_passthrough_plan",
};
constexpr agent::CommandModelParameter kApiParameters[] = {
    {"group", kRow95, true, kPositional},
    {"action", kRow96, true, kPositional},
    {"request", kRow97, false},
    {"force", kRow98, false},
};
constexpr std::string_view kApiExamples[] = {
    "jov-kelmor-cli api file list --describe",
    "jov-kelmor-cli api instance create --dry-run --request '{\"name\":\"demo\"}'",
};

constexpr std::string_view kConfigExamples[] = {
    "jov-kelmor-cli config show",
};

constexpr agent::CommandModelParameter kCompletionParameters[] = {
    {"shell", kRow99, true, kPositional},
};
constexpr std::string_view kCompletionExamples[] = {
    "jov-kelmor-cli completion bash",
    "jov-kelmor-cli completion bash --output json | jq -r '.data.script' > ~/.jov-kelmor-completion.bash",
};

constexpr std::string_view kServeApiActions[] = {
    "mcp_tools_list",
    "mcp_tools_call",
};
constexpr agent::CommandModelParameter kServeParameters[] = {
    {"mcp", kRow100, false},
    {"transport", kRow101, false},
    {"port", kRow102, false},
};
constexpr std::string_view kServeExamples[] = {
    "jov-kelmor-cli serve --mcp",
    "jov-kelmor-cli serve --mcp --transport sse --port 9090",
    "jov-kelmor-cli serve --mcp --transport stdio --dry-run",
};

constexpr std::string_view kSkillExamples[] = {
    "jov-kelmor-cli skill list",
    "jov-kelmor-cli skill export --dir ./jov-kelmor-skills",
    "jov-kelmor-cli skill export --language zh --dir ./jov-kelmor-skills-zh",
};

constexpr std::string_view kDoctorExamples[] = {
    "jov-kelmor-cli doctor --check principles",
};

constexpr agent::CommandModelParameter kAuthParameters[] = {
    {"auth-mode", kRow103, false},
    {"action", kRow104, false, kPositional},
    {"instance", kRow105, false},
    {"auth-endpoint", kRow106, false},
    {"device-name", kRow107, false},
};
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

std::span<const agent::CommandModelEntry> kelmor_command_catalog() { return kCatalog; }

}  // namespace zib::kelmor::handler
