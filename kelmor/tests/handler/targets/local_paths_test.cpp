/*
 * Checks how local paths are expanded, normalised and walked, and how a transfer's destination is
 * worked out from its two ends. The walk and download tests use real temporary folders, because
 * their results depend on what exists on disk. The remaining destination checks work on text and
 * URI values, where a trailing slash or an empty path decides whether the source's file name is
 * appended.
 */
#include "kelmor/src/handler/targets/local_paths.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using platform::env::EnvGuard;
using testing::failure_of;

TEST(LocalPaths, HomeExpansionAndNormalising) {
  // HOME is fixed so that the expected paths do not depend on the machine running the test.
  EnvGuard home = EnvGuard::set("HOME", "/home/u");
  EXPECT_EQ(expand_home_path("~"), std::filesystem::path("/home/u"));
  EXPECT_EQ(expand_home_path("~/x"), std::filesystem::path("/home/u/x"));
  // Only a bare "~" or a leading "~/" expands; another user's home and a tilde inside the path
  // stay as written.
  EXPECT_EQ(expand_home_path("~user/x"), std::filesystem::path("~user/x"));
  EXPECT_EQ(expand_home_path("a/~/x"), std::filesystem::path("a/~/x"));
  EXPECT_EQ(expand_optional_path(std::nullopt), std::nullopt);
  {
    EnvGuard unset = EnvGuard::unset("HOME");
    // Without HOME the path comes back unchanged, tilde included, instead of failing.
    EXPECT_EQ(expand_home_path("~/x"), std::filesystem::path("~/x"));
  }
  EXPECT_EQ(*normalize_local_path("C:\\data\\a.txt"), "C:/data/a.txt");
  // The byte 0xff cannot occur in valid UTF-8, so the path is refused.
  EXPECT_EQ(failure_of(normalize_local_path(std::string("bad\xff"))),
            "local path contains non-UTF-8 characters");
}

TEST(LocalPaths, WalksSkipLinksAndEmptyFolders) {
  testkit::TempDir dir;
  std::filesystem::create_directories(dir / "t/sub/empty");
  testkit::write_file_text(dir / "t/a.txt", "a");
  testkit::write_file_text(dir / "t/sub/b.txt", "b");
  // This link points back into the walked tree; following it would list b.txt a second time.
  std::filesystem::create_directory_symlink(dir / "t/sub", dir / "t/link");
  std::filesystem::create_symlink(dir / "t/a.txt", dir / "t/filelink");
  auto files = list_local_files(dir / "t");
  ASSERT_TRUE(files);
  // The comparison covers order as well as content, and the empty folder leaves no entry.
  EXPECT_EQ(files->files, (std::vector<std::filesystem::path>{dir / "t/a.txt", dir / "t/sub/b.txt"}));
  // Links are reported apart from files, with the same kind whether they lead to a file or a
  // folder.
  EXPECT_EQ(files->links, (std::vector<platform::LocalEntry>{{dir / "t/filelink", platform::LocalEntryKind::Link},
                                                               {dir / "t/link", platform::LocalEntryKind::Link}}));
  // A missing root is a failure, not an empty listing.
  EXPECT_FALSE(list_local_files(dir / "missing"));
  EXPECT_EQ(non_negative_count(-5), 0u);
}

TEST(LocalPaths, Destinations) {
  testkit::TempDir dir;
  std::filesystem::create_directory(dir / "out");
  const KelmorUri doc{"i", "s", "docs/a.txt"};
  EXPECT_EQ(*local_download_path(dir / "out", doc), dir / "out/a.txt");
  // The trailing slash marks a folder that does not exist yet, so the name is appended; "out2"
  // below has neither slash nor folder and is taken as the file itself.
  EXPECT_EQ(*local_download_path((dir / "new").string() + "/", doc), dir / "new/a.txt");
  EXPECT_EQ(*local_download_path(dir / "out2", doc), dir / "out2");
  EXPECT_EQ(failure_of(local_download_path(dir / "out", KelmorUri{"i", "s", "docs/"})),
            "source URI does not include file name");

  EXPECT_EQ(*remote_upload_path(KelmorUri{"i", "s", ""}, "x/report.pdf"), "report.pdf");
  EXPECT_EQ(*remote_upload_path(KelmorUri{"i", "s", "docs/"}, "report.pdf"), "docs/report.pdf");
  EXPECT_EQ(*remote_upload_path(KelmorUri{"i", "s", "docs/r.pdf"}, "report.pdf"), "docs/r.pdf");

  // An empty destination path takes the source's name, giving a.txt in the same space, which is
  // the source itself. The next check changes only the space, and the copy is accepted.
  EXPECT_EQ(failure_of(resolve_remote_copy_destination(KelmorUri{"i", "s", ""},
                                                       KelmorUri{"i", "s", "a.txt"})),
            "source and destination resolve to the same Kelmor file");
  EXPECT_EQ(*resolve_remote_copy_destination(KelmorUri{"i", "t", ""}, KelmorUri{"i", "s", "a.txt"}),
            "a.txt");
  EXPECT_EQ(failure_of(resolve_remote_copy_destination(KelmorUri{"i", "t", ""}, KelmorUri{"i", "s", "d/"})),
            "source URI 'kelmor://i/s/d/' does not include a file name");

  EXPECT_EQ(*resolve_upload_destination("./r.pdf", "kelmor://i/s/docs/", false), "kelmor://i/s/docs/r.pdf");
  // With the last argument true the destination is returned untouched, with no file name added.
  EXPECT_EQ(*resolve_upload_destination("./r.pdf", "kelmor://i/s/docs/", true), "kelmor://i/s/docs/");
  EXPECT_EQ(*resolve_upload_destination("kelmor://i/s/a.txt", "./out", false), "./out");
  EXPECT_EQ(*resolve_upload_destination("kelmor://i/s/a.txt", "kelmor://i/t", false), "kelmor://i/t/a.txt");
  EXPECT_EQ(failure_of(resolve_upload_destination("./", "kelmor://i/s/", false)),
            "source path './' does not include a valid file name");

  // A missing last part still leaves its separator, so the identity keeps three fields.
  EXPECT_EQ(format_transfer_identity("upload", "a", std::nullopt), "upload|a|");
  EXPECT_EQ(format_upload_uri("i", "s", "a/b", "u1"), "kelmor://i/s/a/b?uploadId=u1");
  const auto base = range_download_dir("/data/video.mp4", "kelmor://i/s/v", 10);
  // Only the prefix is compared; the suffix after it is left open.
  EXPECT_TRUE(base.filename().string().starts_with("video.mp4.kelmor-range-"));
  EXPECT_EQ(range_part_path(base, 12).filename().string(), base.filename().string() + ".part-12");
}

}  // namespace
}  // namespace zib::kelmor::handler
