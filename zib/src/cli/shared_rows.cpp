#include "zib/src/cli/shared_rows.hpp"

#include <utility>

namespace zib::jovzib::cli {

using platform::cli::OptionKind;
using platform::cli::OptionRow;

OptionRow target_path_row(std::string_view help) {
  return {.id = "path", .kind = OptionKind::Positional, .help = help, .conflicts = "bucket key"};
}

OptionRow bucket_row() {
  return {.id = "bucket", .kind = OptionKind::Value,
          .help = "Bucket name (alternative to positional URI)"};
}

OptionRow key_row(std::string_view help) {
  return {.id = "key", .kind = OptionKind::Value, .help = help};
}

void append_list_echo_rows(std::vector<OptionRow>& rows) {
  rows.push_back({.id = "list_echo", .kind = OptionKind::Flag,
                  .help = "Enable listing-phase echo output even when stderr is not a TTY",
                  .conflicts = "no_list_echo"});
  rows.push_back({.id = "no_list_echo", .kind = OptionKind::Flag,
                  .help = "Disable listing-phase echo output", .conflicts = "list_echo"});
}

void append_progress_rows(std::vector<OptionRow>& rows) {
  rows.push_back({.id = "progress", .kind = OptionKind::Flag,
                  .help = "Enable execution progress output even when stderr is not a TTY",
                  .conflicts = "no_progress"});
  rows.push_back({.id = "no_progress", .kind = OptionKind::Flag,
                  .help = "Disable execution progress output", .conflicts = "progress"});
}

void define_option_set(platform::cli::CommandDef& command, std::span<const OptionRow> rows,
                       std::string record, std::string_view after_help) {
  if (!rows.empty()) platform::cli::add_option_rows(command, rows, std::move(record));
  if (!after_help.empty()) command.after_help(std::string(after_help));
}

}  // namespace zib::jovzib::cli
