/*
 * Collects fields as bytes in call order and hashes them at the end. The same calls in the same
 * order are needed to get the same name again, so a changed, added or reordered field gives
 * existing files new names.
 */
#include "handler_common/task_hash.hpp"

#include <cstdio>

#include "platform/encoding/siphash.hpp"

namespace zib::handler_common {

TaskHasher& TaskHasher::text(std::string_view value) {
  bytes_.append(value);
  // 0xFF never occurs in UTF-8, so it marks where a text ends: "ab", "c" and "a", "bc" give
  // different streams.
  bytes_.push_back(static_cast<char>(0xFF));
  return *this;
}

TaskHasher& TaskHasher::optional_text(const std::optional<std::string>& value) {
  // The marker keeps an absent text apart from a present but empty one.
  u64(value ? 1 : 0);
  if (value) text(*value);
  return *this;
}

TaskHasher& TaskHasher::flag(bool value) {
  bytes_.push_back(value ? '\1' : '\0');
  return *this;
}

TaskHasher& TaskHasher::u64(std::uint64_t value) {
  // Shifting fixes the byte order on every machine: 258 is stored as 2, 1 and six zeros.
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return *this;
}

TaskHasher& TaskHasher::u128(std::uint64_t high, std::uint64_t low) {
  u64(low);
  return u64(high);
}

std::uint64_t TaskHasher::finish() const { return platform::siphash13(0, 0, bytes_); }

std::string TaskHasher::hex() const { return hash_hex16(finish()); }

std::string hash_hex16(std::uint64_t hash) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

}  // namespace zib::handler_common
