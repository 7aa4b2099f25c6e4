/*
 * Checks how the text of one environment variable selects a ConfigBinaryKind, with Zib as the
 * answer for unset or unknown text. The variable belongs to the whole process, so each case
 * changes it through an EnvGuard and then calls the function with no arguments.
 */
#include "zib/src/handler/common/config_binary_kind.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"

namespace zib::jovzib::handler {
namespace {

struct KindCase {
  std::optional<std::string> value;  // nullopt: the variable is unset
  ConfigBinaryKind expected;
};

TEST(ConfigBinaryKind, MapsEveryKnownTextAndFallsBackToTheInternalSurface) {
  // The last row ends in a byte that is not valid UTF-8; it has to fall back like other unknown
  // text and not match on its readable start.
  const std::vector<KindCase> cases = {
      {std::nullopt, ConfigBinaryKind::Zib},
      {"zib", ConfigBinaryKind::Zib},
      {"jov-zib", ConfigBinaryKind::JovZib},
      {"jov_zib", ConfigBinaryKind::JovZib},
      {"jovzib", ConfigBinaryKind::JovZib},
      {"zibvector", ConfigBinaryKind::ZibVector},
      {"zibvectors", ConfigBinaryKind::ZibVector},
      {"zibtable", ConfigBinaryKind::ZibTable},
      {"zibtables", ConfigBinaryKind::ZibTable},
      {"kelmor", ConfigBinaryKind::Kelmor},
      // Exact and case-sensitive: anything else is the internal surface.
      {"JOV-ZIB", ConfigBinaryKind::Zib},
      {"Jov-Zib", ConfigBinaryKind::Zib},
      {" jov-zib", ConfigBinaryKind::Zib},
      {"", ConfigBinaryKind::Zib},
      {"drive", ConfigBinaryKind::Zib},
      {"jov-zib\xff", ConfigBinaryKind::Zib},
  };
  for (const auto& c : cases) {
    // The guard is a named local so that it outlives the call below; a temporary would be
    // destroyed at the end of its own statement.
    auto guard = c.value ? platform::env::EnvGuard::set(kConfigBinaryVariable, *c.value)
                         : platform::env::EnvGuard::unset(kConfigBinaryVariable);
    EXPECT_EQ(config_binary_kind(), c.expected) << (c.value ? *c.value : "<unset>");
  }
}

TEST(ConfigBinaryKind, ReadsTheVariableAfreshOnEveryCall) {
  auto guard = platform::env::EnvGuard::set(kConfigBinaryVariable, "jov-zib");
  EXPECT_EQ(config_binary_kind(), ConfigBinaryKind::JovZib);
  // The value changes between two calls in one process, so an answer cached by the first call
  // would fail here.
  platform::env::set(kConfigBinaryVariable, "kelmor");
  EXPECT_EQ(config_binary_kind(), ConfigBinaryKind::Kelmor);
}

}  // namespace
}  // namespace zib::jovzib::handler
