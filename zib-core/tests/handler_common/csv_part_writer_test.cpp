/*
 * Checks the writing of CSV reports that are split into numbered parts once a byte limit is
 * reached. Rows pass through a writer that counts bytes, opens the next part when a line would not
 * fit, and gives the files their final names on commit. Creation can fail, so each test checks the
 * writer before using it, and rows must come before the commit. The tests then read the folder
 * back, comparing file contents and the set of names left behind.
 */
#include "handler_common/csv_part_writer.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

using Row = std::vector<std::string>;

// A comma, a quote, a line feed or a carriage return brings quotes around the field. A quote
// inside is doubled, so a field of one quote becomes four characters; an empty field stays bare,
// which leaves the line ending in a comma.
TEST(CsvText, QuotesOnlyFieldsThatNeedIt) {
  EXPECT_EQ(csv_line(Row{"a,b", "\"", "x\ny", "r\rs", "plain", ""}),
            "\"a,b\",\"\"\"\",\"x\ny\",\"r\rs\",plain,\n");
}

// Part 1 keeps the report's own name. Later parts put their number before the extension, padded to
// four digits but not cut at four, so 10000 is written whole. A name without an extension gets
// .csv, and a path ending in a slash gets the name "report".
TEST(CsvText, PartNames) {
  EXPECT_EQ(csv_part_path("dir/cp-7-999.csv", 1), std::filesystem::path("dir/cp-7-999.csv"));
  EXPECT_EQ(csv_part_path("dir/cp-7-999.csv", 2), std::filesystem::path("dir/cp-7-999.part-0002.csv"));
  EXPECT_EQ(csv_part_path("out", 2), std::filesystem::path("out.part-0002.csv"));
  EXPECT_EQ(csv_part_path("r.csv", 10000), std::filesystem::path("r.part-10000.csv"));
  EXPECT_EQ(csv_part_path("logs/", 3), std::filesystem::path("logs/report.part-0003.csv"));
}

TEST(CsvPartWriter, RotatesAtTheByteLimitWithoutSplittingLines) {
  testkit::TempDir dir;
  const auto base = dir / "nested" / "r.csv";
  CsvWriterOptions options;
  // A small limit makes the rotation easy to count by hand: header and line ends are part of the
  // sum.
  options.part_byte_limit = 20;
  auto writer = CsvPartWriter::create(base, Row{"h"}, options);  // header "h\n": 2 bytes
  ASSERT_TRUE(writer) << fmt_cli_error(writer.error());
  // 2 + 18 = 20: exactly at the limit is still accepted.
  ASSERT_TRUE(writer->write_row(Row{std::string(17, 'a')}));
  EXPECT_EQ(writer->bytes_in_part(), 20u);
  // A full part takes no further line, however short.
  ASSERT_TRUE(writer->write_row(Row{"b"}));
  // Part 1 holds 20 bytes and "b\n" would make 22, so the row opens part 2, which then holds 2 + 2
  // = 4 bytes.
  EXPECT_EQ(writer->part_number(), 2u);
  // The first line of a part goes in whatever its size.
  ASSERT_TRUE(writer->write_row(Row{std::string(40, 'c')}));
  // 4 + 41 = 45 passes the limit, so part 3 opens. There the header and the row make 43 bytes,
  // still too many, but a new part would offer no more room, so the row is accepted.
  EXPECT_EQ(writer->part_number(), 3u);
  ASSERT_TRUE(writer->write_row(Row{"d"}));
  // Part 3 is already over the limit, so the next row goes to part 4.
  EXPECT_EQ(writer->part_number(), 4u);
  ASSERT_TRUE(writer->commit());

  // Each part repeats the header, so it can be read without the others.
  EXPECT_EQ(testkit::read_file_text(base), "h\n" + std::string(17, 'a') + "\n");
  EXPECT_EQ(testkit::read_file_text(dir / "nested" / "r.part-0002.csv"), "h\nb\n");
  EXPECT_EQ(testkit::read_file_text(dir / "nested" / "r.part-0003.csv"),
            "h\n" + std::string(40, 'c') + "\n");
  EXPECT_EQ(testkit::read_file_text(dir / "nested" / "r.part-0004.csv"), "h\nd\n");
}

TEST(CsvPartWriter, HeaderOnlyFileAndReplaceMode) {
  testkit::TempDir dir;
  // The old text is longer than the new header line, so a file overwritten in place without being
  // shortened would show a leftover tail.
  testkit::write_file_text(dir / "r.csv", "old content that is long\n");
  {
    auto writer = CsvPartWriter::create(dir / "r.csv", Row{"command", "a,b"});
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->commit());
  }
  EXPECT_EQ(testkit::read_file_text(dir / "r.csv"), "command,\"a,b\"\n");
}

TEST(CsvPartWriter, CreateNewRefusesExistingFilesAndLinks) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "victim", "keep");
  std::filesystem::create_symlink(dir / "victim", dir / "link.csv");
  CsvWriterOptions exclusive;
  exclusive.mode = CsvOpenMode::CreateNew;
  // A link is refused in the exclusive mode and in the default one below; the victim's unchanged
  // text shows that nothing was written through it.
  auto through_link = CsvPartWriter::create(dir / "link.csv", Row{"h"}, exclusive);
  ASSERT_FALSE(through_link);
  EXPECT_EQ(through_link.error().variant(), agent::CliErrorVariant::Io);
  auto replace_link = CsvPartWriter::create(dir / "link.csv", Row{"h"});
  ASSERT_FALSE(replace_link);
  EXPECT_EQ(testkit::read_file_text(dir / "victim"), "keep");

  testkit::write_file_text(dir / "taken.csv", "x");
  EXPECT_FALSE(CsvPartWriter::create(dir / "taken.csv", Row{"h"}, exclusive));
  EXPECT_EQ(testkit::read_file_text(dir / "taken.csv"), "x");
  // The exclusive mode succeeds once the name is free.
  EXPECT_TRUE(CsvPartWriter::create(dir / "fresh.csv", Row{"h"}, exclusive));
}

TEST(CsvPartWriter, AppendModeAndStalePartRemoval) {
  testkit::TempDir dir;
  const auto base = dir / "run.txt";
  // Of these names just run.part-0003.csv has the form a later part gets, even though the report
  // itself ends in .txt. The others differ by missing padding, by the number 1, which has no part
  // name, or by a plus sign, and must survive.
  for (const char* stale : {"run.part-0003.csv", "run.part-3.csv", "run.part-0001.csv",
                            "run.part-+0002.csv"}) {
    testkit::write_file_text(dir / stale, "old");
  }
  CsvWriterOptions options;
  options.remove_stale_parts = true;
  options.mode = CsvOpenMode::Append;
  { ASSERT_TRUE(CsvPartWriter::create(base, Row{"h"}, options)); }
  auto again = CsvPartWriter::create(base, Row{"h"}, options);
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->write_row(Row{"v"}));
  ASSERT_TRUE(again->commit());
  // Two writers were created in append mode, yet the header stands once.
  EXPECT_EQ(testkit::read_file_text(base), "h\nv\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"run.txt", "run.part-3.csv", "run.part-0001.csv",
                                                  "run.part-+0002.csv"}));
}

// Until commit the rows stand under a temporary name beside the report: an
// earlier report keeps its name and content, a writer dropped before its
// commit leaves nothing, and parts of an earlier run go only on commit.
TEST(CsvPartWriter, RowsTakeTheReportsNameOnlyOnCommit) {
  testkit::TempDir dir;
  const auto base = dir / "r.csv";
  testkit::write_file_text(base, "earlier\n");
  testkit::write_file_text(dir / "r.part-0002.csv", "earlier part\n");
  CsvWriterOptions options;
  options.remove_stale_parts = true;
  {
    auto dropped = CsvPartWriter::create(base, Row{"h"}, options);
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(dropped->write_row(Row{"lost"}));
    EXPECT_EQ(testkit::read_file_text(base), "earlier\n");
    EXPECT_EQ(dir.entries().size(), 3u);  // the report, its part, one temporary file
  }
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"r.csv", "r.part-0002.csv"}));

  auto writer = CsvPartWriter::create(base, Row{"h"}, options);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->write_row(Row{"kept"}));
  ASSERT_TRUE(writer->commit());
  EXPECT_EQ(testkit::read_file_text(base), "h\nkept\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"r.csv"}));
  // A commit ends the writer: a later row is an error, not a silent loss.
  EXPECT_FALSE(writer->write_row(Row{"late"}));
}

// Nothing but a regular file is written under a report's name: a FIFO or
// a folder there is refused at once (a FIFO without a reader would hold
// an open for writing forever), in every mode.
TEST(CsvPartWriter, RefusesWhatIsNoRegularFileUnderTheName) {
  testkit::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.csv").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.csv");
  for (const CsvOpenMode mode : {CsvOpenMode::Replace, CsvOpenMode::Append}) {
    CsvWriterOptions options;
    options.mode = mode;
    for (const char* name : {"fifo.csv", "folder.csv"}) {
      SCOPED_TRACE(name);
      auto writer = CsvPartWriter::create(dir / name, Row{"h"}, options);
      ASSERT_FALSE(writer);
      // The message must contain the full path, so the user can tell which name is blocked.
      EXPECT_NE(fmt_cli_error(writer.error()).find((dir / name).string()), std::string::npos)
          << fmt_cli_error(writer.error());
    }
  }
  // Appending a single line refuses a FIFO as well. The folder check below then shows that no
  // refused attempt left a temporary file.
  EXPECT_FALSE(append_csv_line(dir / "fifo.csv", "h\n", "row\n"));
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"fifo.csv", "folder.csv"}));
}

}  // namespace
}  // namespace zib::handler_common
