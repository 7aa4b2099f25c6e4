#pragma once

// The eight advanced groups (data-process, object-set, accelerator, mrap,
// ap, cap, dataset, control) as one table: each group's texts and its
// actions, one entry per action in the order of the command-line
// definitions, and the order in which the group's describe document lists
// them.

#include <string>
#include <string_view>
#include <vector>

#include "zib/src/cli/low_level/advanced_model.hpp"

namespace zib::jovzib::advanced {

struct AdvancedGroup {
  std::string_view name;     // "accelerator"
  std::string_view about;    // its help
  std::string_view listing;  // its line in the set's top-level command table
  // Its describe document's description, in English and in Chinese.
  std::string_view description;
  std::string_view description_zh;
  std::vector<AdvancedAction> actions;
  // The action words in the order the describe document lists them.
  std::vector<std::string_view> listed_order{};
};

// The eight groups in the set's order.
const std::vector<AdvancedGroup>& advanced_groups();
const AdvancedGroup* find_advanced_group(std::string_view name);

// The entry of `action` in `group` (the action's own word); nullptr when
// the group has no such action.
const AdvancedAction* find_advanced_action(const AdvancedGroup& group, std::string_view action);

// "jov-zib accelerator"
std::string advanced_group_label(const AdvancedGroup& group);

// "jov-zib accelerator create"
std::string advanced_command_label(const AdvancedGroup& group, const AdvancedAction& action);

// The group's actions in the order its describe document lists them.
std::vector<const AdvancedAction*> listed_actions(const AdvancedGroup& group);

}  // namespace zib::jovzib::advanced
