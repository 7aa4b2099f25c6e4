#pragma once

// The command tree of the object-storage set, made from its command-line
// definitions on every call: one node per command and group, with its
// arguments, and the text functions that turn a command path into the form
// users see.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/capabilities.hpp"

namespace zib::jovzib::registry {

// A node of the command tree (groups and leaves alike) and one of its
// arguments, as the capabilities records hold them; agent::to_json writes
// them.
using CommandTreeArg = agent::OptionInfo;
using CommandTreeEntry = agent::CommandNode;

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

// The JSON type of parameter `name` of `command` ("jov-zib du"), read from
// the parser's definition of the option (mcp/option_types); "string" for a
// name the command does not define.
std::string_view command_parameter_type(std::string_view command, std::string_view name);

}  // namespace zib::jovzib::registry
