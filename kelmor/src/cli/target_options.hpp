#pragma once

// The arguments that the drive file and listing commands share: the target,
// named either by one `kelmor://` URI or segment by segment, and the
// switches of the listing echo and of the progress output. Also the readers that take
// these, and the other plain fields of the same records, back out of the
// matches.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/shared_fields.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "platform/cli/record_fields.hpp"

namespace zib::kelmor::cli {

// How deep a command's target options reach below the instance and the
// space: `Space` has neither --folder nor --file, `Folder` adds --folder,
// `File` adds --folder and --file.
enum class TargetDepth { Space, Folder, File };

// The target as the user gave it. Nothing is checked here: the segments are
// resolved, and their combinations judged, when the command runs. A segment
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

using platform::cli::add_record_group;
using platform::cli::count_arg;
using platform::cli::flag_arg;
using platform::cli::text_arg;

// The single building blocks, with the shared texts; a command that words
// one of them differently sets its own help on the copy it adds.
// PATH conflicts with every target option that a command of `depth` has.
platform::cli::ArgDef target_path_arg(std::string help, TargetDepth depth);
platform::cli::ArgDef by_name_arg();
platform::cli::ArgDef instance_arg();
platform::cli::ArgDef space_arg();
platform::cli::ArgDef folder_arg();

// -H, --human-readable: the size switch of `ls` and `du`.
platform::cli::ArgDef human_readable_arg();

// PATH, --by-name and the target options of `depth`, with the shared texts.
void add_target_args(platform::cli::CommandDef& command, TargetDepth depth,
                     std::string path_help);
// --list-echo / --no-list-echo, each conflicting with the other.
void add_list_echo_args(platform::cli::CommandDef& command);
// --progress / --no-progress, each conflicting with the other.
void add_progress_args(platform::cli::CommandDef& command);

// --- Reading the matches back ---------------------------------------------

// The shared record reader (platform/cli/record_fields.hpp) with the drive
// target added.
class FieldReader : public platform::cli::FieldReader {
 public:
  using platform::cli::FieldReader::FieldReader;

  // The target fields of a command of `depth`; segments it has not stay empty.
  DriveTargetArgs target(TargetDepth depth);
};

// The readers of the shared record fields.
using agent::read_batch_report_fields;
using agent::read_filter_fields;
using agent::read_output_switches;

}  // namespace zib::kelmor::cli
