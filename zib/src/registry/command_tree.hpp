#pragma once

// The command tree of the object-storage set, made from its command-line
// definitions on every call: one node per command and group, with its
// arguments, and the text functions that turn a command path into the form
// users see.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::jovzib::registry {

// One argument of a tree node.
struct CommandTreeArg {
  std::string name;  // the argument's identifier
  std::string description;
  std::optional<std::string> long_name;
  std::optional<char> short_name;
  bool required = false;
  bool positional = false;
  bool takes_value = false;
};

// A node of the command tree (groups and leaves alike).
struct CommandTreeEntry {
  std::string name;
  std::string command;  // the full command path, e.g. "jov-zib bucket head"
  std::string description;
  std::vector<CommandTreeArg> parameters;
  std::vector<CommandTreeEntry> subcommands;
  std::optional<std::string> layer;     // top-level nodes with a table row
  std::optional<std::string> category;  // top-level nodes with a table row
  bool supports_help = true;
  bool supports_describe = true;
  bool implemented = true;
};

nlohmann::json to_json(const CommandTreeArg& arg);
nlohmann::json to_json(const CommandTreeEntry& entry);

// The words of `text`, split at any Unicode white space, empty ones left out.
std::vector<std::string> command_path_words(std::string_view text);

// The words of `text` (split at any Unicode white space) joined by single
// blanks, with a second word "storgeclass" after "jov-zib" read as
// "storageclass".
std::string normalize_command_path(std::string_view text);

// Every node in pre-order (each node before its subcommands, and those
// before its next sibling).
std::vector<CommandTreeEntry> command_tree_entries();

// The first node, in pre-order, whose normalised command equals the
// normalised text.
std::optional<CommandTreeEntry> find_command_tree_entry(std::string_view command);

}  // namespace zib::jovzib::registry
