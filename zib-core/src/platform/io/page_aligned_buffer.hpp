#pragma once

// Buffers that files are read into. The kernel copies a read out of the
// page cache several times slower on common processors when the
// destination sits a few bytes past a page boundary, and that is exactly
// where malloc puts large blocks (16 bytes in). A buffer that starts on a
// page boundary, filled from page-aligned file offsets, copies whole pages
// at equal offsets instead.

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace zib::platform {

std::size_t page_size();

// A block from malloc, one page larger than asked for, so that the buffer
// can start on a page boundary inside it. Plain malloc (rather than
// aligned_alloc) keeps large blocks reusable: glibc maps a fresh block for
// every aligned request of that size, but recycles plain ones.
class PageAlignedBuffer {
 public:
  // Throws std::bad_alloc when memory runs out, as new would.
  explicit PageAlignedBuffer(std::size_t size);

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  struct Release {
    void operator()(char* block) const { std::free(block); }
  };
  std::unique_ptr<char, Release> block_;
  char* data_ = nullptr;
  std::size_t size_;
};

}  // namespace zib::platform
