#pragma once

// The arguments that the drive file and listing commands share: the target,
// named either by one `kelmor://` URI or piece by piece, and the switches of
// the listing echo and of the progress output. Also the readers that take
// these, and the other plain fields of the same records, back out of the
// matches.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// How deep a command's target options reach below the instance and the
// space: `Space` has neither --folder nor --file, `Folder` adds --folder,
// `File` adds --folder and --file.
enum class TargetDepth { Space, Folder, File };

// The target as the user gave it. Nothing is checked here: the pieces are
// resolved, and their combinations judged, when the command runs. A piece
// that the command does not take stays empty.
struct DriveTargetArgs {
  std::optional<std::string> path;
  bool by_name = false;
  std::optional<std::string> instance;
  std::optional<std::string> space;
  std::optional<std::string> folder;
  std::optional<std::string> file;

  friend bool operator==(const DriveTargetArgs&, const DriveTargetArgs&) = default;
};

// An option with one text value, and a plain switch; long name and value
// name follow from the id (`manifest_path`: --manifest-path <MANIFEST_PATH>).
platform::cli::ArgDef text_arg(std::string id, std::string help);
platform::cli::ArgDef flag_arg(std::string id, std::string help);
// A text option whose value is a decimal count in [0, max].
platform::cli::ArgDef count_arg(std::string id, std::string help,
                                std::uint64_t max = UINT64_MAX);

// The single building blocks, with the shared texts; a command that words
// one of them differently sets its own help on the copy it adds.
// PATH conflicts with every target option that a command of `depth` has.
platform::cli::ArgDef target_path_arg(std::string help, TargetDepth depth);
platform::cli::ArgDef by_name_arg();
platform::cli::ArgDef instance_arg();
platform::cli::ArgDef space_arg();
platform::cli::ArgDef folder_arg();
platform::cli::ArgDef file_arg();

// -H, --human-readable: the size switch of `ls` and `du`.
platform::cli::ArgDef human_readable_arg();

// PATH, --by-name and the target options of `depth`, with the shared texts.
void add_target_args(platform::cli::CommandDef& command, TargetDepth depth,
                     std::string path_help);
// --list-echo / --no-list-echo, each conflicting with the other.
void add_list_echo_args(platform::cli::CommandDef& command);
// --progress / --no-progress, each conflicting with the other.
void add_progress_args(platform::cli::CommandDef& command);

// The argument group named after the record, holding every argument the
// command has so far in their order; it requires nothing and allows any
// combination. Call it once the arguments are added.
void add_record_group(platform::cli::CommandDef& command, std::string record_name);

// --- Reading the matches back ---------------------------------------------

// Takes the fields of one record out of the matches, in field order. Each
// read gives the field's value; the first failure is kept and later reads
// give neutral values, so a record is read top to bottom and checked once.
// Failures arise only from matches that the definitions did not produce: a
// flag or defaulted value that is missing ("the following required argument
// was not provided: {id}"), or a value the parser would not have let pass.
class FieldReader {
 public:
  explicit FieldReader(const platform::cli::Matches& matches) : matches_(matches) {}

  // The target fields of a command of `depth`; pieces it has not stay empty.
  DriveTargetArgs target(TargetDepth depth);
  std::optional<std::string> text(std::string_view id);
  std::vector<std::string> texts(std::string_view id);
  bool flag(std::string_view id);
  // A decimal integer within [min, max], as the parser checked it.
  std::optional<std::int64_t> optional_signed(std::string_view id, std::int64_t min,
                                              std::int64_t max);
  std::int64_t required_signed(std::string_view id, std::int64_t min, std::int64_t max);
  std::optional<std::uint64_t> optional_unsigned(std::string_view id, std::uint64_t max);
  std::uint64_t required_unsigned(std::string_view id, std::uint64_t max);

  // A value of a closed type (see value_types.hpp).
  template <typename T>
  std::optional<T> optional_closed(std::string_view id) {
    std::optional<std::string> name = text(id);
    if (!name) return std::nullopt;
    if (std::optional<T> value = value_from_name<T>(*name)) return value;
    fail(invalid_value_error(id, *name));
    return std::nullopt;
  }
  template <typename T>
  T required_closed(std::string_view id, T fallback) {
    if (!present(id)) return fallback;
    return optional_closed<T>(id).value_or(fallback);
  }

  // The record, or the first failure.
  template <typename Record>
  platform::Expected<Record, platform::cli::ParseError> finish(Record record) const {
    if (error_) return platform::Unexpected(*error_);
    return record;
  }

 private:
  // True when `id` has a value; otherwise records the missing-argument error.
  bool present(std::string_view id);
  void fail(platform::cli::ParseError error);
  std::optional<std::string> checked_integer(std::string_view id,
                                             const platform::cli::ValueParser& parser);

  const platform::cli::Matches& matches_;
  std::optional<platform::cli::ParseError> error_;
};

// Reads the listing echo and progress switches of a record that has them.
template <typename Record>
void read_output_switches(FieldReader& read, Record& record) {
  record.list_echo = read.flag("list_echo");
  record.no_list_echo = read.flag("no_list_echo");
  record.progress = read.flag("progress");
  record.no_progress = read.flag("no_progress");
}

}  // namespace zib::kelmor::cli
