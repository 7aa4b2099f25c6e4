#pragma once

// The object-storage set's top-level command table: one row per command
// and group, in the set's command order (15 high-level commands, 4 core
// groups, 29 bucket-configuration groups, 8 advanced groups, 7 utilities),
// and the root describe document made from it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::jovzib::registry {

enum class CommandLayer { HighLevel, LowLevel, Meta };

// "high_level", "low_level" or "meta".
std::string_view command_layer_name(CommandLayer layer);

struct CommandGroupRow {
  std::string_view name;         // the command or group word, e.g. "bucket"
  std::string_view category;     // high_level, core, bucket_config, advanced, utilities
  std::string_view description;  // one-line description
  CommandLayer layer;
};

// A row of the top-level command table, as the lookups hand it out.
struct CommandTreeGroup {
  std::string name;     // the group or command word, e.g. "bucket"
  std::string command;  // the full command, e.g. "jov-zib bucket"
  std::string category;
  std::string description;
  CommandLayer layer = CommandLayer::HighLevel;
  bool supports_help = true;
  bool supports_describe = true;
  bool implemented = true;
};

// The 63 rows in table order.
std::span<const CommandGroupRow> command_group_rows();

// The row whose name or full command equals `text` exactly ("storgeclass"
// and "jov-zib storgeclass" are read as the canonical name first).
std::optional<CommandTreeGroup> find_command_group(std::string_view text);

// The command prefix of the set's examples: JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX
// when it is set (an empty value included), else "jov-zib". Read anew on
// every call.
std::string zib_example_prefix();

// The root describe document of the set: the tool itself and one group
// object per table row.
nlohmann::json describe_root_command();

}  // namespace zib::jovzib::registry
