/*
 * Checks how an object key is turned into a path below a local folder, and which keys are refused.
 * A table of keys runs through join_under_local_root with an absolute root, followed by relative
 * roots and the containment test lexically_within.
 */
#include "zib/src/handler/local/local_paths.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

TEST(JoinUnderLocalRoot, KeepsEveryKeyInsideTheRoot) {
  const std::filesystem::path root = "/srv/out";
  struct Case {
    std::string relative;
    std::string expected;  // empty: refused
  };
  // Backslashes count as separators, so they cannot hide a "..". Keys such as "a/./b" and "a//b"
  // are refused although they would stay inside the root. The last key needs its explicit length
  // 3, or the string would end at the zero byte.
  const std::vector<Case> cases = {
      {"a/b.txt", "/srv/out/a/b.txt"},
      {"a\\b.txt", "/srv/out/a/b.txt"},
      {"dir/", "/srv/out/dir/"},
      {"", "/srv/out"},
      {"..", ""},
      {"../etc/passwd", ""},
      {"a/../../x", ""},
      {"a/./b", ""},
      {".", ""},
      {"/etc/passwd", ""},
      {"\\etc\\passwd", ""},
      {"a//b", ""},
      {"a\\..\\..\\x", ""},
      {std::string("a\0b", 3), ""},
  };
  for (const auto& c : cases) {
    const auto joined = join_under_local_root(root, c.relative);
    if (c.expected.empty()) {
      // An ASSERT, because error() is read next. A failure here also ends the remaining cases.
      ASSERT_FALSE(joined) << c.relative;
      EXPECT_EQ(joined.error().variant(), agent::CliErrorVariant::ValidationError);
      EXPECT_NE(joined.error().text()->find("refusing unsafe local path"), std::string::npos);
    } else {
      ASSERT_TRUE(joined) << c.relative;
      EXPECT_EQ(joined->string(), c.expected) << c.relative;
    }
  }
}

TEST(JoinUnderLocalRoot, RelativeRootsStayContained) {
  EXPECT_EQ(join_under_local_root("out", "x/y")->string(), "out/x/y");
  // The root is kept as written, with its "./", and gains no second slash.
  EXPECT_EQ(join_under_local_root("./out/", "x")->string(), "./out/x");
  EXPECT_FALSE(join_under_local_root("out", "../out2/x"));
  EXPECT_TRUE(lexically_within("/a/b", "/a/b/c"));
  // Containment goes by whole path components, so sharing the text "/a/b" is not enough.
  EXPECT_FALSE(lexically_within("/a/b", "/a/bc"));
}

}  // namespace
}  // namespace zib::jovzib::handler
