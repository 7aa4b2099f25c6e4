/*
 * Walks a JSON value recursively and replaces prose strings in place with their Chinese text. The
 * only state is the mode handed down: member_mode picks it for an object's members from the key,
 * and array_element_mode picks it for array elements. A string is looked up only if it is reached
 * in Translate mode, and once a branch is Frozen all of it stays so.
 */
#include "kelmor/src/handler/meta/zh_localize.hpp"

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/meta/zh_translations.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr std::array<std::string_view, 11> kProtectedKeys = {
    "id", "api", "uri", "code", "enum", "name", "path", "type", "method", "command", "examples",
};

// Keys whose string is prose and whose other values are prose throughout.
constexpr std::array<std::string_view, 4> kProseKeys = {"notes", "guidance", "recovery",
                                                        "shell_quoting_tips"};

// The keys of a skill's usage notes that are prose.
constexpr std::array<std::string_view, 3> kUsageProseKeys = {"exported_file_use", "default_mcp_call",
                                                             "source"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::string_view candidate : keys) {
    if (candidate == key) return true;
  }
  return false;
}

// The value must be a string, since get_ref throws for other types; the walk checks this first.
// `text` refers into `value`, so it must not be used after the assignment.
void translate_string(nlohmann::json& value) {
  const std::string& text = value.get_ref<const std::string&>();
  if (std::optional<std::string_view> chinese = kelmor_zh_translation(text)) {
    value = std::string(*chinese);
  }
}

// String elements are translated only under the two broad modes. For "notes": ["a", {"code": "b"}]
// the array is in TranslateAll, so "a" is looked up, while the object stays in TranslateAll until
// the key "code" freezes "b".
ZhWalkMode array_element_mode(ZhWalkMode mode, const nlohmann::json& element) {
  const bool is_string = element.is_string();
  switch (mode) {
    case ZhWalkMode::TranslateAll:
      return is_string ? ZhWalkMode::Translate : ZhWalkMode::TranslateAll;
    case ZhWalkMode::TranslateRouting:
      return is_string ? ZhWalkMode::Translate : ZhWalkMode::TranslateRouting;
    case ZhWalkMode::Frozen:
      return ZhWalkMode::Frozen;
    case ZhWalkMode::Pass:
    case ZhWalkMode::Translate:
    case ZhWalkMode::UsageOnly:
      return ZhWalkMode::Pass;
  }
  return ZhWalkMode::Pass;
}

// The broad modes do not change a string by themselves, so a string that should be translated must
// be given Translate here.
ZhWalkMode string_or(const nlohmann::json& value, ZhWalkMode otherwise) {
  return value.is_string() ? ZhWalkMode::Translate : otherwise;
}

ZhWalkMode member_mode(ZhWalkMode mode, std::string_view key, const nlohmann::json& value) {
  // The order of these three tests matters. Frozen wins over everything, so a description below a
  // protected key stays unchanged. Elsewhere a string description is translated even in UsageOnly
  // mode; one that is not a string falls through to the key rules.
  if (mode == ZhWalkMode::Frozen) return ZhWalkMode::Frozen;
  if (key == "description" && value.is_string()) return ZhWalkMode::Translate;
  if (is_zh_protected_key(key)) return ZhWalkMode::Frozen;
  switch (mode) {
    case ZhWalkMode::TranslateAll:
      return string_or(value, ZhWalkMode::TranslateAll);
    case ZhWalkMode::TranslateRouting:
      if (key == "mode_resolution") return ZhWalkMode::Frozen;
      return string_or(value, ZhWalkMode::TranslateRouting);
    case ZhWalkMode::UsageOnly:
      // Under "usage", a string "source" is translated and "format" is frozen. A listed key whose
      // value is not a string is frozen as well.
      if (contains(kUsageProseKeys, key)) return string_or(value, ZhWalkMode::Frozen);
      return ZhWalkMode::Frozen;
    case ZhWalkMode::Pass:
    case ZhWalkMode::Translate:
      if (contains(kProseKeys, key)) return string_or(value, ZhWalkMode::TranslateAll);
      if (key == "usage") return ZhWalkMode::UsageOnly;
      if (key == "scenario_routing") return ZhWalkMode::TranslateRouting;
      return ZhWalkMode::Pass;
    case ZhWalkMode::Frozen:
      break;
  }
  return ZhWalkMode::Frozen;
}

}  // namespace

bool is_zh_protected_key(std::string_view key) { return contains(kProtectedKeys, key); }

// Because the walk starts in Pass, a bare string or an array of strings at the top is left as it
// is.
void localize_kelmor_output(nlohmann::json& value) { localize_kelmor_value(value, ZhWalkMode::Pass); }

void localize_kelmor_value(nlohmann::json& value, ZhWalkMode mode) {
  if (value.is_string()) {
    if (mode == ZhWalkMode::Translate) translate_string(value);
    return;
  }
  if (value.is_array()) {
    // Elements are taken by reference so that the change lands in the caller's document. Numbers,
    // booleans and null match none of the branches and stay unchanged.
    for (nlohmann::json& element : value) localize_kelmor_value(element, array_element_mode(mode, element));
    return;
  }
  if (value.is_object()) {
    // Only member values are replaced, never keys, so the iterator stays valid throughout the
    // loop.
    for (auto member = value.begin(); member != value.end(); ++member) {
      localize_kelmor_value(member.value(), member_mode(mode, member.key(), member.value()));
    }
  }
}

}  // namespace zib::kelmor::handler
