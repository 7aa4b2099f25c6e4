/*
 * Replaces the set word by the displayed program name, in one label or throughout a JSON value.
 * The member's key decides which strings count as labels, so a string met elsewhere in the walk is
 * left alone.
 */
#include "kelmor/src/handler/output/display_command.hpp"

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {

namespace {

void rewrite_string(nlohmann::json& value) {
  if (value.is_string()) value = display_command(value.get_ref<const std::string&>());
}

void rewrite_strings_of_array(nlohmann::json& value) {
  if (!value.is_array()) return;
  for (auto& element : value) rewrite_string(element);
}

void rewrite_tool(nlohmann::json& value) {
  if (value.is_string() && value.get_ref<const std::string&>() == kKelmorSetWord) {
    value = std::string(kKelmorDisplayedName);
  }
}

void rewrite_members(nlohmann::json& object) {
  for (auto member = object.begin(); member != object.end(); ++member) {
    const std::string& key = member.key();
    if (key == "command") {
      rewrite_string(*member);
    } else if (key == "commands" || key == "lines") {
      rewrite_strings_of_array(*member);
    } else if (key == "tool") {
      rewrite_tool(*member);
    }
  }
}

}  // namespace

std::string display_command(std::string_view label) {
  if (label == kKelmorSetWord) return std::string(kKelmorDisplayedName);
  // The length test comes first so that the index after the set word is in range. The blank makes
  // it a whole word: "jov-kelmor ls" matches, "jov-kelmorx ls" does not.
  if (label.size() > kKelmorSetWord.size() && label.starts_with(kKelmorSetWord) &&
      label[kKelmorSetWord.size()] == ' ') {
    return std::string(kKelmorDisplayedName) + std::string(label.substr(kKelmorSetWord.size()));
  }
  return std::string(label);
}

void rewrite_command_names(nlohmann::json& value) {
  if (value.is_object()) {
    // An object's own labels are handled here because the recursion below sees values without
    // their keys.
    rewrite_members(value);
    for (auto& member : value) rewrite_command_names(member);
  } else if (value.is_array()) {
    for (auto& element : value) rewrite_command_names(element);
  }
}

}  // namespace zib::kelmor::handler
