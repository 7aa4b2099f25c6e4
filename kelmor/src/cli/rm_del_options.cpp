#include "kelmor/src/cli/rm_del_options.hpp"

#include <cstdint>
#include <limits>

#include "kelmor/src/cli/cli_names.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr std::uint64_t kConcurrencyMax = std::numeric_limits<std::size_t>::max();

constexpr const char* kRmExamples =
    "Examples:\n"
    "  jov-kelmor-cli rm kelmor://inst/space/docs/file.txt --force --confirm "
    "kelmor://inst/space/docs/file.txt\n"
    "  jov-kelmor-cli rm kelmor://inst/space/docs/ --recursive --include '*.log' --force "
    "--confirm kelmor://inst/space/docs/\n"
    "  jov-kelmor-cli rm kelmor://inst/space --recursive --include-uploads --force --confirm "
    "kelmor://inst/space\n"
    "  jov-kelmor-cli rm --instance inst --space space --folder docs --force --recursive "
    "--confirm kelmor://inst/space/docs";

constexpr const char* kDelExamples =
    "Examples:\n"
    "  jov-kelmor-cli del kelmor://inst-id --force --confirm kelmor://inst-id\n"
    "  jov-kelmor-cli del kelmor://inst-id/space-id --force --confirm kelmor://inst-id/space-id";

}  // namespace

CommandDef rm_command() {
  CommandDef command("rm");
  command.about("Delete a file or folder");
  add_target_args(
      command, TargetDepth::File,
      "Target path (kelmor://instance/space/folder/file or kelmor://instance/space/folder/)");
  command.arg(flag_arg("recursive", "Recursive delete"))
      .arg(text_arg("recursive_delete_mode", "Recursive folder delete strategy")
               .possible_values(possible_values_of<RecursiveDeleteMode>())
               .default_value(std::string(value_name(RecursiveDeleteMode::BottomUp))))
      .arg(flag_arg("force", "Force delete without confirmation"))
      .arg(flag_arg("include_uploads",
                    "Also abort incomplete multipart uploads recorded in Kelmor checkpoints "
                    "matching the target"))
      .arg(text_arg("checkpoint_dir", "Checkpoint directory to scan when --include-uploads is set")
               .requires_arg("include_uploads"))
      .arg(text_arg("report_path", "Write batch success/failure report to this path"))
      .arg(flag_arg("report_failures_only", "Write only failed items to the batch report"))
      .arg(text_arg("manifest_path", "Write planned delete manifest to this path"))
      .arg(flag_arg("no_manifest", "Do not write a planned delete manifest")
               .conflicts_with("manifest_path"))
      .arg(count_arg("batch_concurrency",
                     "Maximum files/items running concurrently in this batch delete",
                     kConcurrencyMax))
      .arg(count_arg("list_concurrency",
                     "Maximum folder prefixes listed concurrently in recursive batch deletes",
                     kConcurrencyMax))
      .arg(text_arg("include", "Include pattern for bottom-up recursive deletes"))
      .arg(text_arg("exclude", "Exclude pattern for bottom-up recursive deletes"));
  add_list_echo_args(command);
  add_progress_args(command);
  add_record_group(command, "RmArgs");
  command.after_help(kRmExamples);
  return command;
}

platform::Expected<RmArgs, platform::cli::ParseError> rm_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  RmArgs args;
  args.target = read.target(TargetDepth::File);
  args.recursive = read.flag("recursive");
  args.recursive_delete_mode =
      read.required_closed("recursive_delete_mode", RecursiveDeleteMode::BottomUp);
  args.force = read.flag("force");
  args.include_uploads = read.flag("include_uploads");
  args.checkpoint_dir = read.text("checkpoint_dir");
  read_batch_report_fields(read, args);
  args.batch_concurrency = read.optional_unsigned("batch_concurrency", kConcurrencyMax);
  args.list_concurrency = read.optional_unsigned("list_concurrency", kConcurrencyMax);
  read_filter_fields(read, args);
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

CommandDef del_command() {
  CommandDef command("del");
  command.about("Delete an instance or space");
  command
      .arg(target_path_arg(
          "Resource to delete (kelmor://instance-id or kelmor://instance-id/space-id)",
          TargetDepth::Space))
      .arg(by_name_arg())
      .arg(instance_arg().help(
          "Instance ID to delete, or containing instance ID when --space is set"))
      .arg(space_arg().help("Space ID to delete under --instance"))
      .arg(flag_arg("force", "Confirm resource deletion"));
  add_record_group(command, "DeleteArgs");
  command.after_help(kDelExamples);
  return command;
}

platform::Expected<DeleteArgs, platform::cli::ParseError> del_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  DeleteArgs args;
  args.target = read.target(TargetDepth::Space);
  args.force = read.flag("force");
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
