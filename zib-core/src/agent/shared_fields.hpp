#pragma once

// Record fields that the listing and batch commands of every set share:
// the include/exclude filters, the batch report and manifest fields, and
// the listing-echo and progress switches. A record takes such a group as a
// base, so its fields keep their plain names (`args.report_path`); each
// group comes with the reader of its fields and, for the switches, with
// their rows.

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/option_rows.hpp"
#include "platform/cli/record_fields.hpp"

namespace zib::agent {

// --include / --exclude: one pattern each.
struct FilterFields {
  std::optional<std::string> include;
  std::optional<std::string> exclude;

  friend bool operator==(const FilterFields&, const FilterFields&) = default;
};

// --report-path, --report-failures-only, --manifest-path, --no-manifest.
struct BatchReportFields {
  std::optional<std::string> report_path;
  bool report_failures_only = false;
  std::optional<std::string> manifest_path;
  bool no_manifest = false;

  friend bool operator==(const BatchReportFields&, const BatchReportFields&) = default;
};

// --list-echo / --no-list-echo and --progress / --no-progress.
struct OutputSwitchFields {
  bool list_echo = false;
  bool no_list_echo = false;
  bool progress = false;
  bool no_progress = false;

  friend bool operator==(const OutputSwitchFields&, const OutputSwitchFields&) = default;
};

// The readers, each in field order.
void read_filter_fields(platform::cli::FieldReader& read, FilterFields& fields);
void read_batch_report_fields(platform::cli::FieldReader& read, BatchReportFields& fields);
void read_list_echo_fields(platform::cli::FieldReader& read, OutputSwitchFields& fields);
void read_progress_fields(platform::cli::FieldReader& read, OutputSwitchFields& fields);
// Both pairs of switches: listing echo first.
void read_output_switches(platform::cli::FieldReader& read, OutputSwitchFields& fields);

// --list-echo / --no-list-echo, each excluding the other.
void append_list_echo_rows(std::vector<platform::cli::OptionRow>& rows);
// --progress / --no-progress, each excluding the other.
void append_progress_rows(std::vector<platform::cli::OptionRow>& rows);

}  // namespace zib::agent
