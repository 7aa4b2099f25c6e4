#include "kelmor/src/handler/model/zh_localize.hpp"

#include <array>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zh_help/zh_catalog.hpp"

namespace zib::kelmor::handler {
namespace {

using uni::zh_states;
using uni::ZhValueShape;
using uni::ZhWalkRule;

// The states of the walk.
enum State : uni::ZhWalkState {
  Pass,       // nothing here; objects apply the key rules
  Translate,  // a string is translated; containers act as Pass
  All,        // every string below, except under protected keys
  Routing,    // as All, with mode_resolution kept as well
  UsageOnly,  // only the usage prose keys
  Frozen,     // nothing below
};

// Nothing under these keys is translated.
constexpr std::array<std::string_view, 11> kProtectedKeys = {
    "id", "api", "uri", "code", "enum", "name", "path", "type", "method", "command", "examples",
};
// Keys whose string is prose and whose other values are prose throughout.
constexpr std::array<std::string_view, 4> kProseKeys = {"notes", "guidance", "recovery",
                                                        "shell_quoting_tips"};
// The keys of a skill's usage notes that are prose.
constexpr std::array<std::string_view, 3> kUsageProseKeys = {"exported_file_use", "default_mcp_call",
                                                             "source"};
constexpr std::array<std::string_view, 1> kDescription = {"description"};
constexpr std::array<std::string_view, 1> kModeResolution = {"mode_resolution"};
constexpr std::array<std::string_view, 1> kUsage = {"usage"};
constexpr std::array<std::string_view, 1> kScenarioRouting = {"scenario_routing"};
constexpr std::span<const std::string_view> kAnyKey = {};

constexpr uni::ZhStateSet kAny = uni::kAnyZhState;
constexpr uni::ZhStateSet kOutside = zh_states(Pass, Translate);

constexpr std::array<ZhWalkRule, 14> kMemberRules = {{
    {kAny, kDescription, ZhValueShape::String, Translate},
    {kAny, kProtectedKeys, ZhValueShape::Any, Frozen},
    {zh_states(All), kAnyKey, ZhValueShape::String, Translate},
    {zh_states(All), kAnyKey, ZhValueShape::Any, All},
    {zh_states(Routing), kModeResolution, ZhValueShape::Any, Frozen},
    {zh_states(Routing), kAnyKey, ZhValueShape::String, Translate},
    {zh_states(Routing), kAnyKey, ZhValueShape::Any, Routing},
    {zh_states(UsageOnly), kUsageProseKeys, ZhValueShape::String, Translate},
    {zh_states(UsageOnly), kAnyKey, ZhValueShape::Any, Frozen},
    {kOutside, kProseKeys, ZhValueShape::String, Translate},
    {kOutside, kProseKeys, ZhValueShape::Any, All},
    {kOutside, kUsage, ZhValueShape::Any, UsageOnly},
    {kOutside, kScenarioRouting, ZhValueShape::Any, Routing},
    {kOutside, kAnyKey, ZhValueShape::Any, Pass},
}};

// Strings of a prose list are translated, its containers stay prose; the
// elements of any other list start afresh.
constexpr std::array<ZhWalkRule, 2> kElementRules = {{
    {zh_states(All, Routing), kAnyKey, ZhValueShape::String, Translate},
    {zh_states(Pass, Translate, UsageOnly), kAnyKey, ZhValueShape::Any, Pass},
}};

}  // namespace

const uni::ZhWalkTable& kelmor_zh_walk_table() {
  // A describe parameter that the catalog has no row for carries its help
  // text from the parser, which the help dictionary translates; the drive
  // output's own texts win over the help pages'.
  static const std::vector<uni::ZhEntry> rows =
      uni::zh_catalog_rows(uni::kZhDriveOutput | uni::kZhHelpPages, uni::kZhDriveOutput);
  static const uni::ZhWalkTable table = {
      .start = Pass,
      .translating = zh_states(Translate),
      .frozen = zh_states(Frozen),
      .member_rules = kMemberRules,
      .element_rules = kElementRules,
      .kept_texts = {},
      .texts = rows,
  };
  return table;
}

void localize_kelmor_output(nlohmann::json& value) { uni::localize_json(value, kelmor_zh_walk_table()); }

}  // namespace zib::kelmor::handler
