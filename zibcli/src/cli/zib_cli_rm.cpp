/*
 * Defines and reads the options of this set's rm on top of the object-storage rows.
 * augment_zib_cli_rm_args gives the adapted rows to the parser, and zib_cli_rm_args_from_matches
 * later reads the matches by row id, so ids must agree on both sides.
 */
#include "zibcli/src/cli/zib_cli_rm.hpp"

#include <utility>
#include <vector>

#include "platform/cli/record_fields.hpp"
#include "zib/src/cli/shared_rows.hpp"
#include "zib/src/cli/transfer_options.hpp"

namespace zib::zibcli::cli {
namespace {

using platform::cli::OptionRow;

constexpr std::string_view kRmExamples =
    "Examples:\n"
    "  zib-cli rm zib://mybucket/file.txt --force --confirm zib://mybucket/file.txt\n"
    "  zib-cli rm zib://mybucket/prefix/ --recursive --force --confirm zib://mybucket/prefix/\n"
    "  zib-cli rm zib://mybucket/prefix/ --recursive --all-versions --force --confirm "
    "zib://mybucket/prefix/";

// The object-storage rows without the delete strategy, with this set's
// help of --all-versions.
std::vector<OptionRow> rm_rows() {
  std::vector<OptionRow> rows;
  for (const OptionRow& row : jovzib::cli::zib_rm_option_rows()) {
    // Skipping the row means the option is never defined here, and the reader below does not ask
    // for it.
    if (row.id == "recursive_delete_mode") continue;
    // Only the help changes; the option is still read as "all_versions".
    if (row.id == "all_versions") {
      rows.push_back(
          platform::cli::with_help(row, "Delete every object version and delete marker"));
    } else {
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace

void augment_zib_cli_rm_args(platform::cli::CommandDef& command) {
  jovzib::cli::define_option_set(command, rm_rows(), "RmArgs", kRmExamples);
}

platform::Expected<RmArgs, platform::cli::ParseError> zib_cli_rm_args_from_matches(
    const platform::cli::Matches& matches) {
  RmArgs args;
  platform::cli::FieldReader read(matches);
  jovzib::cli::read_target_fields(read, args);
  args.recursive = read.flag("recursive");
  args.force = read.flag("force");
  args.all_versions = read.flag("all_versions");
  args.include_uploads = read.flag("include_uploads");
  jovzib::cli::read_batch_options(read, args);
  jovzib::cli::read_filter_fields(read, args);
  jovzib::cli::read_output_switches(read, args);
  // Yields the record or a ParseError and moves the record away, so it comes after every read.
  return read.finish(std::move(args));
}

}  // namespace zib::zibcli::cli
