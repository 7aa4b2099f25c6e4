/*
 * Covers the local side of batch downloads: where part files are placed, when an existing file may
 * stay, and how directory markers turn into directories. The decisions are tested as plain calls
 * on a temporary directory. Directory creation is also followed into the printed output and the
 * CSV report, which come from the same call.
 */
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

TEST(DownloadFiles, PartFilesSitBesideTheBase) {
  const fs::path base = "/tmp/out/photo.jpg.zib-range-0123456789abcdef";
  EXPECT_EQ(ranged_download_part_path(base, 3), fs::path("/tmp/out") /
                                                    (base.filename().string() + ".range-3"));
}

TEST(DownloadFiles, ExistingFileDecisions) {
  testkit::TempDir dir;
  const auto file = dir / "local.txt";
  // A missing file is an ordinary answer, not an error: there is nothing to keep, so even
  // NoClobber downloads.
  EXPECT_FALSE(*local_file_is_current(file, nullptr, OverwriteStrategy::NoClobber));
  testkit::write_file_text(file, "x");
  EXPECT_TRUE(*local_file_is_current(file, nullptr, OverwriteStrategy::NoClobber));
  EXPECT_FALSE(*local_file_is_current(file, nullptr, OverwriteStrategy::Force));
  // Without headers there is no remote time to compare with, so Newer downloads again.
  EXPECT_FALSE(*local_file_is_current(file, nullptr, OverwriteStrategy::Newer));

  // Places the local file between the two remote dates, 2020 and 2999. The header is found in
  // either letter case and read in both date formats.
  fs::last_write_time(file, fs::file_time_type::clock::now());
  const platform::HttpHeaders older{{"Last-Modified", "Wed, 01 Jan 2020 00:00:00 GMT"}};
  const platform::HttpHeaders newer{{"last-modified", "2999-01-01T00:00:00Z"}};
  const platform::HttpHeaders junk{{"last-modified", "yesterday"}};
  EXPECT_TRUE(*local_file_is_current(file, &older, OverwriteStrategy::Newer));
  EXPECT_FALSE(*local_file_is_current(file, &newer, OverwriteStrategy::Newer));
  // A date that cannot be read must not keep the local file.
  EXPECT_FALSE(*local_file_is_current(file, &junk, OverwriteStrategy::Newer));
}

TEST(DownloadFiles, DirectoryMarkers) {
  EXPECT_TRUE(*parse_remote_uri_opt("zib://bucket/dir/"));
  EXPECT_FALSE(*parse_remote_uri_opt("zib://bucket/dir"));
  EXPECT_FALSE(*parse_remote_uri_opt("local\\"));
  // Not dereferenced, unlike the lines above: a URI without a key is an error, whereas a local
  // path simply answers false.
  EXPECT_FALSE(parse_remote_uri_opt("zib://bucket"));

  testkit::TempDir dir;
  agent::GlobalArgs args;
  std::ostringstream out;
  const OutputTarget target{out, {"jov-zib"}};
  DownloadContext context;
  context.report_path = (dir / "r.csv").string();
  const auto made = make_local_directory(args, "zib://b/d/", dir / "d/e", context, target);
  // The parent d does not exist yet either, so the call has to create the whole path.
  ASSERT_TRUE(made);
  EXPECT_TRUE(fs::is_directory(dir / "d/e"));
  EXPECT_EQ((*made->data)["bytes_written"], 0);
  EXPECT_NE(out.str().find("\"local_action\": \"mkdir\""), std::string::npos) << out.str();
  EXPECT_NE(testkit::read_file_text(dir / "r.csv").find(",download,zib://b/d/,"),
            std::string::npos);
  // A directory that is already there counts as success, so a repeated run does not fail.
  EXPECT_TRUE(make_local_directory(args, "zib://b/d/", dir / "d/e", context, target));

  testkit::write_file_text(dir / "file", "x");
  const auto conflict = make_local_directory(args, "zib://b/d/", dir / "file", context, target);
  ASSERT_FALSE(conflict);
  EXPECT_EQ(*conflict.error().text(),
            "local destination '" + (dir / "file").string() + "' exists and is not a directory");
}

}  // namespace
}  // namespace zib::jovzib::handler
