/*
 * Checks the rows printed for files and folders, which share their columns. A flag chooses between
 * readable sizes and plain byte numbers.
 */
#include "kelmor/src/handler/listing/listing_rows.hpp"

#include <gtest/gtest.h>

namespace zib::kelmor::handler {
namespace {

ListedFile file(std::int64_t size, std::string type) {
  ListedFile f;
  f.file_path = "docs/a.txt";
  f.size = size;
  f.file_type = std::move(type);
  f.updated_at = 1700;
  f.storage_class = "IA";
  f.etag = "e1";
  return f;
}

TEST(ListingRows, FileAndFolderRowsShareColumns) {
  EXPECT_EQ(listing_entry_row(file(1023, "text"), true).dump(),
            R"({"file_path":"docs/a.txt","file_type":"text","is_folder":false,"size":"1023 B","updated_at":1700})");
  EXPECT_EQ(listing_entry_row(file(1024, " "), true)["size"], "1.00 KiB");
  // The unit is chosen before rounding: one byte short of a MiB stays in KiB, and 1023.999 prints
  // as 1024.00.
  EXPECT_EQ(listing_entry_row(file(1048575, ""), true)["size"], "1024.00 KiB");
  // A negative size is written as 0, and a blank type as "file".
  EXPECT_EQ(listing_entry_row(file(-4, " "), false)["size"], 0);
  EXPECT_EQ(listing_entry_row(file(-4, " "), false)["file_type"], "file");
  EXPECT_EQ(file_row_value(FolderEntry{"docs/", 5}, true).dump(),
            R"({"file_path":"docs/","file_type":"folder","is_folder":true,"size":"0 B","updated_at":5})");
  EXPECT_EQ(file_row_value(FolderEntry{"docs/", 5}, false)["size"], 0);
}

TEST(ListingRows, FindMatch) {
  // Match rows carry the plain byte number and add the etag and storage class.
  EXPECT_EQ(find_match_row(file(-1, "")).dump(),
            R"({"etag":"e1","file_path":"docs/a.txt","file_type":"file","is_folder":false,"size":0,"storage_class":"IA","updated_at":1700})");
}

}  // namespace
}  // namespace zib::kelmor::handler
