#include "kelmor/src/cli/du_options.hpp"

#include <limits>

#include "kelmor/src/cli/cli_names.hpp"
#include "platform/cli/value_parsers.hpp"

namespace zib::kelmor::cli {
namespace {

constexpr std::uint64_t kMaxDepthMax = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kCountMax = std::numeric_limits<std::uint64_t>::max();

constexpr const char* kDuExamples =
    "Examples:\n"
    "  jov-kelmor-cli du kelmor://inst/space/\n"
    "  jov-kelmor-cli du kelmor://inst/space/docs/ --human-readable\n"
    "  jov-kelmor-cli du kelmor://inst/space/ --max-depth 2 --cost";

}  // namespace

CommandDef du_command() {
  CommandDef command("du");
  command.about("Calculate file size statistics for a folder");
  add_target_args(command, TargetDepth::Folder,
                  "Path to measure (kelmor://instance/space or kelmor://instance/space/folder/)");
  command.arg(human_readable_arg())
      // Read as a signed number: a negative depth is out of range, not a
      // stray sign.
      .arg(text_arg("max_depth", "Maximum directory depth")
               .value_parser(platform::cli::signed_integer_parser(0, kMaxDepthMax)))
      .arg(count_arg("top_k",
                     "Number of largest/oldest file samples to keep in --verbose diagnostics; 0 "
                     "disables samples")
               .default_value("10"))
      .arg(flag_arg("cost", "Include estimated monthly storage cost by storage class"))
      .arg(text_arg("storage_price", "Override storage price, e.g. STANDARD=0.12 (CNY/GB/month)")
               .value_name("CLASS=PRICE")
               .repeatable())
      .arg(text_arg("manifest_path",
                    "Write traversed-file manifest to this path. No manifest is written unless "
                    "this is set"))
      .arg(count_arg("list_concurrency",
                     "Maximum folder prefixes listed concurrently while measuring recursively"));
  add_list_echo_args(command);
  add_progress_args(command);
  add_record_group(command, "DuArgs");
  command.after_help(kDuExamples);
  return command;
}

platform::Expected<DuArgs, platform::cli::ParseError> du_args_from_matches(
    const platform::cli::Matches& matches) {
  FieldReader read(matches);
  DuArgs args;
  args.target = read.target(TargetDepth::Folder);
  args.human_readable = read.flag("human_readable");
  if (auto depth = read.optional_signed("max_depth", 0, kMaxDepthMax)) {
    args.max_depth = static_cast<std::uint32_t>(*depth);
  }
  args.top_k = read.required_unsigned("top_k", kCountMax);
  args.cost = read.flag("cost");
  args.storage_price = read.texts("storage_price");
  args.manifest_path = read.text("manifest_path");
  args.list_concurrency = read.optional_unsigned("list_concurrency", kCountMax);
  read_output_switches(read, args);
  return read.finish(std::move(args));
}

}  // namespace zib::kelmor::cli
