#include "zibcli/src/handler/meta/zib_cli_zh.hpp"

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "zh_help/zh_catalog.hpp"

namespace zib::zibcli::handler {
namespace {

using uni::zh_states;
using uni::ZhValueShape;
using uni::ZhWalkRule;

constexpr std::array<std::string_view, 20> kFrozenKeys = {
    "id",      "api",        "uri",        "code",       "enum",        "mode",          "name",
    "path",    "type",       "group",      "layer",      "method",      "command",       "service",
    "examples", "risk_level", "uri_format", "wraps_apis", "api_actions", "low_level_apis"};

// The states of the walk.
enum State : uni::ZhWalkState {
  Neutral,     // nothing here is translated; the walk goes on below
  Translate,   // a string here is translated
  Routing,     // string values of object members are translated
  Properties,  // the members of a schema's `properties`: parameter names, not keys
  Frozen,      // nothing below is translated
};

constexpr std::array<std::string_view, 1> kProperties = {"properties"};
constexpr std::array<std::string_view, 1> kDescription = {"description"};
constexpr std::array<std::string_view, 2> kRoutingKeys = {"scenario_routing", "high_level_semantics"};
constexpr std::span<const std::string_view> kAnyKey = {};
constexpr uni::ZhStateSet kAny = uni::kAnyZhState;

// Members of `properties` are parameter names, whatever they are called;
// no rule matching keeps the state the walk is in.
constexpr std::array<ZhWalkRule, 6> kMemberRules = {{
    {zh_states(Properties), kAnyKey, ZhValueShape::Any, Neutral},
    {kAny, kFrozenKeys, ZhValueShape::Any, Frozen},
    {kAny, kProperties, ZhValueShape::Object, Properties},
    {kAny, kDescription, ZhValueShape::String, Translate},
    {kAny, kRoutingKeys, ZhValueShape::Any, Routing},
    {zh_states(Routing), kAnyKey, ZhValueShape::String, Translate},
}};

}  // namespace

std::span<const uni::ZhEntry> zib_cli_zh_rows() {
  // The catalog's parameter descriptions, the set's own description, the
  // command and group descriptions, the listing and delete semantics, the
  // global properties of every tool input schema, and the summaries of the
  // config and skill actions, with the set's own texts.
  static const std::vector<uni::ZhEntry> rows =
      uni::zh_catalog_rows(uni::kZhCompatibility, uni::kZhCompatibility);
  return rows;
}

const uni::ZhWalkTable& zib_cli_zh_walk_table() {
  static const uni::ZhWalkTable table = {
      .start = Neutral,
      .translating = zh_states(Translate),
      .frozen = zh_states(Frozen),
      .member_rules = kMemberRules,
      .element_rules = {},
      .kept_texts = {},
      .texts = zib_cli_zh_rows(),
  };
  return table;
}

std::optional<std::string_view> zib_cli_chinese_text(std::string_view english) {
  return uni::zh_table_text(zib_cli_zh_walk_table(), english);
}

void localize_zib_cli_output(nlohmann::json& value) { uni::localize_json(value, zib_cli_zh_walk_table()); }

}  // namespace zib::zibcli::handler
