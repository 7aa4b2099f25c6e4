// The check each drive walker makes on a ListFiles page.

#include "kelmor/src/handler/high_level/listed_page_scope.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::kelmor::handler {
namespace {

domain::FileInfo file_entry(std::string path, std::string type = "file") {
  domain::FileInfo file;
  file.file_path = std::move(path);
  file.file_type = std::move(type);
  return file;
}

// Only the prefix varies between the tests; nullopt asks for the space root.
domain::ListFilesInput asked(std::optional<std::string> prefix) {
  return domain::ListFilesInput{"i1", "s1", std::move(prefix), std::string("/"), std::nullopt, std::nullopt};
}

TEST(ListedPageScope, FilesAndFoldersBelowThePrefixPass) {
  domain::ListFilesOutput page;
  // A bare "hl" passes only because it is typed as a folder, in whatever letter case; "hl/" passes
  // even with the default type "file", since the trailing slash marks it as the prefix itself.
  page.files = {file_entry("hl/a.txt"), file_entry("hl/"), file_entry("hl", "FOLDER"), file_entry("hl/sub/")};
  page.folders = {domain::FolderInfo{"hl/sub", 0}, domain::FolderInfo{"hl", 0}, domain::FolderInfo{"hl/", 0}};
  EXPECT_TRUE(check_listed_page(asked("hl/"), page).has_value());
  // No prefix: the space root, where every path that stays in it passes.
  page.files.push_back(file_entry("other/x"));
  // "other/x" lies outside "hl/", so this page passes only because no prefix was asked for.
  EXPECT_TRUE(check_listed_page(asked(std::nullopt), page).has_value());
}

TEST(ListedPageScope, TheFirstStrayFileOrFolderRefusesThePage) {
  // Each case holds exactly one stray, which `named` repeats as listed, not normalised.
  // "hl/../hl2/x" does begin with "hl/", so a plain starts-with comparison would let it through.
  const struct {
    std::vector<domain::FileInfo> files;
    std::vector<domain::FolderInfo> folders;
    std::string named;
  } cases[] = {
      {{file_entry("hl/a.txt"), file_entry("outside/escape5.txt")}, {}, "outside/escape5.txt"},
      {{file_entry("/abs/x")}, {}, "/abs/x"},
      {{file_entry("hl/../hl2/x")}, {}, "hl/../hl2/x"},
      {{file_entry("hl")}, {}, "hl"},  // a file named like the folder is no entry of it
      {{file_entry("hl/..", "folder")}, {}, "hl/.."},
      {{}, {domain::FolderInfo{"outside/", 0}}, "outside/"},
      {{}, {domain::FolderInfo{"hl/../", 0}}, "hl/../"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    domain::ListFilesOutput page;
    page.files = c.files;
    page.folders = c.folders;
    const auto checked = check_listed_page(asked("hl/"), page);
    // Must stop the test on failure, because error() below has nothing to return when the page
    // passed.
    ASSERT_FALSE(checked.has_value());
    EXPECT_EQ(*checked.error().text(),
              "Kelmor ListFiles response listed \"" + c.named + "\" outside the requested prefix \"hl/\"");
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
