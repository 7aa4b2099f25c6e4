#include "kelmor/src/handler/meta/delete_manifest.hpp"

#include <gtest/gtest.h>

namespace zib::kelmor::handler {
namespace {

// The shape of the transfer layer's manifest row.
struct ManifestRow {
  std::string operation;
  std::string source;
  std::optional<std::string> destination = "unset";
  std::uint64_t size = 7;
  std::optional<std::string> etag = "unset";
  std::optional<std::uint64_t> crc64 = 1;
};

TEST(DeleteManifestItemsTest, OneRowPerPlannedDeleteInOrder) {
  auto rows = delete_manifest_items<ManifestRow>(
      "photos", "family", {{true, "2024/"}, {false, "2024/a.jpg"}, {false, "/lead"}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].operation, "delete_folder");
  EXPECT_EQ(rows[0].source, "kelmor://photos/family/2024/");
  EXPECT_EQ(rows[1].operation, "delete_file");
  EXPECT_EQ(rows[1].source, "kelmor://photos/family/2024/a.jpg");
  EXPECT_EQ(rows[2].source, "kelmor://photos/family//lead");
  for (const ManifestRow& row : rows) {
    EXPECT_EQ(row.size, 0u);
    EXPECT_FALSE(row.destination);
    EXPECT_FALSE(row.etag);
    EXPECT_FALSE(row.crc64);
  }
  EXPECT_TRUE(delete_manifest_items<ManifestRow>("i", "s", {}).empty());
}

}  // namespace
}  // namespace zib::kelmor::handler
