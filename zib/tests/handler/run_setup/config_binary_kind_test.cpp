/*
 * Pins how the optional surface text of a run context maps to a ConfigBinaryKind, with a row for
 * each accepted spelling and Zib for a missing value or an unknown text.
 */
#include "zib/src/handler/run_setup/config_binary_kind.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agent/run_context.hpp"

namespace zib::jovzib::handler {
namespace {

struct KindCase {
  std::optional<std::string> value;  // nullopt: no surface
  ConfigBinaryKind expected;
};

TEST(ConfigBinaryKind, MapsEveryKnownTextAndFallsBackToTheInternalSurface) {
  // The near misses of jov-zib, one with a leading space and one with an extra byte at the end,
  // show that text is neither trimmed nor matched by prefix.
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
    const agent::RunContext run{.surface = c.value};
    // Dereferencing an empty optional is undefined behaviour, so the row without a surface prints
    // a placeholder.
    EXPECT_EQ(config_binary_kind(run), c.expected) << (c.value ? *c.value : "<none>");
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
