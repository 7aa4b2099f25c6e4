#pragma once

// The records of a large batch plan kept in a few bytes each, read back in
// the order they were added. Every record has the same number of text
// fields (any bytes, or absent) and of numbers. A text is stored as the
// length it shares with the same field of the record before it and the
// bytes that follow, so the paths of one tree, which share long heads,
// cost a few bytes each; a number is a variable-length integer. The bytes
// live in blocks of about 1 MiB, so growing never copies the whole log.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zib::handler_common {

struct CompactRecord {
  std::vector<std::optional<std::string>> texts;
  std::vector<std::uint64_t> numbers;
};

class CompactRecordLog {
 public:
  CompactRecordLog(std::size_t text_fields, std::size_t number_fields);

  // Exactly as many texts and numbers as the log was made for.
  void append(std::span<const std::optional<std::string_view>> texts, std::span<const std::uint64_t> numbers);

  std::uint64_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The bytes the records take (block capacity included).
  std::uint64_t byte_size() const;

  // Reads the records from the first on; the log must not grow meanwhile.
  class Cursor {
   public:
    // The next record into `record` (its fields resized as needed); false
    // after the last.
    bool next(CompactRecord& record);

   private:
    friend class CompactRecordLog;
    explicit Cursor(const CompactRecordLog& log);
    const CompactRecordLog* log_;
    std::size_t block_ = 0;
    std::size_t offset_ = 0;
    std::vector<std::string> previous_;
  };
  Cursor cursor() const { return Cursor(*this); }

  // Frees the blocks that `cursor` (of this log) has read past, for a log
  // that is read once on its way out: their records cannot be read again,
  // and the log is dropped or left alone afterwards.
  void release_blocks_read_by(const Cursor& cursor);

 private:
  std::string& writable_block();

  std::size_t text_fields_;
  std::size_t number_fields_;
  std::vector<std::string> blocks_;
  std::vector<std::string> previous_;
  std::uint64_t count_ = 0;
};

}  // namespace zib::handler_common
