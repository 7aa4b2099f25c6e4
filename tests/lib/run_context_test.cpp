#include "lib/set_run_context.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace zib::uni {
namespace {

using Variables = std::map<std::string, std::string, std::less<>>;

VariableLookup lookup_in(const Variables& variables) {
  return [&variables](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(RunContextFor, EachSetGetsItsSurfaceAndOnlyTheObjectStorageSetReadsTheForceSettings) {
  const Variables forced = {{"JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", "1"},
                            {"JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE", "1"},
                            {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "kelmor"}};
  struct Case {
    CommandSetKind set;
    std::optional<std::string> surface;
    bool forced;
  };
  const Case cases[] = {
      {CommandSetKind::ObjectStorage, "jov-zib", true},
      // The compatibility set forces both for its high-level commands
      // itself; the user's values do not reach its other commands.
      {CommandSetKind::Compatibility, "zib", false},
      {CommandSetKind::Drive, std::nullopt, false},
      {CommandSetKind::Umbrella, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const agent::RunContext run = run_context_for(c.set, lookup_in(forced));
    EXPECT_EQ(run.surface, c.surface) << set_word(c.set);
    EXPECT_EQ(run.force_hierarchical_listing, c.forced) << set_word(c.set);
    EXPECT_EQ(run.force_fns_delete, c.forced) << set_word(c.set);
  }
}

TEST(RunContextFor, AForceSettingIsOnOnlyForExactlyOne) {
  struct Case {
    std::optional<std::string> value;
    bool on;
  };
  const Case cases[] = {{"1", true},   {std::nullopt, false}, {"", false},  {"0", false},
                        {"true", false}, {"1 ", false},       {" 1", false}, {"yes", false}};
  for (const Case& c : cases) {
    Variables variables;
    if (c.value) {
      variables["JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING"] = *c.value;
      variables["JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE"] = *c.value;
    }
    const agent::RunContext run = run_context_for(CommandSetKind::ObjectStorage, lookup_in(variables));
    EXPECT_EQ(run.force_hierarchical_listing, c.on) << c.value.value_or("<unset>");
    EXPECT_EQ(run.force_fns_delete, c.on) << c.value.value_or("<unset>");
  }
}

}  // namespace
}  // namespace zib::uni
