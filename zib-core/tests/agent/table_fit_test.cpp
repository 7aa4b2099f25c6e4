// Which columns of a drawn table give way to a narrow terminal, and by how
// much: the identifying column is cut last.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "agent/table_fit.hpp"

namespace zib::agent {
namespace {

using Widths = std::vector<std::size_t>;

TEST(TableFit, TheIdentifyingColumnIsCutLast) {
  struct Case {
    const char* name;
    Widths widths;
    std::size_t max_width;
    std::optional<std::size_t> identifying;
    Widths fitted;
  };
  const std::vector<Case> cases = {
      {"a table that fits stays", {10, 4, 20}, 80, 2, {10, 4, 20}},
      // ls at 80 columns: entry_type, key, size, last_modified, storage_class.
      // The frame takes 16 columns; the other four narrow before the key.
      {"the others narrow so that the key stays whole", {10, 30, 4, 24, 13}, 80, 1, {10, 30, 4, 10, 10}},
      {"the key takes what the others leave at their least", {11, 70, 4, 24, 13}, 80, 1, {8, 36, 4, 8, 8}},
      {"without an identifying column the widest narrow first", {11, 70, 4, 24, 13}, 80, std::nullopt,
       {11, 18, 4, 18, 13}},
      {"a narrow identifying column stays and the others share the rest", {10, 100}, 80, 0, {10, 63}},
      // A summary's field and value columns: the value is what is read.
      {"a field column narrows before the value", {19, 60}, 80, 1, {13, 60}},
      {"a field column narrows no further than its least", {19, 90}, 80, 1, {8, 65}},
      {"the identifying column keeps what is left above the least", {30, 30}, 24, 0, {9, 8}},
      {"too narrow for any table: least widths", {11, 70, 4, 24, 13}, 20, 1, {8, 8, 4, 8, 8}},
      {"too narrow for two columns", {30, 30}, 20, 0, {8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fit_column_widths(c.widths, c.max_width, c.identifying), c.fitted);
  }
}

TEST(TableFit, TheIdentifyingColumnIsTheOneThatNamesARow) {
  struct Case {
    std::vector<std::string> headers;
    std::optional<std::size_t> identifying;
  };
  const std::vector<Case> cases = {
      {{"entry_type", "key", "size", "last_modified", "storage_class"}, 1},
      {{"file_path", "size", "file_type", "updated_at", "is_folder"}, 0},
      {{"name", "location", "bucket_type", "creation_date"}, 0},
      {{"size", "FilePath"}, 1},
      {{"operation", "source", "report_path"}, 2},
      {{"index", "value"}, std::nullopt},
      {{"a", "b"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers.empty() ? std::string("(none)") : c.headers.front());
    EXPECT_EQ(identifying_column(c.headers), c.identifying);
  }
}

}  // namespace
}  // namespace zib::agent
