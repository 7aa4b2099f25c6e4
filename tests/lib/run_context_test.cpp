/*
 * Checks how the context of a run is put together in two steps: start_context_for settles what
 * depends on the set the program was started as, and run_context_for then adds the settings of the
 * set that runs. Both read variables through a lookup function, so the tests hand them a map and
 * leave the process environment alone. The cases cover which set honours the force settings, which
 * values switch them on, and which fields of a start context survive the second step.
 */
#include "lib/set_run_context.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace zib::uni {
namespace {

using Variables = std::map<std::string, std::string, std::less<>>;

// The returned function holds a reference to the map, so the map must outlive each call of it. A
// temporary, as in lookup_in({}), lasts until the end of the full expression, long enough for the
// call it is passed to. The map's transparent comparison lets find take the string_view without
// building a string.
VariableLookup lookup_in(const Variables& variables) {
  return [&variables](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(RunContextFor, EachSetIsNamedAndOnlyTheObjectStorageSetReadsTheForceSettings) {
  // The variables are the same for each set, so a difference in the results can come from the set
  // alone.
  const Variables forced = {{"JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", "1"},
                            {"JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE", "1"},
                            {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "kelmor"}};
  struct Case {
    CommandSetKind set;
    bool forced;
  };
  const Case cases[] = {
      {CommandSetKind::ObjectStorage, true},
      // The compatibility set forces both for its high-level commands
      // itself; the user's values do not reach its other commands.
      {CommandSetKind::Compatibility, false},
      {CommandSetKind::Drive, false},
      {CommandSetKind::Umbrella, false},
  };
  for (const Case& c : cases) {
    const agent::RunContext run = run_context_for(c.set, {}, lookup_in(forced));
    EXPECT_EQ(run.set, c.set) << set_word(c.set);
    EXPECT_EQ(run.force_hierarchical_listing, c.forced) << set_word(c.set);
    EXPECT_EQ(run.force_fns_delete, c.forced) << set_word(c.set);
  }
}

TEST(RunContextFor, AForceSettingIsOnOnlyForExactlyOne) {
  struct Case {
    std::optional<std::string> value;
    bool on;
  };
  // The values are compared exactly: "1 " and " 1" show that spaces are not trimmed, and "true"
  // and "yes" that other words for yes do not count.
  const Case cases[] = {{"1", true},   {std::nullopt, false}, {"", false},  {"0", false},
                        {"true", false}, {"1 ", false},       {" 1", false}, {"yes", false}};
  for (const Case& c : cases) {
    Variables variables;
    // A case without a value leaves the variables out of the map, which differs from setting them
    // to the empty string; both have to mean off.
    if (c.value) {
      variables["JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING"] = *c.value;
      variables["JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE"] = *c.value;
    }
    const agent::RunContext run = run_context_for(CommandSetKind::ObjectStorage, {}, lookup_in(variables));
    EXPECT_EQ(run.force_hierarchical_listing, c.on) << c.value.value_or("<unset>");
    EXPECT_EQ(run.force_fns_delete, c.on) << c.value.value_or("<unset>");
  }
}

TEST(StartContextFor, TheStartedSetNamesTheUserAgentAndTheEnvironmentHandsTheRequestId) {
  struct Case {
    CommandSetKind started_as;
    std::string agent;
  };
  const Case cases[] = {{CommandSetKind::Umbrella, "jov-storage-uni-cli"},
                        {CommandSetKind::ObjectStorage, "jov-zib-cli"},
                        {CommandSetKind::Compatibility, "zib-cli"},
                        {CommandSetKind::Drive, "jov-kelmor-cli"}};
  // The example prefixes follow the set started as, whatever the variables say.
  const Variables inherited = {{"ZIB_LAST_REQUEST_ID", "REQ-7"},
                               {"JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX", "inherited"}};
  for (const Case& c : cases) {
    const agent::RunContext start = start_context_for(c.started_as, lookup_in(inherited));
    EXPECT_EQ(start.user_agent_name, c.agent) << c.agent;
    // The expected prefix is computed from the set, so the "inherited" value in the map would show
    // up here as a mismatch.
    EXPECT_EQ(start.example_prefixes.drive, example_prefixes_for(c.started_as).drive) << c.agent;
    EXPECT_EQ(start.last_request_id, "REQ-7") << c.agent;
    // With an empty map there is no request id at all, rather than an empty one.
    EXPECT_FALSE(start_context_for(c.started_as, lookup_in({})).last_request_id) << c.agent;
  }
}

TEST(RunContextFor, KeepsWhatTheStartSettledAndReplacesTheSetsOwnSettings) {
  agent::RunContext start;
  start.user_agent_name = "zib-cli";
  start.last_request_id = "REQ-7";
  // The set and the force flag are given values that the drive run must not keep. A
  // run_context_for that merely copied the start context would fail the last two checks, while the
  // name, prefix and request id have to come through unchanged.
  start.set = CommandSetKind::ObjectStorage;
  start.force_fns_delete = true;
  start.example_prefixes.drive = "kp";
  const agent::RunContext run = run_context_for(CommandSetKind::Drive, start, lookup_in({}));
  EXPECT_EQ(run.user_agent_name, "zib-cli");
  EXPECT_EQ(run.example_prefixes.drive, "kp");
  EXPECT_EQ(run.last_request_id, "REQ-7");
  EXPECT_EQ(run.set, CommandSetKind::Drive);
  EXPECT_FALSE(run.force_fns_delete);
}

}  // namespace
}  // namespace zib::uni
