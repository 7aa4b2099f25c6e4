/*
 * Checks the parsing and row building behind ls, mkdir, find, cat and mv on plain values, with no
 * store involved. Helpers that can refuse their input return a result, and the tests compare its
 * error text in full, so the wording is part of what callers may rely on. The later cases cover
 * the arguments mv hands to its copy phase and the option names taken from the command line
 * parser, which feed the filters of a dry run.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/listing_reports/ls_rows.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::error_text;

using std::nullopt;

TEST(LsEntries, MergeSortColumnsAndPages) {
  // "a/" arrives both as an object and as a directory prefix and must come out once, as a
  // directory. The result is ordered by key, so it precedes "b" although "b" was given first.
  auto entries = merge_ls_entries({{"b", 3, "t2", nullopt, nullopt}, {"a/", 0, nullopt, nullopt, nullopt}},
                                  {"a/"});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "a/");
  EXPECT_EQ(entries[0].entry_type, "directory");
  EXPECT_EQ(entries[1].entry_type, "file");

  ASSERT_TRUE(sort_ls_entries(entries, std::string("last-modified")));
  EXPECT_EQ(entries[0].key, "a/");  // no time sorts first
  // Field names are case-sensitive. The refused sort must also leave the entries in place, because
  // the row check further down still reads "b" at index 1.
  EXPECT_EQ(error_text(sort_ls_entries(entries, std::string("Size")).error()),
            "unsupported ls sort field 'Size': expected key, size, or last-modified");

  // Names are trimmed and blank parts dropped; if nothing remains, as with a lone comma, the
  // defaults apply.
  EXPECT_EQ(parse_ls_columns(std::string(" key , ,size "), default_ls_object_columns()),
            (std::vector<std::string>{"key", "size"}));
  EXPECT_EQ(parse_ls_columns(std::string(","), default_ls_object_columns()),
            default_ls_object_columns());
  // The page is what is left of the limit, capped at 1000: 1200 - 950 gives 250, and 5000 - 100 =
  // 4900 is cut to 1000. When more has been seen than the limit allows, the answer is 0 and not a
  // wrapped unsigned difference.
  EXPECT_EQ(ls_page_size(950, 1200), 250u);
  EXPECT_EQ(ls_page_size(100, 5000), 1000u);
  EXPECT_EQ(ls_page_size(10, 5), 0u);

  // Absent fields are written as null, so a row has the same keys whatever the listing knew.
  EXPECT_EQ(ls_entry_row(entries[1], false).dump(),
            R"({"entry_type":"file","etag":null,"key":"b","last_modified":"t2","size":3,"storage_class":null})");
  // The flag turns the size into text: 1536 / 1024 is 1.50 KiB.
  EXPECT_EQ(ls_entry_row({"k", nullopt, nullopt, nullopt, "file", 1536}, true)["size"], "1.50 KiB");
}

TEST(ListingEntries, NamedThings) {
  // The listing prefix is cut from the key, so "logs/a/" under "logs/" becomes "a/". Without a
  // prefix the whole key remains, except for a leading slash.
  EXPECT_EQ(listing_directory_entry("b", "logs/a/", std::string("logs/")).relative_key, "a/");
  EXPECT_EQ(listing_directory_entry("b", "logs/a/", nullopt).relative_key, "logs/a/");
  EXPECT_EQ(listing_directory_entry("b", "/x/", nullopt).relative_key, "x/");
  const auto version = listing_version_entry("b", nullopt, "k", "v1");
  // The version id is part of the source, which keeps two versions of one key apart.
  EXPECT_EQ(version.source, "zib://b/k?versionId=v1");
  EXPECT_EQ(version.version_id, "v1");
  EXPECT_EQ(listing_directory_entry("b", "d/", nullopt).item_type, "directory");
  const auto bucket = listing_bucket_entry("bk", std::string("2024-01-01"));
  EXPECT_EQ(bucket.source, "zib://bk");
  EXPECT_EQ(bucket.relative_key, "bk");
  EXPECT_EQ(bucket.last_modified, "2024-01-01");
}

TEST(MkdirChecks, FolderKeysAndParents) {
  EXPECT_EQ(*mkdir_target("zib://b/photos", nullopt, nullopt, "jov-zib mkdir"), (MkdirTarget{"b", "photos/"}));
  // The leading slash of the key is dropped and a trailing one is ensured, so "/a/" becomes "a/"
  // just as "photos" becomes "photos/".
  EXPECT_EQ(*mkdir_target("zib://b//a/", nullopt, nullopt, "jov-zib mkdir"), (MkdirTarget{"b", "a/"}));
  // Here a key is present, but it is only a slash and nothing is left after trimming. That gets
  // its own message, unlike a URI that names just a bucket.
  EXPECT_EQ(error_text(mkdir_target("zib://b//", nullopt, nullopt, "jov-zib mkdir").error()),
            "jov-zib mkdir requires a non-empty folder key");
  for (const std::string bucket_only : {"zib://b", "zib://b/"}) {
    EXPECT_EQ(error_text(mkdir_target(bucket_only, nullopt, nullopt, "jov-zib mkdir").error()),
              "invalid ZIB URI '" + bucket_only + "': expected zib://bucket/key");
  }
  // Parents come outermost first and the empty segment between the two slashes is skipped. Without
  // the parents flag only the folder itself is returned.
  EXPECT_EQ(mkdir_parent_keys("x//y/", true), (std::vector<std::string>{"x/", "x/y/"}));
  EXPECT_EQ(mkdir_parent_keys("a/b/", false), std::vector<std::string>{"a/b/"});
}

TEST(FindChecks, MtimeFiltersAndMatching) {
  using namespace std::chrono;
  // A fixed current time keeps the bounds exact: seven days back from 10 January is 3 January.
  const auto now = sys_days{2025y / 1 / 10};
  const auto week = parse_mtime_filter("-7d", now);
  ASSERT_TRUE(week);
  EXPECT_EQ(week->kind, MtimeKind::Newer);
  EXPECT_EQ(week->bound, now - days(7));
  EXPECT_EQ(parse_mtime_filter("+ 7 days", now)->kind, MtimeKind::Older);
  EXPECT_TRUE(parse_mtime_filter("7 DAYS", now));
  // Without a sign the filter is a window one unit wide. A bare number counts seconds, hence the
  // width of one second.
  const auto ten = parse_mtime_filter("10", now);
  EXPECT_EQ(ten->kind, MtimeKind::Window);
  EXPECT_EQ(ten->bound - ten->window_start, seconds(1));
  // 9223372036854775808 is one more than a signed 64-bit integer holds. 99999999999999 does fit as
  // a count, but as a number of days it must still be refused.
  for (const auto* bad : {"7w", "d", "-", "1.5h", "9223372036854775808", "99999999999999d"}) {
    const auto parsed = parse_mtime_filter(bad, now);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(error_text(parsed.error()),
              std::string("invalid --mtime filter '") + bad +
                  "': expected [+|-]<number>[s|m|h|d] or <number>[s|m|h|d]");
  }

  FindFilters filters;
  // A name without a wildcard matches anywhere in the key, while a pattern has to cover the name
  // to its end, so "*.log" rejects "a.log.gz".
  filters.name = "log";
  EXPECT_TRUE(find_entry_matches({"2024/logs/a.txt", 1, nullopt, nullopt, nullopt}, filters));
  filters.name = "*.log";
  EXPECT_FALSE(find_entry_matches({"a.log.gz", 1, nullopt, nullopt, nullopt}, filters));
  filters.name.reset();
  filters.mtime = *week;
  // An entry without a time can't satisfy a time filter. The next two lines show that both the
  // HTTP date form and the ISO form are understood.
  EXPECT_FALSE(find_entry_matches({"k", 1, nullopt, nullopt, nullopt}, filters));
  EXPECT_TRUE(find_entry_matches({"k", 1, "Wed, 08 Jan 2025 00:00:00 GMT", nullopt, nullopt}, filters));
  EXPECT_FALSE(find_entry_matches({"k", 1, "2024-12-01T00:00:00Z", nullopt, nullopt}, filters));
  filters.mtime.reset();
  // Greater includes the bound itself: 10 passes and 9 does not.
  filters.size = SizePredicate{SizeComparison::Greater, 10};
  EXPECT_TRUE(find_entry_matches({"k", 10, nullopt, nullopt, nullopt}, filters));
  EXPECT_FALSE(find_entry_matches({"k", 9, nullopt, nullopt, nullopt}, filters));
  filters.size.reset();
  filters.storage_class = "IA";
  EXPECT_FALSE(find_entry_matches({"k", 9, nullopt, nullopt, nullopt}, filters));
  EXPECT_TRUE(find_entry_matches({"k", 9, nullopt, nullopt, "IA"}, filters));
}

TEST(CatChecks, RangeOption) {
  EXPECT_EQ(*parse_range_option("0-99"), "bytes=0-99");
  EXPECT_EQ(*parse_range_option("bytes=0-99"), "bytes=0-99");
  // Bounds are rewritten as plain numbers, so blanks and leading zeros vanish.
  EXPECT_EQ(*parse_range_option(" 007-010 "), "bytes=7-10");
  // The "bytes=" prefix is case-sensitive. A lone "-" has neither bound, so it gets the general
  // message and not the one for open ranges.
  for (const auto* bad : {"Bytes=0-1", "-", "1--2", "a-"}) {
    EXPECT_EQ(error_text(parse_range_option(bad).error()),
              std::string("invalid --range '") + bad + "': range bounds must be decimal bytes");
  }
  // An open range says that it is refused as such.
  for (const auto* open : {"5-", "-5", "bytes=-5", " 100- "}) {
    EXPECT_EQ(error_text(parse_range_option(open).error()),
              std::string("invalid --range '") + open +
                  "': range bounds must be decimal bytes; open ranges such as -500 or 100- are refused, give both "
                  "bounds as START-END");
  }
  EXPECT_EQ(error_text(parse_range_option("9-5").error()), "invalid --range '9-5': start must be <= end");
  // The start exceeds 64 bits and is also larger than the end; the range of the number is reported
  // first.
  EXPECT_EQ(error_text(parse_range_option("99999999999999999999-1").error()),
            "invalid --range '99999999999999999999-1': start is out of range");
  EXPECT_EQ(error_text(parse_range_option("12").error()),
            "invalid --range '12': expected START-END or bytes=START-END");
}

}  // namespace
}  // namespace zib::jovzib::handler

#include "zib/src/handler/transfer_batch/mv_copy_phase.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(MvCopyPhase, RecursiveForcedAndWithoutOwnThreshold) {
  cli::MvArgs mv;
  mv.source = "./a";
  mv.destination = "zib://b/a";
  mv.overwrite_strategy = cli::OverwriteStrategy::NoClobber;
  mv.checkpoint_threshold = "64MB";
  mv.report_path = "ignored.csv";
  mv.include = "*.txt";
  // The copy phase replaces mv's own choices: it is forced despite NoClobber, drops the threshold,
  // and takes its report path from the argument and not from mv. The second argument decides the
  // checkpoint, while include passes through unchanged.
  const auto cp = mv_copy_phase_args(mv, true, std::string("r.csv"));
  EXPECT_TRUE(cp.recursive);
  EXPECT_TRUE(cp.checkpoint);
  EXPECT_EQ(cp.overwrite_strategy, cli::OverwriteStrategy::Force);
  EXPECT_EQ(cp.checkpoint_threshold, std::nullopt);
  EXPECT_EQ(cp.report_path, "r.csv");
  EXPECT_EQ(cp.include, "*.txt");
  EXPECT_FALSE(mv_copy_phase_args(mv, false, std::nullopt).checkpoint);
}

}  // namespace
}  // namespace zib::jovzib::handler

#include <algorithm>

#include "zib/src/handler/command/command_description.hpp"

namespace zib::jovzib::handler {
namespace {

bool names_option(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A high-level command's options are the parser's: the dry-run plan's
// filters follow the options its command line defines.
TEST(HighLevelOptionNames, ComeFromTheParser) {
  EXPECT_EQ(high_level_option_names("stat").front(), "path");
  EXPECT_TRUE(names_option(high_level_option_names("cp"), "checkpoint"));
  // mv offers no checkpoint option of its own, even though its copy phase can run with one.
  EXPECT_FALSE(names_option(high_level_option_names("mv"), "checkpoint"));
  for (const std::string_view word : {"cp", "mv", "sync", "rm", "restore"}) {
    EXPECT_TRUE(names_option(high_level_option_names(word), "include")) << word;
    EXPECT_TRUE(names_option(high_level_option_names(word), "exclude")) << word;
  }
  for (const std::string_view name : {"name", "size", "mtime", "storage-class"}) {
    EXPECT_TRUE(names_option(high_level_option_names("find"), name)) << name;
  }
  for (const std::string_view word : {"ls", "du", "cat", "presign", "rb", "mkdir"}) {
    EXPECT_FALSE(names_option(high_level_option_names(word), "include")) << word;
    EXPECT_FALSE(names_option(high_level_option_names(word), "storage-class")) << word;
  }
  // Words without options of their own give an empty list and not an error.
  EXPECT_TRUE(high_level_option_names("nosuch").empty());
  EXPECT_TRUE(high_level_option_names("bucket").empty());
}

}  // namespace
}  // namespace zib::jovzib::handler
