// Remote names are outside input: only plain relative paths may become
// local paths, and only below the destination folder.
#include <gtest/gtest.h>

#include "kelmor/src/handler/high_level/transfer_paths.hpp"

namespace zib::kelmor::handler {
namespace {

// Checks the predicate and the join together, so that a path the predicate rejects can never be
// turned into a local path by the join.
TEST(TransferPaths, RefusesEveryUnsafeRelativePath) {
  // The explicit length of 5 keeps the NUL and the c after it. Without it the string would end at
  // the NUL and become "a/b", which is an acceptable path.
  const std::string with_nul = std::string("a/b\0c", 5);
  for (const std::string& unsafe : {std::string(""), std::string("/etc/passwd"), std::string("../x"),
                                    std::string("a/../../x"), std::string("a//b"), std::string("./a"),
                                    std::string("a/."), std::string("a/"), std::string(".."), with_nul}) {
    EXPECT_FALSE(is_safe_relative_path(unsafe)) << unsafe;
    auto joined = join_remote_relative_path("/dest", unsafe);
    ASSERT_FALSE(joined.has_value()) << unsafe;
    EXPECT_EQ(joined.error().variant(), agent::CliErrorVariant::ValidationError);
  }
}

TEST(TransferPaths, JoinsSafePathsBelowTheRoot) {
  // Dots are refused only when "." or ".." is a whole component. Names such as "..hidden" and
  // "..." are ordinary and must pass.
  for (const std::string safe : {"a.txt", "a/b/c.txt", "..hidden", "a/...", "dir.with.dots/x"}) {
    auto joined = join_remote_relative_path("/dest/root", safe);
    ASSERT_TRUE(joined.has_value()) << safe;
    EXPECT_EQ(joined->string(), "/dest/root/" + std::string(safe));
  }
  // A relative root stays relative: the result is "out/x/y", not an absolute path.
  auto relative_root = join_remote_relative_path("out", "x/y");
  ASSERT_TRUE(relative_root.has_value());
  EXPECT_EQ(relative_root->string(), "out/x/y");
}

}  // namespace
}  // namespace zib::kelmor::handler
