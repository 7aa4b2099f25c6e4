#include "platform/crypto/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace zib::platform {
namespace {

TEST(RandomBytes, GivesTheRequestedCount) {
  for (const std::size_t count : {0u, 1u, 12u, 32u, 1000u, 70000u}) EXPECT_EQ(random_bytes(count).size(), count);
}

TEST(RandomBytes, DrawsFreshBytesEveryTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(random_bytes(16));
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(RandomBytes, UsesEveryByteValue) {
  // 64 KiB from a uniform source hit each of the 256 values about 256
  // times; a stuck or biased source would leave some out.
  const std::string bytes = random_bytes(65536);
  std::array<int, 256> counts{};
  for (const char c : bytes) ++counts[static_cast<unsigned char>(c)];
  for (int value = 0; value < 256; ++value) {
    EXPECT_GT(counts[value], 128) << value;
    EXPECT_LT(counts[value], 400) << value;
  }
}

}  // namespace
}  // namespace zib::platform
