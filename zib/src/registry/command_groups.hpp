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

// Whether `name` is exactly one of the set's 63 command names (the hidden
// alias of `storageclass` is not).
bool is_zib_command_name(std::string_view name);

// "storageclass" for "storgeclass" and "jov-zib storageclass" for
// "jov-zib storgeclass"; any other text unchanged.
std::string_view canonical_group_word(std::string_view text);

// The row whose name or full command equals `text` exactly ("storgeclass"
// and "jov-zib storgeclass" are read as the canonical name first).
std::optional<CommandTreeGroup> find_command_group(std::string_view text);

// True when `text` (old spelling read as the canonical one) is a row's
// name, category or full command.
bool is_known_group_or_category(std::string_view text);

// The skill folder of a command: zib-transfer, zib-bucket,
// zib-bucket-config, zib-control, zib-admin or zib-shared.
std::string skill_domain_for_command(std::string_view command);

// A command path as users type it under the example prefix `prefix` (the
// run's agent::ExamplePrefixes::object_storage, taken as it is, empty
// included): a leading "jov-zib ", "jov-zib-cli " or
// "jov-storage-uni-cli jov-zib " is replaced by the prefix and a blank; any
// other text is returned unchanged.
std::string public_zib_command(std::string_view command, std::string_view prefix);

// An example command line in public form under `prefix`, program words
// inside pipelines included.
std::string public_example_text(std::string_view example, std::string_view prefix);

// The root describe document of the set: the tool itself and one group
// object per table row.
nlohmann::json describe_root_command();

}  // namespace zib::jovzib::registry
