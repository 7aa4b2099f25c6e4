/*
 * Sets up libcurl once per process and gives it this program's memory functions. Blocks below
 * kCurlPageAlignedFrom come from malloc, larger ones from the page-aligned allocator.
 */
#include "platform/http/detail/curl_global.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/io/page_aligned_buffer.hpp"

namespace zib::platform::http_detail {

void* curl_allocate(std::size_t size) {
  return size < kCurlPageAlignedFrom ? std::malloc(size) : allocate_page_aligned(size);
}

void* curl_allocate_zeroed(std::size_t count, std::size_t size) { return std::calloc(count, size); }

// A grown block need not stay aligned: libcurl grows only its text and
// header buffers, never a transfer buffer.
void* curl_reallocate(void* block, std::size_t size) { return std::realloc(block, size); }

char* curl_duplicate_text(const char* text) {
  const std::size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(length));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

// Frees the blocks of every allocator above, whichever one made them; allocate_page_aligned must
// therefore return memory that free() and realloc() accept.
void curl_release(void* block) { std::free(block); }

void ensure_curl_initialized() {
  static std::once_flag once;
  // Threads that arrive together wait here until the first has finished the set-up.
  std::call_once(once, [] {
    curl_global_init_mem(CURL_GLOBAL_DEFAULT, &curl_allocate, &curl_release, &curl_reallocate, &curl_duplicate_text,
                         &curl_allocate_zeroed);
  });
}

}  // namespace zib::platform::http_detail
