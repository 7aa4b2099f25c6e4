#pragma once

// The request tables of the eight advanced groups (data-process, object-set,
// accelerator, mrap, ap, cap, dataset, control): one row per action, in
// the order of the command-line definitions, and each group's action list
// in the order its describe document prints.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/registry/advanced_model.hpp"

namespace zib::jovzib::advanced {

// One (name, description) pair of a group's action list.
struct AdvancedActionText {
  std::string_view name;
  std::string_view description;
  std::string_view description_zh;
};

struct AdvancedGroup {
  std::string_view name;         // "accelerator"
  std::string_view label;        // "jov-zib accelerator"
  std::string_view description;  // "Accelerator control-plane APIs"
  std::string_view description_zh;
  const std::vector<AdvancedAction>& (*specs)();
  const std::vector<AdvancedActionText>& (*actions)();
};

// The eight groups in the set's order.
std::span<const AdvancedGroup> advanced_groups();
const AdvancedGroup* find_advanced_group(std::string_view name);

// The row of `action` in `group` (the action's own word); nullptr when the
// group has no such action.
const AdvancedAction* find_advanced_action(const AdvancedGroup& group, std::string_view action);

const std::vector<AdvancedAction>& data_process_rows();
const std::vector<AdvancedAction>& object_set_rows();
const std::vector<AdvancedAction>& accelerator_rows();
const std::vector<AdvancedAction>& mrap_rows();
const std::vector<AdvancedAction>& ap_rows();
const std::vector<AdvancedAction>& cap_rows();
const std::vector<AdvancedAction>& dataset_rows();
const std::vector<AdvancedAction>& control_rows();

const std::vector<AdvancedActionText>& data_process_actions();
const std::vector<AdvancedActionText>& object_set_actions();
const std::vector<AdvancedActionText>& accelerator_actions();
const std::vector<AdvancedActionText>& mrap_actions();
const std::vector<AdvancedActionText>& ap_actions();
const std::vector<AdvancedActionText>& cap_actions();
const std::vector<AdvancedActionText>& dataset_actions();
const std::vector<AdvancedActionText>& control_actions();

}  // namespace zib::jovzib::advanced
