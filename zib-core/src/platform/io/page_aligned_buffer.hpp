#pragma once

// Buffers that files are read into. The kernel copies a read out of the
// page cache several times slower on common processors when the
// destination sits a few bytes past a page boundary, and that is exactly
// where malloc puts large blocks (16 bytes in). A buffer that starts on a
// page boundary, filled from page-aligned file offsets, copies whole pages
// at equal offsets instead.

#include <cstddef>
#include <memory>

namespace zib::platform {

// A block of at least `size` bytes starting on a page boundary, to be
// released with std::free; nullptr when memory runs out.
void* allocate_page_aligned(std::size_t size);

class PageAlignedBuffer {
 public:
  // Throws std::bad_alloc when memory runs out, as new would.
  explicit PageAlignedBuffer(std::size_t size);

  char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Release {
    void operator()(char* bytes) const;
  };
  std::unique_ptr<char, Release> bytes_;
  std::size_t size_;
};

}  // namespace zib::platform
