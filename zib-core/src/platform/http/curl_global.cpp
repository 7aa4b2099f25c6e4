#include "platform/http/curl_global.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/http/curl_library.hpp"
#include "platform/io/page_aligned_buffer.hpp"

namespace zib::platform::http_detail {

namespace {

// Every block handed to libcurl sits inside a malloc block, right after
// this record of where that block starts and how much libcurl asked for.
// Plain malloc (rather than aligned_alloc) lets glibc recycle the large
// blocks that libcurl frees and asks for again with every request; it maps
// a fresh one for every aligned request of that size.
struct BlockRecord {
  void* malloc_block;
  std::size_t size;
};
constexpr std::size_t kRecordSpace = 16;  // keeps blocks 16-byte aligned, as malloc's are
static_assert(sizeof(BlockRecord) <= kRecordSpace);

BlockRecord& record_of(void* block) {
  return *reinterpret_cast<BlockRecord*>(static_cast<char*>(block) - kRecordSpace);
}

void* place_block(void* malloc_block, std::size_t size, std::size_t alignment) {
  const auto after_record = reinterpret_cast<std::uintptr_t>(malloc_block) + kRecordSpace;
  const std::uintptr_t start = (after_record + alignment - 1) / alignment * alignment;
  void* block = reinterpret_cast<void*>(start);
  record_of(block) = BlockRecord{malloc_block, size};
  return block;
}

}  // namespace

void* curl_allocate(std::size_t size) {
  const std::size_t alignment = size < kCurlPageAlignedFrom ? kRecordSpace : page_size();
  const std::size_t extra = alignment;  // room for the record, and to move the block to its alignment
  if (size > SIZE_MAX - extra) return nullptr;
  void* malloc_block = std::malloc(size + extra);
  return malloc_block == nullptr ? nullptr : place_block(malloc_block, size, alignment);
}

void* curl_allocate_zeroed(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* block = curl_allocate(count * size);
  if (block != nullptr) std::memset(block, 0, count * size);
  return block;
}

// A grown block is a new block: libcurl grows only its text and header
// buffers, never a transfer buffer, so the copy stays small.
void* curl_reallocate(void* block, std::size_t size) {
  if (block == nullptr) return curl_allocate(size);
  void* grown = curl_allocate(size);
  if (grown == nullptr) return nullptr;  // the old block stays valid, as with realloc
  std::memcpy(grown, block, std::min(record_of(block).size, size));
  curl_release(block);
  return grown;
}

char* curl_duplicate_text(const char* text) {
  const std::size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(curl_allocate(length));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

void curl_release(void* block) {
  if (block != nullptr) std::free(record_of(block).malloc_block);
}

namespace {

Expected<void, std::string> initialize_curl() {
  const Expected<CurlLibrary, std::string>& library = curl_library();
  if (!library) return Unexpected(library.error());
  library->global_init_mem(CURL_GLOBAL_DEFAULT, &curl_allocate, &curl_release, &curl_reallocate,
                           &curl_duplicate_text, &curl_allocate_zeroed);
  return {};
}

}  // namespace

const Expected<void, std::string>& ensure_curl_initialized() {
  static const Expected<void, std::string> initialized = initialize_curl();
  return initialized;
}

}  // namespace zib::platform::http_detail
