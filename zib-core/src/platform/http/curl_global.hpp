#pragma once

// libcurl's process-wide set-up, done once before the first handle is made.

#include <cstddef>
#include <string>

#include "platform/base/expected.hpp"

namespace zib::platform::http_detail {

// Loads libcurl and sets it up, once per process; the error says why
// libcurl cannot be used.
const Expected<void, std::string>& ensure_curl_initialized();

// The allocation functions handed to libcurl. Its large transfer buffers
// (the upload and receive buffers of a handle, kCurlPageAlignedFrom bytes
// and more) start on a page boundary, so that request bodies are read from
// files straight into them at full speed (platform/io/page_aligned_buffer.hpp
// tells why). Smaller blocks come from malloc.
inline constexpr std::size_t kCurlPageAlignedFrom = 64 * 1024;
void* curl_allocate(std::size_t size);
void* curl_allocate_zeroed(std::size_t count, std::size_t size);
void* curl_reallocate(void* block, std::size_t size);
char* curl_duplicate_text(const char* text);
void curl_release(void* block);

}  // namespace zib::platform::http_detail
