#include "kelmor/src/cli/transfer_options.hpp"

#include <array>
#include <cassert>
#include <utility>

#include "kelmor/src/cli/cli_names.hpp"
#include "platform/cli/value_parsers.hpp"

namespace zib::kelmor::cli {
namespace {

enum class Kind { Positional, Flag, Text, Count, Granularity, Overwrite };

struct SharedArg {
  std::string_view id;
  Kind kind;
  std::string_view help;
};

constexpr std::array<SharedArg, 25> kSharedArgs{{
    {"source", Kind::Positional, "Source path (local path or kelmor://instance/space/folder/file)"},
    {"destination", Kind::Positional,
     "Destination path (local path or kelmor://instance/space/folder/file)"},
    {"by_name", Kind::Flag,
     "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
    {"recursive", Kind::Flag, "Recursive copy"},
    {"include_parent", Kind::Flag,
     "Include the source directory/prefix name under the destination path"},
    {"include", Kind::Text, "Include pattern"},
    {"exclude", Kind::Text, "Exclude pattern"},
    {"checkpoint", Kind::Flag, "Enable checkpoint for resumable transfer"},
    {"checkpoint_dir", Kind::Text, "Checkpoint directory override"},
    {"checkpoint_threshold", Kind::Text,
     "File size threshold for checkpoint multipart/range transfer (e.g., 20MB)"},
    {"batch_concurrency", Kind::Count, "Maximum files/items running concurrently in batch commands"},
    {"list_concurrency", Kind::Count,
     "Maximum folder prefixes listed concurrently in recursive batch commands"},
    {"multipart_concurrency", Kind::Count,
     "Maximum parts/ranges running concurrently for one large file"},
    {"progress_granularity", Kind::Granularity, "Progress granularity: part (default) or byte"},
    {"overwrite_strategy", Kind::Overwrite, "Destination overwrite strategy"},
    {"report_path", Kind::Text, "Write batch success/failure report to this path"},
    {"report_failures_only", Kind::Flag, "Write only failed items to the batch report"},
    {"manifest_path", Kind::Text, "Write planned transfer manifest to this path"},
    {"no_manifest", Kind::Flag, "Do not write a planned transfer manifest"},
    {"bandwidth_limit", Kind::Text, "Bandwidth limit (e.g., 100MB)"},
    {"list_echo", Kind::Flag, "Enable listing-phase echo output even when stderr is not a TTY"},
    {"no_list_echo", Kind::Flag, "Disable listing-phase echo output"},
    {"progress", Kind::Flag, "Enable execution progress output even when stderr is not a TTY"},
    {"no_progress", Kind::Flag, "Disable execution progress output"},
    {"force", Kind::Flag, "Force overwrite without confirmation"},
}};

ArgDef arg_of_kind(std::string id, Kind kind) {
  switch (kind) {
    case Kind::Positional:
      return ArgDef::positional(std::move(id)).required();
    case Kind::Flag:
      return ArgDef::flag(std::move(id));
    case Kind::Text:
      return ArgDef::option(std::move(id));
    case Kind::Count:
      return ArgDef::option(std::move(id))
          .value_parser(platform::cli::unsigned_integer_parser());
    case Kind::Granularity:
      return ArgDef::option(std::move(id)).possible_values(possible_values_of<ProgressGranularity>());
    case Kind::Overwrite:
      return ArgDef::option(std::move(id)).possible_values(possible_values_of<OverwriteStrategy>());
  }
  return ArgDef::option(std::move(id));
}

// The opposite switch that each output switch excludes.
std::optional<std::string_view> excluded_by(std::string_view id) {
  if (id == "no_manifest") return "manifest_path";
  if (id == "list_echo") return "no_list_echo";
  if (id == "no_list_echo") return "list_echo";
  if (id == "progress") return "no_progress";
  if (id == "no_progress") return "progress";
  return std::nullopt;
}

}  // namespace

ArgDef transfer_arg(std::string_view id) {
  for (const SharedArg& shared : kSharedArgs) {
    if (shared.id != id) continue;
    ArgDef arg = arg_of_kind(std::string(id), shared.kind);
    arg.help(std::string(shared.help));
    if (auto other = excluded_by(id)) arg.conflicts_with(std::string(*other));
    return arg;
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
