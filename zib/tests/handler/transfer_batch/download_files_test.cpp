#include "zib/src/handler/transfer_batch/download_files.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

namespace fs = std::filesystem;
using handler_common::OverwriteStrategy;
using handler_common::RangePart;

TEST(DownloadFiles, NamesFollowEtagSizeAndDestination) {
  const fs::path destination = "/tmp/out/photo.jpg";
  const auto base = download_temp_path(destination, "\"e1\"", 10);
  EXPECT_EQ(base.parent_path(), "/tmp/out");
  EXPECT_EQ(base.filename().string().rfind("photo.jpg.zib-range-", 0), 0u);
  EXPECT_EQ(base.filename().string().size(), std::string("photo.jpg.zib-range-").size() + 16);
  EXPECT_EQ(base, download_temp_path(destination, "\"e1\"", 10));
  EXPECT_NE(base, download_temp_path(destination, "\"e2\"", 10));
  EXPECT_NE(base, download_temp_path(destination, "\"e1\"", 11));
  EXPECT_NE(base, download_temp_path("/tmp/out/other.jpg", "\"e1\"", 10));
  EXPECT_EQ(download_temp_path("/", "e", 1).filename().string().rfind("download.zib-range-", 0), 0u);
  EXPECT_EQ(ranged_download_part_path(base, 3), fs::path("/tmp/out") /
                                                    (base.filename().string() + ".range-3"));
}

TEST(DownloadFiles, JoinAndRemoveParts) {
  testkit::TempDir dir;
  const auto base = download_temp_path(dir / "f.bin", "e", 6);
  const std::vector<RangePart> ranges{{1, 0, 3}, {2, 3, 3}, {3, 6, 0}};
  testkit::write_file_text(ranged_download_part_path(base, 1), "abc");
  testkit::write_file_text(ranged_download_part_path(base, 2), "def");
  EXPECT_FALSE(assemble_download_parts(base, ranges));  // part 3 is missing
  testkit::write_file_text(ranged_download_part_path(base, 3), "");
  ASSERT_TRUE(assemble_download_parts(base, ranges));
  EXPECT_EQ(testkit::read_file_text(base), "abcdef");
  fs::remove(ranged_download_part_path(base, 2));
  ASSERT_TRUE(remove_range_part_files(base, ranges));
  EXPECT_FALSE(fs::exists(ranged_download_part_path(base, 1)));
  EXPECT_TRUE(fs::exists(base));
}

TEST(DownloadFiles, ExistingFileDecisions) {
  testkit::TempDir dir;
  const auto file = dir / "local.txt";
  EXPECT_FALSE(*local_file_is_current(file, nullptr, OverwriteStrategy::NoClobber));
  testkit::write_file_text(file, "x");
  EXPECT_TRUE(*local_file_is_current(file, nullptr, OverwriteStrategy::NoClobber));
  EXPECT_FALSE(*local_file_is_current(file, nullptr, OverwriteStrategy::Force));
  EXPECT_FALSE(*local_file_is_current(file, nullptr, OverwriteStrategy::Newer));

  fs::last_write_time(file, fs::file_time_type::clock::now());
  const platform::HttpHeaders older{{"Last-Modified", "Wed, 01 Jan 2020 00:00:00 GMT"}};
  const platform::HttpHeaders newer{{"last-modified", "2999-01-01T00:00:00Z"}};
  const platform::HttpHeaders junk{{"last-modified", "yesterday"}};
  EXPECT_TRUE(*local_file_is_current(file, &older, OverwriteStrategy::Newer));
  EXPECT_FALSE(*local_file_is_current(file, &newer, OverwriteStrategy::Newer));
  EXPECT_FALSE(*local_file_is_current(file, &junk, OverwriteStrategy::Newer));
}

TEST(DownloadFiles, DirectoryMarkers) {
  EXPECT_TRUE(*parse_remote_uri_opt("zib://bucket/dir/"));
  EXPECT_FALSE(*parse_remote_uri_opt("zib://bucket/dir"));
  EXPECT_FALSE(*parse_remote_uri_opt("local\\"));
  EXPECT_FALSE(parse_remote_uri_opt("zib://bucket"));

  testkit::TempDir dir;
  agent::GlobalArgs args;
  std::ostringstream out;
  const OutputTarget target{out, {"jov-zib"}};
  DownloadContext context;
  context.report_path = (dir / "r.csv").string();
  const auto made = make_local_directory(args, "zib://b/d/", dir / "d/e", context, target);
  ASSERT_TRUE(made);
  EXPECT_TRUE(fs::is_directory(dir / "d/e"));
  EXPECT_EQ((*made->data)["bytes_written"], 0);
  EXPECT_NE(out.str().find("\"local_action\": \"mkdir\""), std::string::npos) << out.str();
  EXPECT_NE(testkit::read_file_text(dir / "r.csv").find(",download,zib://b/d/,"),
            std::string::npos);
  EXPECT_TRUE(make_local_directory(args, "zib://b/d/", dir / "d/e", context, target));

  testkit::write_file_text(dir / "file", "x");
  const auto conflict = make_local_directory(args, "zib://b/d/", dir / "file", context, target);
  ASSERT_FALSE(conflict);
  EXPECT_EQ(*conflict.error().text(),
            "local destination '" + (dir / "file").string() + "' exists and is not a directory");
}

}  // namespace
}  // namespace zib::jovzib::handler
