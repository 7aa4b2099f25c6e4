/*
 * Checks how a listed file becomes a manifest row, including values that count as unknown.
 */
#include "kelmor/src/handler/batch/manifest_rows.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/listed_file_fixture.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::listed;

TEST(ManifestRows, SizeEtagAndCrcOfTheListedFile) {
  ListedFile file = listed("a", -3);
  file.etag = "";
  file.crc64 = 0;
  // A negative size becomes 0; an empty etag and a zero checksum are left unset.
  EXPECT_EQ(new_listing_entry("find", "s", std::nullopt, file),
            (ManifestItem{"find", "s", {}, 0, {}, {}}));
  file.size = 9;
  file.etag = "e";
  file.crc64 = 7;
  EXPECT_EQ(new_listing_entry("ls", "s", "d", file), (ManifestItem{"ls", "s", "d", 9, "e", 7}));
}

}  // namespace
}  // namespace zib::kelmor::handler
