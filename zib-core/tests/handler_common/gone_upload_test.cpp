/*
 * Checks how an upload whose source may be gone is matched against the object already stored.
 * destination_holds_source compares sizes first and asks a callback for the source checksum only
 * when that can still decide the answer. file_crc64 is checked separately against the in-memory
 * checksum of the same bytes.
 */
#include "handler_common/gone_upload.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/checksum/crc64.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "testkit/temp_dir/file_helpers.hpp"

namespace zib::handler_common {
namespace {

// The result has two layers: the outer one says whether a decision was possible, the inner bool
// what it was. Recording whether the callback ran pins down that the source is not read
// needlessly.
TEST(GoneUploadDestination, HoldsTheSourceOnlyWithTheSameSizeAndAReportedEqualCrc) {
  struct Case {
    std::string name;
    std::optional<StoredObjectFacts> stored;
    bool holds;
    bool crc_asked;
  };
  const std::uint64_t crc = 0x995DC9BBDF1939FAull;  // of "123456789"
  // The source is 9 bytes long. A stored checksum of 0 counts as not reported, so equal size alone
  // never proves a match, and crc ^ 1 differs in a single bit.
  const std::vector<Case> cases = {
      {"absent", std::nullopt, false, false},
      {"other size", StoredObjectFacts{8, crc}, false, false},
      {"no crc reported", StoredObjectFacts{9, 0}, false, false},
      {"other crc", StoredObjectFacts{9, crc ^ 1}, false, true},
      {"same", StoredObjectFacts{9, crc}, true, true},
  };
  for (const Case& c : cases) {
    bool asked = false;
    auto held = destination_holds_source(c.stored, 9, [&]() -> platform::Expected<std::uint64_t, agent::CliError> {
      asked = true;
      return platform::crc64("123456789");
    });
    ASSERT_TRUE(held) << c.name;
    EXPECT_EQ(*held, c.holds) << c.name;
    EXPECT_EQ(asked, c.crc_asked) << c.name;
  }
  // A source that cannot be read fails the decision.
  auto failed = destination_holds_source(StoredObjectFacts{9, crc}, 9,
                                         []() -> platform::Expected<std::uint64_t, agent::CliError> {
                                           return platform::Unexpected(agent::CliError::io_errno(5, "read x"));
                                         });
  // Size and reported checksum let the decision reach the callback, whose error must come back as
  // an error and not as "does not hold".
  EXPECT_FALSE(failed);
}

TEST(GoneUploadDestination, FileCrcIsTheCrcOfItsBytes) {
  testkit::TempDir dir;
  const std::string large(3 << 20, 'q');  // more than one read
  for (const std::string& content : {std::string(), std::string("123456789"), large}) {
    testkit::write_file_text(dir.path() / "f", content);
    auto crc = file_crc64(dir.path() / "f");
    ASSERT_TRUE(crc) << content.size();
    EXPECT_EQ(*crc, platform::crc64(content)) << content.size();
  }
  // A missing file is an error, distinct from the empty file above, which has a valid checksum.
  EXPECT_FALSE(file_crc64(dir.path() / "missing"));
}

}  // namespace
}  // namespace zib::handler_common
