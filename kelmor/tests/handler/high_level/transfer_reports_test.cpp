// The one-row report of a single transfer and the manifest items of listed
// drive files.
#include <gtest/gtest.h>

#include "kelmor/src/handler/high_level/transfer_reports.hpp"
#include "kelmor/tests/handler/high_level/drive_test_support.hpp"

namespace zib::kelmor::handler {
namespace {

// Runs one report for each pair of status and filter, and checks whether a file appears and which
// status its row carries.
TEST(TransferReports, SingleRowByStatusAndFilter) {
  testkit::TempDir dir;
  struct Case {
    std::string status;
    bool failures_only;
    bool written;
    std::string row_status;
  };
  // With failures_only set, only the exact status "failed" writes a file: "succeeded" and "Failed"
  // do not. Without the filter, "aborted" is written as a failed row.
  for (const auto& c : std::vector<Case>{{"succeeded", false, true, "succeeded"},
                                         {"succeeded", true, false, ""},
                                         {"Failed", true, false, ""},
                                         {"failed", true, true, "failed"},
                                         {"aborted", false, true, "failed"},
                                         {"skipped", false, true, "skipped"}}) {
    // The "-f" suffix keeps the two "succeeded" cases apart. With a shared name, the file from the
    // first would make the second look written.
    const auto path = dir.path() / (c.status + (c.failures_only ? "-f" : "") + ".csv");
    auto written = write_single_transfer_report("./a.txt", std::string("kelmor://i/s/a.txt"),
                                                std::string("boom, \"quoted\""), "jov-kelmor cp", "upload", c.status,
                                                ReportFilePath{path.string(), false}, c.failures_only);
    ASSERT_TRUE(written.has_value()) << c.status;
    ASSERT_EQ(std::filesystem::exists(path), c.written) << c.status;
    if (!c.written) continue;
    const std::string text = testing::read_file(path);
    // The commas on both sides make this match a whole CSV field and not part of another one.
    EXPECT_NE(text.find("," + c.row_status + ","), std::string::npos) << text;
    // The error text is passed in for every case but may appear only in a failed row.
    EXPECT_EQ(text.find("boom") != std::string::npos, c.row_status == "failed") << text;
  }
  // With no report path there is nothing to write, and that counts as success.
  EXPECT_TRUE(write_single_transfer_report("a", std::nullopt, std::nullopt, "c", "upload", "failed", std::nullopt, false)
                  .has_value());
}

TEST(TransferReports, ManifestItemsOfListedEntries) {
  domain::FileInfo file;
  file.file_path = "dir/a.txt";
  // The manifest size is unsigned, so a negative size has to become 0. A plain conversion of -1
  // would give a huge number.
  file.size = -1;
  file.etag = "e1";
  auto items = file_listing_manifest_items({file}, "i", "s");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].operation, "list");
  EXPECT_EQ(items[0].source, "kelmor://i/s/dir/a.txt");
  EXPECT_EQ(items[0].size, 0u);
  EXPECT_EQ(items[0].etag, "e1");
  // No checksum was set on the listed file, so the item leaves it absent and does not invent a
  // value.
  EXPECT_FALSE(items[0].crc64.has_value());
  // Folders are appended to the same vector, so the file stays at index 0. The folder's trailing
  // slash is kept in its address.
  folder_listing_manifest_items(items, {domain::FolderInfo{"dir/sub/", 0}}, "i", "s");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].source, "kelmor://i/s/dir/sub/");
  // The same file yields the operation "find" here, so the manifest shows which command produced
  // the entry.
  EXPECT_EQ(find_manifest_items({file}, "i", "s")[0].operation, "find");
}

}  // namespace
}  // namespace zib::kelmor::handler
