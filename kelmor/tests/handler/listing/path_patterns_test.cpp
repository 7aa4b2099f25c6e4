#include "kelmor/src/handler/listing/path_patterns.hpp"

#include <gtest/gtest.h>


namespace zib::kelmor::handler {
namespace {

TEST(Wildcard, Table) {
  // The drive's rule of the shared matcher: "?" is a literal byte.
  EXPECT_FALSE(wildcard_match("a?c", "abc"));
  EXPECT_TRUE(wildcard_match("a?c", "xa?cx"));
  EXPECT_TRUE(wildcard_match("*a", "*ba"));
  EXPECT_TRUE(wildcard_match("log", "a/catalog/x"));
  EXPECT_FALSE(passes_include_exclude("a.log", std::string("*.log"), std::string("a*")));
  EXPECT_TRUE(passes_include_exclude("b.log", std::string("*.log"), std::string("a*")));
  EXPECT_FALSE(passes_include_exclude("b.txt", std::string("*.log"), std::nullopt));
}

}  // namespace
}  // namespace zib::kelmor::handler
