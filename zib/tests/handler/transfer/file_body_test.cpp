/*
 * Exercises bodies that stream one byte range of a local file. A factory is built from path,
 * offset and length, and calling it opens the file and yields a stream. A missing file therefore
 * fails at that call, while a file that is too short fails only once it is read. Both tests gather
 * the bytes through the same loop.
 */
#include "zib/src/handler/transfer/file_body.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler::transfer {
namespace {

// Everything a body hands out, asked for `step` bytes at a time.
platform::Expected<std::string, std::string> drain(platform::BodyStream& stream, std::size_t step) {
  std::string out;
  std::vector<char> buffer(step);
  for (;;) {
    auto got = stream.read(buffer.data(), buffer.size());
    if (!got) return platform::Unexpected(got.error());
    // A read of zero bytes marks the end of the range; an error returns at once and drops what was
    // gathered so far.
    if (*got == 0) return out;
    out.append(buffer.data(), *got);
  }
}

TEST(FileRangeBody, HandsOutExactlyItsRangeOnEveryAttemptAndRewind) {
  testkit::TempDir dir;
  const std::string content = "0123456789abcdefghij";
  testkit::write_file_text(dir.path() / "f", content);
  struct Case {
    std::uint64_t offset;
    std::uint64_t length;
    std::size_t step;
  };
  // Range 3+5 read by 2 arrives as 34, 56 and 7, while 20+0 starts right at the end of the file
  // and must give nothing without failing.
  for (const Case c : {Case{0, 20, 7}, Case{3, 5, 2}, Case{19, 1, 64}, Case{20, 0, 4}, Case{0, 20, 1}}) {
    const auto factory = file_range_body(dir.path() / "f", c.offset, c.length);
    const std::string expected = content.substr(c.offset, c.length);
    for (int attempt = 0; attempt < 2; ++attempt) {  // each attempt opens the file anew
      auto stream = factory();
      ASSERT_TRUE(stream);
      EXPECT_EQ(stream->size, c.length);
      auto first = drain(*stream, c.step);
      ASSERT_TRUE(first) << first.error();
      EXPECT_EQ(*first, expected) << c.offset << "+" << c.length;
      ASSERT_TRUE(stream->rewind());
      // A failed second read becomes a mismatch here, not an access to a missing value.
      EXPECT_EQ(drain(*stream, c.step).value_or("failed"), expected);
    }
  }
}

TEST(FileRangeBody, AFileShorterThanItsRangeOrMissingFails) {
  testkit::TempDir dir;
  testkit::write_file_text(dir.path() / "short", "abc");
  auto stream = file_range_body(dir.path() / "short", 1, 10)();
  ASSERT_TRUE(stream);
  auto read = drain(*stream, 4);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "local file ended early or could not be read");

  auto missing = file_range_body(dir.path() / "missing", 0, 1)();
  ASSERT_FALSE(missing);
  EXPECT_NE(agent::fmt_cli_error(missing.error()).find("missing"), std::string::npos);
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
