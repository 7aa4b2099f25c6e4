/*
 * Checks the last step of a local move, where the source is deleted after it was sent. Each case
 * creates a file, records its identity, lets a callback alter the folder and then calls
 * remove_moved_local_file with the recorded identity. The delete may happen only if the name still
 * leads to that same file without passing through a link. A second test covers how low-level
 * failures become command errors.
 */
#include "zib/src/handler/local/moved_file_removal.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

namespace fs = std::filesystem;

// lstat does not follow a link in the last component, so a link would give its own identity. On
// failure the result is empty, the same value that means nothing is known to have been sent.
std::optional<platform::FileIdentity> identity_at(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return platform::identity_of(info);
}

// The moved file "src/dir/moved.txt" is sent, then `after_sending` may
// change what its name leads to before the move removes it.
TEST(MovedFileRemoval, RemovesOnlyTheFileThatWasSentAndRefusesALinkOnTheWay) {
  struct Case {
    std::string name;
    std::function<void(const fs::path& dir)> after_sending;
    // When set, the removal is given no identity, and it must then refuse even an unchanged file.
    bool forget_sent = false;
    bool removed = false;
    // Read only when the removal is expected to fail, so the successful case can leave it at its
    // default.
    agent::CliErrorVariant variant = agent::CliErrorVariant::Io;
    std::string message{};  // the error's text; empty when removed
  };
  const std::vector<Case> cases = {
      {"unchanged", [](const fs::path&) {}, false, true},
      {"replaced after sending",
       [](const fs::path& dir) {
         // Written beside the original and then renamed over it, so the name leads to a different
         // file. Overwriting in place would have kept the identity.
         testkit::write_file_text(dir / "fresh", "written later");
         fs::rename(dir / "fresh", dir / "src" / "dir" / "moved.txt");
       },
       false, false, agent::CliErrorVariant::Io,
       "/src/dir/moved.txt: it is no longer the file that was sent"},
      {"nothing known to be sent", [](const fs::path&) {}, true, false, agent::CliErrorVariant::Io,
       "/src/dir/moved.txt: it is no longer the file that was sent"},
      {"folder swapped for a link",
       [](const fs::path& dir) {
         fs::create_directories(dir / "elsewhere");
         // The very file that was sent is moved and stays reachable under its old name through the
         // link. Its identity still matches, so only the check for links on the way can refuse it.
         // Moving it out first also leaves the folder empty, as fs::remove requires.
         fs::rename(dir / "src" / "dir" / "moved.txt", dir / "elsewhere" / "moved.txt");
         fs::remove(dir / "src" / "dir");
         fs::create_directory_symlink(dir / "elsewhere", dir / "src" / "dir");
       },
       false, false, agent::CliErrorVariant::ValidationError,
       "refusing to delete outside the source folder or through a link: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the changes made by one callback away from the next.
    const testkit::TempDir dir;
    fs::create_directories(dir.path() / "src" / "dir");
    const fs::path moved = dir.path() / "src" / "dir" / "moved.txt";
    testkit::write_file_text(moved, "sent");
    // The identity has to be taken before the callback runs; afterwards it would describe the
    // replacement.
    const std::optional<platform::FileIdentity> sent = c.forget_sent ? std::nullopt : identity_at(moved);
    c.after_sending(dir.path());

    const auto removed = remove_moved_local_file(dir.path() / "src", moved.string(), sent);
    EXPECT_EQ(removed.has_value(), c.removed);
    // In the link case this path leads through the swapped folder to the relocated file, so the
    // check proves that it was left alone.
    EXPECT_EQ(fs::exists(fs::symlink_status(moved)), !c.removed);
    if (removed) continue;
    EXPECT_EQ(removed.error().variant(), c.variant);
    // An error may carry its wording directly or inside an I/O error, so whichever is present gets
    // compared.
    const std::string text = removed.error().text() ? *removed.error().text() : removed.error().io_error()->message;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

TEST(MovedFileRemoval, AnInvalidInputRefusesTheDeleteAndAnyOtherFailureStaysAnIoError) {
  // InvalidInput is the kind that means the path itself was refused, so it becomes a validation
  // error naming the path. The original message "a link" is not shown.
  const agent::CliError refused =
      moved_source_removal_error("src/a.txt", platform::IoError{platform::IoErrorKind::InvalidInput, "a link"});
  EXPECT_EQ(refused.variant(), agent::CliErrorVariant::ValidationError);
  ASSERT_NE(refused.text(), nullptr);
  EXPECT_EQ(*refused.text(), "refusing to delete outside the source folder or through a link: src/a.txt");

  const agent::CliError failed =
      moved_source_removal_error("src/a.txt", platform::IoError{platform::IoErrorKind::PermissionDenied, "denied"});
  EXPECT_EQ(failed.variant(), agent::CliErrorVariant::Io);
  // The I/O error must be present before its kind and message are read. Both pass through
  // unchanged, which lets a caller tell a permission problem from a refusal.
  ASSERT_NE(failed.io_error(), nullptr);
  EXPECT_EQ(failed.io_error()->kind, platform::IoErrorKind::PermissionDenied);
  EXPECT_EQ(failed.io_error()->message, "denied");
}

}  // namespace
}  // namespace zib::jovzib::handler
