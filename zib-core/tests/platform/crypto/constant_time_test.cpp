/*
 * Checks the answers of the constant-time comparison for equal, differing and unequally long
 * strings; how long a comparison takes is not measured.
 */
#include "platform/crypto/constant_time.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::platform {
namespace {

TEST(ConstantTimeEqual, ComparesContentAndLength) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  // The explicit length 3 keeps the zero byte and what follows it, so a comparison that stopped
  // there would wrongly match the last pair.
  const Case cases[] = {
      {"", "", true},
      {"token", "token", true},
      {std::string("a\0b", 3), std::string("a\0b", 3), true},
      {"token", "tokeN", false},
      {"token", "Token", false},
      {"token", "token2", false},  // a prefix is not equal
      {"", "x", false},
      {std::string("a\0b", 3), std::string("a\0c", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(constant_time_equal(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    // Swapped, so that the shorter string comes second as well.
    EXPECT_EQ(constant_time_equal(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace zib::platform
