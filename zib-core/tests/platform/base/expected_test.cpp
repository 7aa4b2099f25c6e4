/*
 * Checks that Expected holds either a value or an error, for plain, move-only and void values, and
 * that its truth value tells which one is there.
 */
#include "platform/base/expected.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zib::platform {
namespace {

Expected<int, std::string> parse_digit(char c) {
  if (c < '0' || c > '9') return Unexpected(std::string("not a digit: ") + c);
  return c - '0';
}

TEST(Expected, HoldsValueOrError) {
  auto good = parse_digit('7');
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 7);
  EXPECT_EQ(good.value_or(0), 7);

  auto bad = parse_digit('x');
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not a digit: x");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Expected, MovesOnlyTypes) {
  // A unique_ptr cannot be copied, so both the construction and value() on an rvalue have to move
  // it.
  Expected<std::unique_ptr<int>, std::string> held = std::make_unique<int>(3);
  auto taken = std::move(held).value();
  EXPECT_EQ(*taken, 3);
}

TEST(Expected, VoidSuccessAndFailure) {
  Expected<void, std::string> fine;
  EXPECT_TRUE(fine);
  Expected<void, std::string> failed = Unexpected(std::string("broken"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "broken");
}

// Without a default constructor, a successful Expected<void, NoDefault> compiles only if it
// creates no error object.
struct NoDefault {
  explicit NoDefault(int code) : code(code) {}
  int code;
};

TEST(Expected, VoidWithAnErrorThatHasNoDefault) {
  Expected<void, NoDefault> fine;
  EXPECT_TRUE(fine);
  Expected<void, NoDefault> failed = Unexpected(NoDefault(7));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, 7);
}

}  // namespace
}  // namespace zib::platform
