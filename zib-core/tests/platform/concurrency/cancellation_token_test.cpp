#include "platform/concurrency/cancellation_token.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace zib::platform {
namespace {

TEST(CancellationToken, CopiesShareOneFlag) {
  CancellationToken token;
  const CancellationToken copy = token;
  CancellationToken moved_from;
  CancellationToken moved = std::move(moved_from);
  CancellationToken independent;
  EXPECT_FALSE(copy.is_cancelled());

  std::thread([copy] { copy.cancel(); }).join();
  EXPECT_TRUE(token.is_cancelled());
  EXPECT_TRUE(copy.is_cancelled());
  EXPECT_FALSE(independent.is_cancelled());

  // A moved-from token still works and still shares with the new one.
  moved_from.cancel();
  EXPECT_TRUE(moved.is_cancelled());
}

}  // namespace
}  // namespace zib::platform
