/*
 * Opens files beneath a root folder and removes them again while links, folders and files are
 * swapped in between. Removal is tried two ways: through the object that still holds the file,
 * and, once that object is gone, by path together with the FileIdentity taken from it. Files that
 * could be mistaken for one another hold different texts, so what is left on disk shows which one
 * was reached. The last test covers open_directory_beneath, which opens an existing folder beneath
 * a root.
 */
#include "platform/fs/held_source_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/fs/contained_directory.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

namespace fs = std::filesystem;
using testkit::read_file_text;
using testkit::TempDir;
using testkit::write_file_text;

TEST(HeldSourceFile, ReadsTheFileItOpenedWhateverTakesItsPlaceLater) {
  TempDir base;
  const fs::path root = base / "src";
  fs::create_directories(root / "sub");
  fs::create_directories(base / "outside");
  write_file_text(root / "sub" / "f", "inside");
  write_file_text(base / "outside" / "f", "outside");
  auto held = HeldSourceFile::open_beneath(root, root / "sub" / "f");
  ASSERT_TRUE(held) << held.error().message;
  // The folder is swapped for a link to another folder after the open.
  fs::rename(root / "sub", root / "moved");
  // The target is resolved from the folder the link lies in, so from src it leads to base/outside,
  // where a file f exists too.
  fs::create_directory_symlink("../outside", root / "sub");
  // By name, src/sub/f now leads to the text "outside", so getting "inside" shows that read_path()
  // reaches the opened file and does not walk the original path again.
  EXPECT_EQ(read_file_text(held->read_path()), "inside");
  // The removal goes through the held folder: the file there, never the
  // one the link now leads to.
  ASSERT_TRUE(held->remove_if_unchanged());
  EXPECT_FALSE(fs::exists(root / "moved" / "f"));
  EXPECT_EQ(read_file_text(base / "outside" / "f"), "outside");
}

TEST(HeldSourceFile, KeepsANameThatNoLongerLeadsToTheFileThatWasOpened) {
  TempDir base;
  const fs::path root = base / "src";
  fs::create_directories(root);
  write_file_text(root / "f", "first");
  auto held = HeldSourceFile::open_beneath(root, root / "f");
  ASSERT_TRUE(held);
  fs::remove(root / "f");
  // The first file has lost its name but is still held open, so the file system cannot give its
  // inode number to the new file.
  write_file_text(root / "f", "second");
  auto removed = held->remove_if_unchanged();
  ASSERT_FALSE(removed);
  EXPECT_NE(removed.error().message.find("no longer the file that was sent"), std::string::npos);
  EXPECT_EQ(read_file_text(root / "f"), "second");
}

// Once the file is closed, its identity alone decides: the name goes only
// while it leads to that file, and never through a folder swapped for a
// link.
TEST(HeldSourceFile, RemovesBeneathOnlyTheFileThatWasSent) {
  TempDir base;
  const fs::path root = base / "src";
  fs::create_directories(root / "sub");
  fs::create_directories(base / "outside");
  write_file_text(root / "sub" / "same", "sent");
  write_file_text(root / "sub" / "replaced", "sent");
  write_file_text(base / "outside" / "same", "outside");
  // Declared outside the block because they must outlive the two held objects, which are destroyed
  // at its end; the calls below have just a path and an identity to go by.
  FileIdentity same;
  FileIdentity replaced;
  {
    auto held = HeldSourceFile::open_beneath(root, root / "sub" / "same");
    ASSERT_TRUE(held);
    same = held->identity();
    auto other = HeldSourceFile::open_beneath(root, root / "sub" / "replaced");
    ASSERT_TRUE(other);
    replaced = other->identity();
  }
  fs::remove(root / "sub" / "replaced");
  write_file_text(root / "sub" / "replaced", "later");
  auto kept = HeldSourceFile::remove_beneath_if_same(root, root / "sub" / "replaced", replaced);
  ASSERT_FALSE(kept);
  EXPECT_NE(kept.error().message.find("no longer the file that was sent"), std::string::npos);
  EXPECT_EQ(read_file_text(root / "sub" / "replaced"), "later");

  // The folder swapped for a link to a folder outside: refused.
  fs::rename(root / "sub", root / "moved");
  fs::create_directory_symlink("../outside", root / "sub");
  // The identity is still that of the sent file, but the path now crosses a link, and InvalidInput
  // marks that refusal.
  auto refused = HeldSourceFile::remove_beneath_if_same(root, root / "sub" / "same", same);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, IoErrorKind::InvalidInput);
  EXPECT_EQ(read_file_text(base / "outside" / "same"), "outside");

  // The same identity is accepted under the folder's new name, since renaming a folder leaves the
  // file in it the same file.
  ASSERT_TRUE(HeldSourceFile::remove_beneath_if_same(root, root / "moved" / "same", same));
  EXPECT_FALSE(fs::exists(root / "moved" / "same"));
}

// A link in the place of the file that was sent is kept, and so is a name
// when no file is known to have been sent; a name already gone fails as
// the removal does.
TEST(HeldSourceFile, KeepsALinkInTheSentFilesPlaceAndANameWithNothingSent) {
  TempDir base;
  const fs::path root = base / "src";
  fs::create_directories(root / "sub");
  fs::create_directories(base / "outside");
  write_file_text(root / "sub" / "f", "inside");
  write_file_text(base / "outside" / "f", "outside");
  // From src/sub the target climbs two levels to base, so the link leads to an existing file, and
  // a removal that followed it would hit outside/f.
  fs::create_symlink("../../outside/f", root / "sub" / "file-link");
  FileIdentity sent;
  {
    auto held = HeldSourceFile::open_beneath(root, root / "sub" / "f");
    ASSERT_TRUE(held);
    sent = held->identity();
  }

  auto kept_link = HeldSourceFile::remove_beneath_if_same(root, root / "sub" / "file-link", sent);
  ASSERT_FALSE(kept_link);
  EXPECT_EQ(kept_link.error().message,
            "remove " + (root / "sub" / "file-link").string() + ": it is no longer the file that was sent");
  EXPECT_TRUE(fs::is_symlink(root / "sub" / "file-link"));
  EXPECT_EQ(read_file_text(base / "outside" / "f"), "outside");

  // The file is there and unchanged, but with no identity to compare the call refuses, with kind
  // Other rather than the InvalidInput given for a link on the way.
  auto unknown = HeldSourceFile::remove_beneath_if_same(root, root / "sub" / "f", std::nullopt);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, IoErrorKind::Other);
  EXPECT_NE(unknown.error().message.find("no longer the file that was sent"), std::string::npos);
  EXPECT_EQ(read_file_text(root / "sub" / "f"), "inside");

  ASSERT_TRUE(HeldSourceFile::remove_beneath_if_same(root, root / "sub" / "f", sent));
  EXPECT_FALSE(fs::exists(root / "sub" / "f"));
  EXPECT_FALSE(HeldSourceFile::remove_beneath_if_same(root, root / "sub" / "f", sent));
}

TEST(HeldSourceFile, RefusesLinksAndWhatIsNoRegularFile) {
  TempDir base;
  const fs::path root = base / "src";
  fs::create_directories(root / "real");
  fs::create_directories(base / "outside");
  write_file_text(base / "outside" / "f", "outside");
  fs::create_directory_symlink("../outside", root / "dir-link");
  fs::create_symlink("../outside/f", root / "file-link");
  // A plain blocking open of a FIFO for reading waits for a writer, and there is none here, so
  // open_beneath must also return for this test to end.
  ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
  // The message names the link met: a folder on the way, or the file.
  const std::vector<std::pair<fs::path, fs::path>> links = {{root / "dir-link" / "f", root / "dir-link"},
                                                            {root / "file-link", root / "file-link"}};
  for (const auto& [file, link] : links) {
    auto held = HeldSourceFile::open_beneath(root, file);
    ASSERT_FALSE(held) << file;
    EXPECT_EQ(held.error().kind, IoErrorKind::InvalidInput);
    EXPECT_EQ(held.error().message, "refusing to read through the symbolic link " + link.string());
  }
  auto pipe = HeldSourceFile::open_beneath(root, root / "pipe");
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().message, (root / "pipe").string() + ": not a regular file");
  // This path names an existing regular file and crosses no link, so the refusal can only come
  // from ".." leading out of the root.
  EXPECT_FALSE(HeldSourceFile::open_beneath(root, root / ".." / "outside" / "f"));
}

TEST(OpenDirectoryBeneath, OpensExistingFoldersOnlyAndCreatesNothing) {
  TempDir base;
  const fs::path root = base / "src";
  fs::create_directories(root / "a" / "b");
  auto opened = open_directory_beneath(root, root / "a" / "b");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->path(), root / "a" / "b");
  // A failed open must leave no folder behind, which the check after it confirms.
  EXPECT_FALSE(open_directory_beneath(root, root / "a" / "missing"));
  EXPECT_FALSE(fs::exists(root / "a" / "missing"));
}

}  // namespace
}  // namespace zib::platform
