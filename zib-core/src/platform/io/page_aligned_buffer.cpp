/*
 * Finds a page boundary inside an ordinary malloc block with one page to spare.
 */
#include "platform/io/page_aligned_buffer.hpp"

#include <unistd.h>

#include <cstdint>
#include <new>

namespace zib::platform {

std::size_t page_size() {
  // Asked of the system once, on first use; 4096 stands in if the query fails.
  static const std::size_t kPageSize = [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : std::size_t{4096};
  }();
  return kPageSize;
}

PageAlignedBuffer::PageAlignedBuffer(std::size_t size) : size_(size) {
  const std::size_t page = page_size();
  // Keeps the sum below from wrapping to a tiny block.
  if (size > SIZE_MAX - page) throw std::bad_alloc();
  block_.reset(static_cast<char*>(std::malloc(size + page)));
  if (!block_) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(block_.get());
  // With 4096-byte pages, a block 16 bytes past a boundary is advanced by 4080. The outer
  // remainder makes the step 0, not a full page, for an aligned block, so `size` bytes always fit.
  data_ = block_.get() + ((page - start % page) % page);
}

}  // namespace zib::platform
