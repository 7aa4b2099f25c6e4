/*
 * An entry counts as a folder if its path ends in a slash or its type is FOLDER, even without the
 * slash.
 */
#include "kelmor/src/handler/listing/listed_entries.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/listed_file_fixture.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::listed;

TEST(ListedEntries, FolderMarkers) {
  EXPECT_TRUE(is_folder_entry(listed("a/")));
  EXPECT_TRUE(is_folder_entry(listed("a", 0, 0, "FOLDER")));
  EXPECT_FALSE(is_folder_entry(listed("a")));
}

}  // namespace
}  // namespace zib::kelmor::handler
