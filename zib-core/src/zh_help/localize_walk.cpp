/*
 * Translates strings inside a JSON value in place, steered by a small state machine held in the
 * table. The walk carries a state down from each container to its children, and next_state picks
 * the child's state from the member or element rules. The state decides whether a string is looked
 * up and whether a whole subtree is left alone. Keys guide the choice of state but are not
 * rewritten.
 */
#include "zh_help/localize_walk.hpp"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

namespace zib::uni {
namespace {

// The state must be below 32, the width of the set. With states 1 and 3 the set is 0b1010, and
// shifting it right by 3 leaves bit 1 set for state 3.
bool holds(ZhStateSet states, ZhWalkState state) { return (states >> state) & 1U; }

bool shape_fits(ZhValueShape shape, const nlohmann::json& value) {
  switch (shape) {
    case ZhValueShape::Any:
      return true;
    case ZhValueShape::String:
      return value.is_string();
    case ZhValueShape::Object:
      return value.is_object();
  }
  return false;
}

bool key_fits(std::span<const std::string_view> keys, std::string_view key) {
  return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end();
}

ZhWalkState next_state(std::span<const ZhWalkRule> rules, ZhWalkState state, std::string_view key,
                       bool keyed, const nlohmann::json& value) {
  // Rule order matters: a specific rule has to stand before a general one that would also match,
  // such as one with no keys.
  for (const ZhWalkRule& rule : rules) {
    if (!holds(rule.in, state) || !shape_fits(rule.shape, value)) continue;
    if (keyed && !key_fits(rule.keys, key)) continue;
    return rule.next;
  }
  return state;
}

void translate_string(nlohmann::json& value, const ZhWalkTable& table) {
  if (auto chinese = zh_table_text(table, value.get_ref<const std::string&>())) {
    value = std::string(*chinese);
  }
}

void walk(nlohmann::json& value, const ZhWalkTable& table, ZhWalkState state) {
  // Checked before the type, so a rule can shield a whole subtree by sending its root to a frozen
  // state.
  if (holds(table.frozen, state)) return;
  if (value.is_string()) {
    if (holds(table.translating, state)) translate_string(value, table);
  } else if (value.is_array()) {
    for (nlohmann::json& element : value) {
      walk(element, table, next_state(table.element_rules, state, {}, false, element));
    }
  } else if (value.is_object()) {
    for (auto member = value.begin(); member != value.end(); ++member) {
      walk(member.value(), table, next_state(table.member_rules, state, member.key(), true, member.value()));
    }
  }
}

}  // namespace

std::optional<std::string_view> zh_table_text(const ZhWalkTable& table, std::string_view english) {
  // Kept texts are checked first, so they win even when a row also holds the same English.
  if (std::find(table.kept_texts.begin(), table.kept_texts.end(), english) != table.kept_texts.end()) {
    return std::nullopt;
  }
  for (const ZhEntry& row : table.texts) {
    if (row.english == english) return row.chinese;
  }
  return std::nullopt;
}

void localize_json(nlohmann::json& value, const ZhWalkTable& table) { walk(value, table, table.start); }

}  // namespace zib::uni
