#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/http/curl_global.hpp"

namespace zib::platform::http_detail {
namespace {

bool starts_a_page(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) == 0;
}

TEST(CurlAllocation, TransferBuffersStartOnAPageAndEveryBlockIsUsable) {
  // The sizes libcurl asks for: small texts, its default 16 KiB buffer, and
  // the 512 KiB receive and 1 MiB upload buffers (one byte more for the
  // receive buffer's terminator).
  for (const std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{16 * 1024 + 1},
                                 kCurlPageAlignedFrom, std::size_t{(512 << 10) + 1}, std::size_t{1 << 20}}) {
    void* block = curl_allocate(size);
    ASSERT_NE(block, nullptr) << size;
    if (size >= kCurlPageAlignedFrom) {
      EXPECT_TRUE(starts_a_page(block)) << size;
    }
    std::memset(block, 0x33, size);
    block = curl_reallocate(block, size * 2);  // libcurl may grow any block it owns
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0x33) << size;
    curl_release(block);
  }
}

TEST(CurlAllocation, ReallocationKeepsTheBytesBothWays) {
  void* block = curl_reallocate(nullptr, 10);  // like malloc
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "0123456789", 10);
  block = curl_reallocate(block, 200 * 1024);  // grows past the page-aligned size
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "0123456789", 10), 0);
  block = curl_reallocate(block, 4);  // shrinks
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "0123", 4), 0);
  curl_release(block);
  curl_release(nullptr);  // like free
}

TEST(CurlAllocation, ZeroedBlocksAndTextCopies) {
  auto* zeroed = static_cast<unsigned char*>(curl_allocate_zeroed(1000, 3));
  ASSERT_NE(zeroed, nullptr);
  for (std::size_t i = 0; i < 3000; ++i) ASSERT_EQ(zeroed[i], 0) << i;
  curl_release(zeroed);
  EXPECT_EQ(curl_allocate_zeroed(SIZE_MAX / 2, 3), nullptr);  // the product overflows

  char* copy = curl_duplicate_text("Host: example");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Host: example");
  curl_release(copy);
  char* empty = curl_duplicate_text("");
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  curl_release(empty);
}

}  // namespace
}  // namespace zib::platform::http_detail
