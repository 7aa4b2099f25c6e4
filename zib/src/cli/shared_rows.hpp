#pragma once

// Argument rows that several object-storage commands declare alike: the
// target given as one positional URI or as --bucket with --key, and the
// switches of the listing echo and of the progress output.

#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// --list-echo / --no-list-echo, each excluding the other.
void append_list_echo_rows(std::vector<platform::cli::OptionRow>& rows);
// --progress / --no-progress, each excluding the other.
void append_progress_rows(std::vector<platform::cli::OptionRow>& rows);

// Adds an option set: its rows, the group named after its record, and the
// text shown after the help (its examples).
void define_option_set(platform::cli::CommandDef& command,
                       std::span<const platform::cli::OptionRow> rows, std::string record,
                       std::string_view after_help);

// Readers of the fields these rows fill, for any record that has them.
template <typename Record>
void read_target_fields(platform::cli::FieldReader& read, Record& args) {
  args.path = read.text("path");
  args.bucket = read.text("bucket");
  args.key = read.text("key");
}

template <typename Record>
void read_list_echo_fields(platform::cli::FieldReader& read, Record& args) {
  args.list_echo = read.flag("list_echo");
  args.no_list_echo = read.flag("no_list_echo");
}

template <typename Record>
void read_progress_fields(platform::cli::FieldReader& read, Record& args) {
  args.progress = read.flag("progress");
  args.no_progress = read.flag("no_progress");
}

}  // namespace zib::jovzib::cli
