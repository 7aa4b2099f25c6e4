#pragma once

// Argument rows that several object-storage commands declare alike: the
// target given as one positional URI or as --bucket with --key, and the
// switches of the listing echo and of the progress output; and the record
// field groups those rows fill.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/shared_fields.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/option_rows.hpp"
#include "platform/cli/record_fields.hpp"

namespace zib::jovzib::cli {

// PATH, the only positional, which cannot be used with --bucket or --key.
platform::cli::OptionRow target_path_row(std::string_view help);
// --bucket <BUCKET>, "Bucket name (alternative to positional URI)".
platform::cli::OptionRow bucket_row();
// --key <KEY> with the command's own help.
platform::cli::OptionRow key_row(std::string_view help);

// The switch rows and record fields that every set shares.
using agent::append_list_echo_rows;
using agent::append_progress_rows;
using agent::BatchReportFields;
using agent::FilterFields;
using agent::OutputSwitchFields;
using agent::read_batch_report_fields;
using agent::read_filter_fields;
using agent::read_list_echo_fields;
using agent::read_output_switches;
using agent::read_progress_fields;

// Adds an option set: its rows, the group named after its record, and the
// text shown after the help (its examples).
void define_option_set(platform::cli::CommandDef& command,
                       std::span<const platform::cli::OptionRow> rows, std::string record,
                       std::string_view after_help);

// The target fields: PATH, or --bucket with --key.
struct TargetFields {
  std::optional<std::string> path;
  std::optional<std::string> bucket;
  std::optional<std::string> key;

  friend bool operator==(const TargetFields&, const TargetFields&) = default;
};

void read_target_fields(platform::cli::FieldReader& read, TargetFields& fields);

}  // namespace zib::jovzib::cli
