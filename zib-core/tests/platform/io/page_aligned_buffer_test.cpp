#include "platform/io/page_aligned_buffer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace zib::platform {
namespace {

TEST(PageAlignedBuffer, StartsOnAPageBoundaryAndHoldsItsWholeSize) {
  EXPECT_EQ(page_size(), static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
  // Sizes below, at and above the point where malloc turns to mapping
  // memory of its own, twice each, so that a recycled block is seen too.
  for (int round = 0; round < 2; ++round) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                   std::size_t{65537}, std::size_t{128 * 1024}, std::size_t{1 << 20},
                                   std::size_t{(1 << 20) + 3}}) {
      PageAlignedBuffer buffer(size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % page_size(), 0u) << size;
      EXPECT_EQ(buffer.size(), size);
      if (size == 0) continue;
      std::memset(buffer.data(), 0x5a, size);  // the whole size is usable
      EXPECT_EQ(buffer.data()[size - 1], 0x5a);
    }
  }
}

TEST(PageAlignedBuffer, AnImpossibleSizeThrowsLikeNew) {
  EXPECT_THROW(PageAlignedBuffer(SIZE_MAX - 10), std::bad_alloc);
}

}  // namespace
}  // namespace zib::platform
