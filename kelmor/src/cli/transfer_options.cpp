#include "kelmor/src/cli/transfer_options.hpp"

#include <cassert>
#include <utility>
#include <vector>

#include "kelmor/src/cli/cli_names.hpp"
#include "platform/cli/option_rows.hpp"
#include "platform/cli/value_parsers.hpp"

namespace zib::kelmor::cli {
namespace {

platform::cli::ValueParser count_parser() { return platform::cli::unsigned_integer_parser(); }

using platform::cli::OptionKind;
using platform::cli::OptionRow;
using namespace platform::cli::row_kinds;

// The arguments that cp, mv and sync define alike, with the help texts of
// cp; the output switches are the shared ones.
constexpr OptionRow kSharedArgs[] = {
    {.id = "source", .kind = kPositional,
     .help = "Source path (local path or kelmor://instance/space/folder/file)", .required = true},
    {.id = "destination", .kind = kPositional,
     .help = "Destination path (local path or kelmor://instance/space/folder/file)",
     .required = true},
    {.id = "by_name", .kind = kFlag,
     .help = "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
    {.id = "recursive", .kind = kFlag, .help = "Recursive copy"},
    {.id = "include_parent", .kind = kFlag,
     .help = "Include the source directory/prefix name under the destination path"},
    {.id = "include", .kind = kValue, .help = "Include pattern"},
    {.id = "exclude", .kind = kValue, .help = "Exclude pattern"},
    {.id = "checkpoint", .kind = kFlag, .help = "Enable checkpoint for resumable transfer"},
    {.id = "checkpoint_dir", .kind = kValue, .help = "Checkpoint directory override"},
    {.id = "checkpoint_threshold", .kind = kValue,
     .help = "File size threshold for checkpoint multipart/range transfer (e.g., 20MB)"},
    {.id = "batch_concurrency", .kind = kValue,
     .help = "Maximum files/items running concurrently in batch commands", .parser = count_parser},
    {.id = "list_concurrency", .kind = kValue,
     .help = "Maximum folder prefixes listed concurrently in recursive batch commands",
     .parser = count_parser},
    {.id = "multipart_concurrency", .kind = kValue,
     .help = "Maximum parts/ranges running concurrently for one large file",
     .parser = count_parser},
    {.id = "progress_granularity", .kind = kValue,
     .help = "Progress granularity: part (default) or byte",
     .values = possible_values_of<ProgressGranularity>},
    {.id = "overwrite_strategy", .kind = kValue, .help = "Destination overwrite strategy",
     .values = possible_values_of<OverwriteStrategy>},
    {.id = "report_path", .kind = kValue, .help = "Write batch success/failure report to this path"},
    {.id = "report_failures_only", .kind = kFlag,
     .help = "Write only failed items to the batch report"},
    {.id = "manifest_path", .kind = kValue, .help = "Write planned transfer manifest to this path"},
    {.id = "no_manifest", .kind = kFlag, .help = "Do not write a planned transfer manifest",
     .conflicts = "manifest_path"},
    {.id = "bandwidth_limit", .kind = kValue, .help = "Bandwidth limit (e.g., 100MB)"},
    {.id = "force", .kind = kFlag, .help = "Force overwrite without confirmation"},
};

}  // namespace

ArgDef transfer_arg(std::string_view id) {
  for (const OptionRow& row : kSharedArgs) {
    if (row.id == id) return platform::cli::arg_from_row(row);
  }
  std::vector<OptionRow> switches;
  agent::append_list_echo_rows(switches);
  agent::append_progress_rows(switches);
  for (const OptionRow& row : switches) {
    if (row.id == id) return platform::cli::arg_from_row(row);
  }
  assert(false && "not a shared transfer argument");
  return ArgDef::flag(std::string(id));
}

void read_transfer_options(FieldReader& read, TransferOptions& options) {
  options.source = read.required_text("source");
  options.destination = read.required_text("destination");
  options.by_name = read.flag("by_name");
  options.include_parent = read.flag("include_parent");
  read_filter_fields(read, options);
  options.checkpoint_dir = read.text("checkpoint_dir");
  options.checkpoint_threshold = read.text("checkpoint_threshold");
  options.batch_concurrency = read.optional_unsigned("batch_concurrency", UINT64_MAX);
  options.list_concurrency = read.optional_unsigned("list_concurrency", UINT64_MAX);
  options.multipart_concurrency = read.optional_unsigned("multipart_concurrency", UINT64_MAX);
  options.progress_granularity = read.optional_closed<ProgressGranularity>("progress_granularity");
  options.overwrite_strategy = read.optional_closed<OverwriteStrategy>("overwrite_strategy");
  read_batch_report_fields(read, options);
  read_output_switches(read, options);
  options.force = read.flag("force");
}

}  // namespace zib::kelmor::cli
