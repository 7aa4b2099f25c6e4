/*
 * Builds the target rows and reads them back under the same ids, path, bucket and key, so an id
 * changed on one side must change on the other.
 */
#include "zib/src/cli/shared_rows.hpp"

#include <utility>

namespace zib::jovzib::cli {

using platform::cli::OptionKind;

platform::cli::OptionRow target_path_row(std::string_view help) {
  // One space-separated list names both conflicting ids; the bucket and key rows carry no conflict
  // entry of their own.
  return {.id = "path", .kind = OptionKind::Positional, .help = help, .conflicts = "bucket key"};
}

platform::cli::OptionRow bucket_row() {
  return {.id = "bucket", .kind = OptionKind::Value,
          .help = "Bucket name (alternative to positional URI)"};
}

platform::cli::OptionRow key_row(std::string_view help) {
  return {.id = "key", .kind = OptionKind::Value, .help = help};
}

void read_target_fields(platform::cli::FieldReader& read, TargetFields& fields) {
  fields.path = read.text("path");
  fields.bucket = read.text("bucket");
  fields.key = read.text("key");
}

void define_option_set(platform::cli::CommandDef& command, std::span<const platform::cli::OptionRow> rows,
                       std::string record, std::string_view after_help) {
  // With no rows, the group named by record is not added either.
  if (!rows.empty()) platform::cli::add_option_rows(command, rows, std::move(record));
  if (!after_help.empty()) command.after_help(std::string(after_help));
}

}  // namespace zib::jovzib::cli
