#include "kelmor/src/cli/cp_options.hpp"

#include <array>
#include <cassert>

#include "platform/cli/value_parsers.hpp"
#include "kelmor/src/cli/target_options.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::ArgDef;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::ParseError;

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

constexpr std::string_view kCpExamples =
    "Examples:\n"
    "  jov-kelmor-cli cp ./file.txt kelmor://inst/space/docs/file.txt\n"
    "  jov-kelmor-cli cp kelmor://inst/space/docs/ ./local/ --recursive\n"
    "  jov-kelmor-cli cp ./dir/ kelmor://inst/space/backup/ --recursive --include \"*.log\"";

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

CommandDef cp_command() {
  CommandDef command("cp");
  command.about("Copy local files, Kelmor files, or folders");
  for (std::string_view id :
       {"source", "destination", "by_name", "recursive", "include_parent", "include", "exclude",
        "checkpoint", "checkpoint_dir", "checkpoint_threshold", "batch_concurrency",
        "list_concurrency", "multipart_concurrency", "progress_granularity", "overwrite_strategy",
        "report_path", "report_failures_only", "manifest_path", "no_manifest", "bandwidth_limit",
        "list_echo", "no_list_echo", "progress", "no_progress", "force"}) {
    ArgDef arg = transfer_arg(id);
    if (id == "include_parent") arg.requires_arg("recursive");
    command.arg(std::move(arg));
  }
  command.arg(ArgDef::flag("no_clobber").help("Do not overwrite existing files"));
  add_record_group(command, "CpArgs");
  command.after_help(std::string(kCpExamples));
  return command;
}

Expected<CpArgs, ParseError> cp_args_from_matches(const Matches& matches) {
  CpArgs args;
  FieldReader read(matches);
  auto texts = required_strings(matches, {"source", "destination"});
  if (!texts) return Unexpected(std::move(texts.error()));
  args.source = std::move((*texts)[0]);
  args.destination = std::move((*texts)[1]);
  args.by_name = read.flag("by_name");
  args.recursive = read.flag("recursive");
  args.include_parent = read.flag("include_parent");
  args.include = read.text("include");
  args.exclude = read.text("exclude");
  args.checkpoint = read.flag("checkpoint");
  args.checkpoint_dir = read.text("checkpoint_dir");
  args.checkpoint_threshold = read.text("checkpoint_threshold");
  args.batch_concurrency = read.optional_unsigned("batch_concurrency", UINT64_MAX);
  args.list_concurrency = read.optional_unsigned("list_concurrency", UINT64_MAX);
  args.multipart_concurrency = read.optional_unsigned("multipart_concurrency", UINT64_MAX);
  args.progress_granularity = read.optional_closed<ProgressGranularity>("progress_granularity");
  args.overwrite_strategy = read.optional_closed<OverwriteStrategy>("overwrite_strategy");
  args.report_path = read.text("report_path");
  args.report_failures_only = read.flag("report_failures_only");
  args.manifest_path = read.text("manifest_path");
  args.no_manifest = read.flag("no_manifest");
  args.bandwidth_limit = read.text("bandwidth_limit");
  args.list_echo = read.flag("list_echo");
  args.no_list_echo = read.flag("no_list_echo");
  args.progress = read.flag("progress");
  args.no_progress = read.flag("no_progress");
  args.force = read.flag("force");
  args.no_clobber = read.flag("no_clobber");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
