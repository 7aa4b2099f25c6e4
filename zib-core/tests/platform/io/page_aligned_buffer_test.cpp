#include "platform/io/page_aligned_buffer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zib::platform {
namespace {

bool on_page_boundary(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) == 0;
}

TEST(PageAlignedBuffer, StartsOnAPageBoundaryAndHoldsItsWholeSize) {
  // Sizes below, at and above the point where malloc turns to mapping
  // memory of its own.
  for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{65537},
                                 std::size_t{128 * 1024}, std::size_t{1 << 20}, std::size_t{(1 << 20) + 3}}) {
    PageAlignedBuffer buffer(size);
    EXPECT_TRUE(on_page_boundary(buffer.data())) << size;
    EXPECT_EQ(buffer.size(), size);
    std::memset(buffer.data(), 0x5a, size);  // the whole size is usable
    EXPECT_EQ(buffer.data()[size - 1], 0x5a);
  }
}

TEST(PageAlignedBuffer, RawBlocksAreAlignedFreeableAndRefuseImpossibleSizes) {
  void* block = allocate_page_aligned(1 << 20);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(on_page_boundary(block));
  std::free(block);
  void* empty = allocate_page_aligned(0);
  EXPECT_NE(empty, nullptr);
  std::free(empty);
  EXPECT_EQ(allocate_page_aligned(SIZE_MAX - 10), nullptr);
}

}  // namespace
}  // namespace zib::platform
