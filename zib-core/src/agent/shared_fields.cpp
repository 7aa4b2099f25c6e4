#include "agent/shared_fields.hpp"

namespace zib::agent {

void read_filter_fields(platform::cli::FieldReader& read, FilterFields& fields) {
  fields.include = read.text("include");
  fields.exclude = read.text("exclude");
}

void read_batch_report_fields(platform::cli::FieldReader& read, BatchReportFields& fields) {
  fields.report_path = read.text("report_path");
  fields.report_failures_only = read.flag("report_failures_only");
  fields.manifest_path = read.text("manifest_path");
  fields.no_manifest = read.flag("no_manifest");
}

void read_list_echo_fields(platform::cli::FieldReader& read, OutputSwitchFields& fields) {
  fields.list_echo = read.flag("list_echo");
  fields.no_list_echo = read.flag("no_list_echo");
}

void read_progress_fields(platform::cli::FieldReader& read, OutputSwitchFields& fields) {
  fields.progress = read.flag("progress");
  fields.no_progress = read.flag("no_progress");
}

void read_output_switches(platform::cli::FieldReader& read, OutputSwitchFields& fields) {
  read_list_echo_fields(read, fields);
  read_progress_fields(read, fields);
}

void append_list_echo_rows(std::vector<platform::cli::OptionRow>& rows) {
  rows.push_back({.id = "list_echo", .kind = platform::cli::OptionKind::Flag,
                  .help = "Enable listing-phase echo output even when stderr is not a TTY",
                  .conflicts = "no_list_echo"});
  rows.push_back({.id = "no_list_echo", .kind = platform::cli::OptionKind::Flag,
                  .help = "Disable listing-phase echo output", .conflicts = "list_echo"});
}

void append_progress_rows(std::vector<platform::cli::OptionRow>& rows) {
  rows.push_back({.id = "progress", .kind = platform::cli::OptionKind::Flag,
                  .help = "Enable execution progress output even when stderr is not a TTY",
                  .conflicts = "no_progress"});
  rows.push_back({.id = "no_progress", .kind = platform::cli::OptionKind::Flag,
                  .help = "Disable execution progress output", .conflicts = "progress"});
}

}  // namespace zib::agent
