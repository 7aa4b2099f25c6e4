#include "zib/src/handler/localize/localize.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "zh_help/zh_catalog.hpp"

namespace zib::jovzib::handler {
namespace {

using uni::zh_states;
using uni::ZhValueShape;
using uni::ZhWalkRule;

constexpr std::array<std::string_view, 8> kUntranslatable = {
    "",
    "If-Match",
    "If-None-Match",
    "zib://bucket/key",
    "zib://bucket/prefix",
    "zib://bucket/folder/",
    "zib://bucket or zib://bucket/key",
    "zib://bucket or zib://bucket/prefix"};

constexpr std::array<std::string_view, 14> kSkipKeys = {
    "id",   "api",    "uri",     "name",     "type",          "enum",          "code",
    "path", "method", "command", "examples", "endpoint_kind", "endpoint_rule", "mode_resolution"};

constexpr std::array<std::string_view, 10> kProseKeys = {
    "notes",           "guidance",         "recovery",          "description",
    "body_contract",   "scenario_routing", "default_mcp_call",  "exported_file_use",
    "consistency_guards", "shell_quoting_tips"};

// The states of the walk.
enum State : uni::ZhWalkState {
  Off,         // strings stay; the members decide for what lies below
  On,          // every string below is prose
  UnderUsage,  // as Off, inside a skill's usage notes
  Frozen,      // nothing below
};

constexpr std::array<std::string_view, 1> kEndpointRule = {"endpoint_rule"};
constexpr std::array<std::string_view, 1> kSource = {"source"};
constexpr std::array<std::string_view, 1> kUsage = {"usage"};
constexpr std::span<const std::string_view> kAnyKey = {};
constexpr uni::ZhStateSet kAny = uni::kAnyZhState;

// An endpoint rule is a code ("data"), except in an advanced group's
// document, where it maps each plane to a sentence. Once on, prose stays on.
constexpr std::array<ZhWalkRule, 7> kMemberRules = {{
    {kAny, kEndpointRule, ZhValueShape::Object, On},
    {kAny, kSkipKeys, ZhValueShape::Any, Frozen},
    {kAny, kProseKeys, ZhValueShape::Any, On},
    {zh_states(UnderUsage), kSource, ZhValueShape::Any, On},
    {zh_states(On), kAnyKey, ZhValueShape::Any, On},
    {kAny, kUsage, ZhValueShape::Any, UnderUsage},
    {kAny, kAnyKey, ZhValueShape::Any, Off},
}};

}  // namespace

const uni::ZhWalkTable& zib_zh_walk_table() {
  // The set's own output texts, the catalog's prose, the help pages' texts
  // and the low-level groups' texts.
  static const std::vector<uni::ZhEntry> rows =
      uni::zh_catalog_rows(uni::kZhObjectOutput | uni::kZhObjectCatalog | uni::kZhHelpPages |
                               uni::kZhObjectCoreGroups | uni::kZhObjectAdvancedGroups,
                           uni::kZhObjectOutput);
  static const uni::ZhWalkTable table = {
      .start = Off,
      .translating = zh_states(On),
      .frozen = zh_states(Frozen),
      .member_rules = kMemberRules,
      .element_rules = {},
      .kept_texts = kUntranslatable,
      .texts = rows,
  };
  return table;
}

bool is_untranslatable_text(std::string_view text) {
  const auto kept = zib_zh_walk_table().kept_texts;
  return std::find(kept.begin(), kept.end(), text) != kept.end();
}

std::optional<std::string_view> zib_chinese_text(std::string_view english) {
  return uni::zh_table_text(zib_zh_walk_table(), english);
}

void localize_zib_output(nlohmann::json& value) { uni::localize_json(value, zib_zh_walk_table()); }

}  // namespace zib::jovzib::handler
