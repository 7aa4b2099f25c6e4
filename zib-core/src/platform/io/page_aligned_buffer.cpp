#include "platform/io/page_aligned_buffer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace zib::platform {

namespace {

std::size_t page_size() {
  static const std::size_t kPageSize = [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : std::size_t{4096};
  }();
  return kPageSize;
}

}  // namespace

void* allocate_page_aligned(std::size_t size) {
  const std::size_t page = page_size();
  const std::size_t rounded = (std::max<std::size_t>(size, 1) + page - 1) / page * page;
  if (rounded < size) return nullptr;  // the size does not fit once rounded up
  return std::aligned_alloc(page, rounded);
}

PageAlignedBuffer::PageAlignedBuffer(std::size_t size)
    : bytes_(static_cast<char*>(allocate_page_aligned(size))), size_(size) {
  if (!bytes_) throw std::bad_alloc();
}

void PageAlignedBuffer::Release::operator()(char* bytes) const { std::free(bytes); }

}  // namespace zib::platform
