#include "platform/text/quoted_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zib::platform {
namespace {

TEST(QuotedText, EscapesQuotesBackslashesAndControls) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"plain words", "\"plain words\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"tab\there", "\"tab\\there\""},
      {"two\nlines\r", "\"two\\nlines\\r\""},
      {std::string("nul\0end", 7), "\"nul\\u{0}end\""},
      {"esc\x1b[0m", "\"esc\\u{1b}[0m\""},
      {"del\x7f", "\"del\\u{7f}\""},
      {"\xe4\xb8\xad\xe6\x96\x87", "\"\xe4\xb8\xad\xe6\x96\x87\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quoted_text(text), quoted) << text;
}

TEST(QuotedText, ListsInBrackets) {
  EXPECT_EQ(quoted_text_list({}), "[]");
  EXPECT_EQ(quoted_text_list({"default"}), "[\"default\"]");
  EXPECT_EQ(quoted_text_list({"a", "b\"c"}), "[\"a\", \"b\\\"c\"]");
}

}  // namespace
}  // namespace zib::platform
