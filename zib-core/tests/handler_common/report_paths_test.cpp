/*
 * Checks where reports go and what they are called. A requested folder has its `~` expanded, is
 * created and is then probed for writing; when there is no home to expand, a private folder under
 * the temporary directory takes its place. The tests point `HOME` and `TMPDIR` into a temporary
 * directory, so the environment has to be set before a path is resolved. File names are put
 * together separately, from a label, a process id and a time.
 */
#include "handler_common/report_paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

namespace env = platform::env;

TEST(ReportPaths, ProbeLeavesNothingBehindAndRefusesAFileInTheWay) {
  testkit::TempDir dir;
  ASSERT_TRUE(probe_writable_dir(dir / "a" / "b", ".kelmor-write-probe-"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "a" / "b"));

  // A leftover probe of our own pid (or a planted link) is not written through.
  testkit::write_file_text(dir / "victim", "keep");
  std::filesystem::create_symlink(
      dir / "victim", dir / "a" / ("probe-" + std::to_string(::getpid())));
  // The probe must succeed although its name is taken, and leave the link's target as it was.
  ASSERT_TRUE(probe_writable_dir(dir / "a", "probe-"));
  EXPECT_EQ(testkit::read_file_text(dir / "victim"), "keep");

  testkit::write_file_text(dir / "file", "x");
  auto blocked = resolve_report_dir(dir / "file", ".kelmor-write-probe-");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().variant(), agent::CliErrorVariant::Io);
}

TEST(ReportPaths, HomeIsExpanded) {
  testkit::TempDir dir;
  env::EnvGuard home = env::EnvGuard::set("HOME", dir.path().string());
  auto resolved = resolve_report_dir("~/.zib/reports/jov-kelmor", ".kelmor-write-probe-");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, dir / ".zib/reports/jov-kelmor");
}

TEST(ReportPaths, WithoutAHomeAHomeFolderIsThePrivateFallback) {
  testkit::TempDir dir;
  env::EnvGuard tmp = env::EnvGuard::set("TMPDIR", dir.path().string());
  // None of the requested `.zib/reports/jov-kelmor` tail survives in the fallback. The folder name
  // carries the effective user id, so users sharing one temporary directory get separate folders.
  const auto own = dir / ("jov-storage-uni-cli-" + std::to_string(::geteuid())) / "reports";
  // An empty `HOME` counts as none, just like an unset one.
  for (const std::optional<std::string>& home : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    env::EnvGuard unset = home ? env::EnvGuard::set("HOME", *home) : env::EnvGuard::unset("HOME");
    auto resolved = resolve_report_dir("~/.zib/reports/jov-kelmor", ".kelmor-write-probe-");
    ASSERT_TRUE(resolved) << agent::fmt_cli_error(resolved.error());
    EXPECT_EQ(*resolved, own);
    // An unexpanded `~` would be an ordinary relative name and create a folder called that in the
    // working directory.
    EXPECT_FALSE(std::filesystem::exists("~"));
  }
}

TEST(ReportPaths, FallbackFolderIsPrivateAndChecked) {
  testkit::TempDir dir;
  env::EnvGuard tmp = env::EnvGuard::set("TMPDIR", dir.path().string());
  auto fallback = private_fallback_reports_dir();
  ASSERT_TRUE(fallback) << fallback.error().message;
  const auto own = dir / ("jov-storage-uni-cli-" + std::to_string(::geteuid()));
  EXPECT_EQ(*fallback, own / "reports");
  EXPECT_EQ(testkit::mode_of(own), 0700u);
  EXPECT_EQ(testkit::mode_of(own / "reports"), 0700u);

  // Opened up by someone: refused rather than used.
  ::chmod(own.c_str(), 0777);
  auto opened = private_fallback_reports_dir();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, platform::IoErrorKind::PermissionDenied);
  ::chmod(own.c_str(), 0700);

  // A planted link in place of the folder is refused too.
  std::filesystem::remove_all(own);
  std::filesystem::create_directory(dir / "elsewhere");
  // The link leads to an existing folder of the same user, so a missing target or a foreign owner
  // cannot be what causes the refusal.
  std::filesystem::create_directory_symlink(dir / "elsewhere", own);
  EXPECT_FALSE(private_fallback_reports_dir());
}

TEST(ReportPaths, NamesFromLabelPidAndTime) {
  EXPECT_EQ(report_label_slug("jov-kelmor sync", "jov-kelmor"), "sync");
  // The program name is dropped and the remaining words are joined with dashes.
  EXPECT_EQ(report_label_slug("jov-kelmor cp batch", "jov-kelmor"), "cp-batch");
  EXPECT_EQ(report_label_slug("jov-zib cp", "jov-zib"), "cp");
  // An empty second part takes its dash with it, so no double dash appears.
  EXPECT_EQ(report_file_name("sync", "", 42, 999), "sync-42-999.csv");
  EXPECT_EQ(report_file_name("sync", "manifest", 42, 999), "sync-manifest-42-999.csv");
}

}  // namespace
}  // namespace zib::handler_common
