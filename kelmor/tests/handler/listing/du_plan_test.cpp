/*
 * Checks that a listed page splits into files and subfolders still to visit, with folder spellings
 * unified and repeats dropped.
 */
#include "kelmor/src/handler/listing/du_plan.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/listed_file_fixture.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::listed;

TEST(DuPlan, FilesAndFoldersToVisit) {
  RemotePageSplit split = plan_remote_folders(
      {listed("p/"), listed("p/a/"), listed("p/b.txt")}, {FolderEntry{"p/a", 0}, FolderEntry{"/", 0}}, "p/");
  // "p/a/" and "p/a" merge into one prefix, while the listed folder "p/" itself and "/" are left
  // out.
  EXPECT_EQ(split.prefixes, (std::vector<std::string>{"p/a/"}));
  EXPECT_EQ(split.files.size(), 1u);
}

}  // namespace
}  // namespace zib::kelmor::handler
