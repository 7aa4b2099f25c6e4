// Table and CSV output of the drive commands: columns after --query come
// from the query's result unless its rows still carry the command's
// columns, and a dry-run plan shows as one record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelmor/tests/handler/high_level/commands/reading/reading_support.hpp"

namespace zib::kelmor {
namespace {

class TabularOutput : public reading_testing::ReadingFixture {
 protected:
  void SetUp() override {
    ReadingFixture::SetUp();
    service.model().put_file("i1", "s1", "big.bin", std::string(2048, 'b'));
    service.model().put_file("i1", "s1", "small.txt", "s");
  }

  // The lines a successful run printed.
  std::vector<std::string> lines_of(std::vector<std::string> args) {
    const auto result = run(std::move(args));
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string& text = result.stdout_data;
    while (start < text.size()) {
      const auto end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
};

TEST_F(TabularOutput, ColumnsAfterAQueryComeFromItsResult) {
  const auto found = lines_of({"find", "kelmor://i1/s1", "--size", "+1KB", "--query",
                               "data.matches[].{p:file_path,s:size}", "-o", "csv"});
  EXPECT_EQ(found, (std::vector<std::string>{"p,s", "big.bin,2048"}));

  const auto files = lines_of({"ls", "kelmor://i1/s1", "--query", "data.files", "-o", "csv"});
  ASSERT_EQ(files.size(), 3u);
  EXPECT_NE(files[0].find("FilePath"), std::string::npos) << files[0];
  EXPECT_NE(files[1].find("big.bin"), std::string::npos) << files[1];
  EXPECT_NE(files[2].find("small.txt"), std::string::npos) << files[2];

  // Without a query the command's own columns apply to its own record.
  const auto listed = lines_of({"ls", "kelmor://i1/s1", "-o", "csv"});
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], "file_path,size,file_type,updated_at,is_folder");
  EXPECT_TRUE(listed[1].starts_with("big.bin,2048,")) << listed[1];
}

// A query that keeps the listing's rows (the whole envelope, its data)
// shows them as the command does; one that picks rows without the columns
// shows the members those rows have.
TEST_F(TabularOutput, AQueryThatKeepsTheRowsKeepsTheColumns) {
  service.model().put_file("i1", "s1", "docs/a.txt", "aaa");
  service.model().put_file("i1", "s1", "docs/sub/b.txt", "bb");
  const std::vector<std::string> listing = {"ls", "kelmor://i1/s1/docs/"};
  const auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = listing;
    args.insert(args.end(), extra.begin(), extra.end());
    return lines_of(std::move(args));
  };
  // The rows a table shows: its lines that begin with "|".
  const auto table_rows = [](const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (const auto& line : lines)
      if (line.starts_with("|")) rows.push_back(line);
    return rows;
  };
  for (const std::string format : {"csv", "table"}) {
    SCOPED_TRACE(format);
    auto plain = with({"-o", format});
    if (format == "table") plain = table_rows(plain);
    ASSERT_GE(plain.size(), 3u);
    EXPECT_NE(plain[0].find("file_path"), std::string::npos) << plain[0];
    struct Case {
      std::string query;
      bool same_rows;
    };
    for (const Case& c : {Case{"@", true}, Case{"data", true}, Case{"data.files", false}}) {
      SCOPED_TRACE(c.query);
      auto queried = with({"--query", c.query, "-o", format});
      if (format == "table") queried = table_rows(queried);
      if (c.same_rows) {
        EXPECT_EQ(queried, plain);
        continue;
      }
      // Rows of the service's own files, which hold no file_path member.
      ASSERT_EQ(queried.size(), 2u);  // header and docs/a.txt
      EXPECT_NE(queried[0].find("FilePath"), std::string::npos) << queried[0];
      EXPECT_EQ(queried[0].find("file_path"), std::string::npos) << queried[0];
      EXPECT_NE(queried[1].find("docs/a.txt"), std::string::npos) << queried[1];
    }
  }
}

TEST_F(TabularOutput, ADryRunPlanIsOneRecordWithItsSteps) {
  const auto table = run({"rm", "kelmor://i1/s1/small.txt", "--dry-run", "-o", "table"});
  ASSERT_EQ(table.exit_code, 0) << table.stderr_data;
  for (const char* field : {"| summary.destructive ", "| summary.requires_force ", "| description ",
                            "| impact.risk_level ", "| request_plan[0] "}) {
    EXPECT_NE(table.stdout_data.find(field), std::string::npos) << field << "\n" << table.stdout_data;
  }
  EXPECT_NE(table.stdout_data.find("delete_file/delete_folder"), std::string::npos) << table.stdout_data;
  EXPECT_LT(table.stdout_data.find("| summary.destructive "), table.stdout_data.find("| request_plan[0] "));

  const auto csv = lines_of({"rm", "kelmor://i1/s1/small.txt", "--dry-run", "-o", "csv"});
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv.front(), "field,value");
  EXPECT_EQ(csv.back(), "request_plan[0],delete_file/delete_folder");
  EXPECT_NE(std::find(csv.begin(), csv.end(), "summary.requires_force,true"), csv.end());
}

}  // namespace
}  // namespace zib::kelmor
