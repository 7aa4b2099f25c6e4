/*
 * Checks how a listed page is folded into files and folders, with folder markers moved to the
 * folder side.
 */
#include "kelmor/src/handler/listing/ls_page_folding.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/listed_file_fixture.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::listed;

TEST(LsPageFolding, FoldersOfThePageAndNewMarkers) {
  FoldedPage page = group_common_prefixes(
      {listed("docs/"), listed("docs/x/"), listed("docs/y/", 0, 7), listed("docs/z", 0, 0, "FOLDER"),
       listed("docs/f.txt")},
      {FolderEntry{"docs/x/", 1}}, std::string("docs/"));
  // Only docs/f.txt stays a file. The marker for the listed prefix docs/ drops out, and docs/x/ is
  // not added twice.
  EXPECT_EQ(page.files.size(), 1u);
  // A new marker becomes a folder with its own time.
  EXPECT_EQ(page.folders, (std::vector<FolderEntry>{{"docs/x/", 1}, {"docs/y/", 7}, {"docs/z", 0}}));
}

}  // namespace
}  // namespace zib::kelmor::handler
