/*
 * Checks when a download may be skipped because the local file counts as current, for each
 * overwrite strategy and for known and unknown remote times.
 */
#include "kelmor/src/handler/batch/download_overwrite.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "handler_common/local_file_identity.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

TEST(DownloadOverwrite, StrategyAndModificationTimes) {
  testkit::TempDir dir;
  using S = handler_common::OverwriteStrategy;
  // A missing file is never current, even under NoClobber.
  EXPECT_FALSE(*local_file_is_current(dir / "missing", 5, S::NoClobber));
  testkit::write_file_text(dir / "f", "x");
  std::filesystem::last_write_time(dir / "f", std::filesystem::file_time_type::clock::now());
  // Read back from disk, so the comparison uses the time as stored, in milliseconds.
  const std::int64_t local_ms = *handler_common::file_mtime_millis(dir / "f");
  EXPECT_FALSE(*local_file_is_current(dir / "f", local_ms, S::Force));
  EXPECT_TRUE(*local_file_is_current(dir / "f", std::nullopt, S::NoClobber));
  EXPECT_TRUE(*local_file_is_current(dir / "f", local_ms, S::Newer));
  // A remote time one millisecond later makes the local file stale.
  EXPECT_FALSE(*local_file_is_current(dir / "f", local_ms + 1, S::Newer));
  EXPECT_FALSE(*local_file_is_current(dir / "f", std::nullopt, S::Newer));
}

}  // namespace
}  // namespace zib::kelmor::handler
