/*
 * Pins down that display_command and rewrite_command_names leave the sample labels and JSON values
 * here unchanged, including near misses such as "jov-kelmorx ls" and the empty label.
 */
#include "kelmor/src/handler/output/display_command.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {
namespace {

TEST(DisplayCommand, ShowsDriveLabelsAndLeavesOtherTextAlone) {
  struct Case {
    const char* label;
    const char* shown;
  };
  const Case cases[] = {
      {"jov-kelmor", "jov-kelmor"},
      {"jov-kelmor ls", "jov-kelmor ls"},
      {"jov-kelmor config show", "jov-kelmor config show"},
      {"jov-kelmor ", "jov-kelmor "},
      {"jov-kelmorx ls", "jov-kelmorx ls"},
      {"jov-kelmor-cli ls", "jov-kelmor-cli ls"},
      {"jov-zib cp", "jov-zib cp"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(display_command(c.label), c.shown) << c.label;
}

TEST(RewriteCommandNames, RewritesTheNamedFieldsAtEveryDepth) {
  auto value = nlohmann::json::parse(R"({
    "command": "jov-kelmor ls",
    "data": {
      "items": [
        {"command": "jov-kelmor cp", "commands": ["jov-kelmor", "other", 3]},
        {"tool": "jov-kelmor", "lines": ["jov-kelmor doctor", "plain line", null]}
      ],
      "tool": "jov-kelmor ls",
      "note": "jov-kelmor cp"
    }
  })");
  // The rewrite works in place, so the copy must be taken first.
  const auto before = value;
  rewrite_command_names(value);
  // The displayed name of this program equals the set word, so every drive
  // label keeps its text and non-label values stay exactly as they were.
  EXPECT_EQ(value, before);
}

TEST(RewriteCommandNames, LeavesValuesOfOtherShapesAlone) {
  // The last sample has the named keys with unexpected types: a number for command, a bare string
  // for commands, an object for lines. The rewrite must pass over such values without throwing,
  // and also accept a root that is null, a string or an array.
  for (const char* text : {R"(null)", R"("jov-kelmor")", R"([1, "jov-kelmor ls"])",
                           R"({"command": 5, "commands": "jov-kelmor", "lines": {"a": 1}})"}) {
    auto value = nlohmann::json::parse(text);
    const auto before = value;
    rewrite_command_names(value);
    EXPECT_EQ(value, before) << text;
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
