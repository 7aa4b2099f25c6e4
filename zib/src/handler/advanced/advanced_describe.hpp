#pragma once

// What the advanced groups print instead of sending: the describe document
// of one operation or of a whole group, the dry-run plan, and the command
// path of the describe fallback of an action whose operation
// cannot be built.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"
#include "agent/dryrun.hpp"
#include "zib/src/cli/low_level/advanced_tables.hpp"
#include "zib/src/handler/advanced/request_builder.hpp"

namespace zib::jovzib::advanced {

agent::CommandDescription describe_action(const AdvancedOperation& operation);

// Which texts a group document shows: the English ones, or the Chinese
// ones of the group's own table (a Chinese output then keeps them as they
// are instead of looking them up in the shared translation tables).
enum class GroupTexts { English, Chinese };

// The describe document of a group named without an action, with its
// description and action lines in the language of `texts`.
nlohmann::json describe_group(const AdvancedGroup& group, GroupTexts texts = GroupTexts::English);

agent::DryRunResult dry_run(const AdvancedOperation& operation);

// The path of the parsed action ("jov-zib ap get") when the registry knows
// it, else the group's `label`. The parse decides, so options placed before
// the command words change nothing.
std::string described_action_path(std::string_view label, std::string_view action);

}  // namespace zib::jovzib::advanced
