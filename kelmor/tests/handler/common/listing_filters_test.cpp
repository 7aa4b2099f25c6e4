/*
 * Checks the rules that decide which entries of a remote listing a command works on: wildcards,
 * size and age filters, folder markers, delete order, sync sets and the overwrite decision. The
 * cases feed hand-made listings to pure planning functions, and touch the disk only where local
 * folders or modification times matter. Many rules concern odd listing data, such as negative
 * sizes, zero times, and folders given both as marker files and as folder entries.
 */
#include "kelmor/src/handler/common/listing_filters.hpp"

#include "handler_common/local_file_identity.hpp"

#include <gtest/gtest.h>

#include "test_messages.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;
using Kind = PlannedDelete::Kind;

// Size and time default to 0 and the type to empty, so a case names just the fields it depends on.
ListedFile listed(std::string path, std::int64_t size = 0, std::int64_t updated_at = 0,
                  std::string type = "") {
  ListedFile file;
  file.file_path = std::move(path);
  file.size = size;
  file.updated_at = updated_at;
  file.file_type = std::move(type);
  return file;
}

TEST(Wildcard, Table) {
  // The drive's rule of the shared matcher: "?" is a literal byte.
  EXPECT_FALSE(wildcard_match("a?c", "abc"));
  // The pattern may match anywhere inside the text; it is not tied to the start or the end.
  EXPECT_TRUE(wildcard_match("a?c", "xa?cx"));
  EXPECT_TRUE(wildcard_match("*a", "*ba"));
  EXPECT_TRUE(wildcard_match("log", "a/catalog/x"));
  // Passes the include pattern but also matches the exclude pattern, and exclusion wins.
  EXPECT_FALSE(passes_include_exclude("a.log", std::string("*.log"), std::string("a*")));
  EXPECT_TRUE(passes_include_exclude("b.log", std::string("*.log"), std::string("a*")));
  EXPECT_FALSE(passes_include_exclude("b.txt", std::string("*.log"), std::nullopt));
}

TEST(FindFilters, SizeAndTime) {
  // "+" means at least, "-" at most and no sign an exact size; units count in steps of 1024.
  EXPECT_EQ(parse_size_filter("+1KB")->comparison, SizeFilter::Comparison::AtLeast);
  EXPECT_TRUE(find_entry_matches(listed("a", 1024), {}, *parse_size_filter("+1KB"), {}, 0));
  EXPECT_TRUE(find_entry_matches(listed("a", 1024), {}, *parse_size_filter("1kib"), {}, 0));
  // One byte over the 1024 limit.
  EXPECT_FALSE(find_entry_matches(listed("a", 1025), {}, *parse_size_filter("-1k"), {}, 0));
  // A negative listed size is treated as 0.
  EXPECT_TRUE(find_entry_matches(listed("a", -5), {}, *parse_size_filter("0"), {}, 0));
  EXPECT_EQ(failure_of(parse_size_filter("+1XB")),
            "invalid --size filter '+1XB': expected [+|-]<number>[B|KB|MB|GB|TB]");

  // A number without a unit is in seconds: 7 * 1000 ms.
  EXPECT_EQ(parse_mtime_filter("7")->age_ms, 7000u);
  // 2 * 3600 * 1000 ms; a space and the long unit name are accepted.
  EXPECT_EQ(parse_mtime_filter("2 hours")->age_ms, 7'200'000u);
  EXPECT_EQ(failure_of(parse_mtime_filter("7w")),
            "invalid --mtime filter '7w': expected [+|-]<number>[s|m|h|d] or <number>[s|m|h|d]");
  // A sign and a unit without a number are refused.
  EXPECT_FALSE(parse_mtime_filter("-d"));

  const std::int64_t day = 86'400'000;
  const std::int64_t now = 100 * day;
  const auto last7 = *parse_mtime_filter("-7d");
  const auto over7 = *parse_mtime_filter("+7d");
  const auto exactly7 = *parse_mtime_filter("7d");
  EXPECT_TRUE(find_entry_matches(listed("a", 0, now - 2 * day), {}, {}, last7, now));
  EXPECT_FALSE(find_entry_matches(listed("a", 0, now - 8 * day), {}, {}, last7, now));
  EXPECT_TRUE(find_entry_matches(listed("a", 0, now - 8 * day), {}, {}, over7, now));
  // An age of 7 days and 1 ms still counts as 7 days, because the age is compared in whole units;
  // 8 days no longer matches.
  EXPECT_TRUE(find_entry_matches(listed("a", 0, now - 7 * day - 1), {}, {}, exactly7, now));
  EXPECT_FALSE(find_entry_matches(listed("a", 0, now - 8 * day), {}, {}, exactly7, now));
  // Taken as a real time, 0 would be 100 days old and match. It stands for an unknown time, so the
  // age filter rejects it.
  EXPECT_FALSE(find_entry_matches(listed("a", 0, 0), {}, {}, over7, now));
  EXPECT_TRUE(find_entry_matches(listed("docs/report.pdf"), std::string("report"), {}, {}, now));
}

TEST(ListingPages, FoldersMarkersAndPrefixes) {
  EXPECT_TRUE(is_folder_entry(listed("a/")));
  // A type of FOLDER is enough, even without a trailing "/".
  EXPECT_TRUE(is_folder_entry(listed("a", 0, 0, "FOLDER")));
  // Nothing is left once the slashes are removed, so there is no folder to name.
  EXPECT_EQ(folder_marker_entry(listed("//")), std::nullopt);

  // "docs/" is the listed prefix itself and is dropped. "docs/x/" is both a marker and a folder
  // entry; the entry with time 1 is kept once. "docs/y/" becomes a folder from its marker alone,
  // which leaves f.txt as the one file.
  FoldedPage page = group_common_prefixes(
      {listed("docs/"), listed("docs/x/"), listed("docs/y/"), listed("docs/f.txt")},
      {FolderEntry{"docs/x/", 1}}, std::string("docs/"));
  EXPECT_EQ(page.files.size(), 1u);
  EXPECT_EQ(page.folders, (std::vector<FolderEntry>{{"docs/x/", 1}, {"docs/y/", 0}}));

  // The marker "p/a/" and the entry "p/a" are the same folder, so it must be walked once. "p/"
  // would list itself again, and "/" names nothing.
  RemotePageSplit split = plan_remote_folders(
      {listed("p/"), listed("p/a/"), listed("p/b.txt")}, {FolderEntry{"p/a", 0}, FolderEntry{"/", 0}}, "p/");
  EXPECT_EQ(split.prefixes, (std::vector<std::string>{"p/a/"}));
  EXPECT_EQ(split.files.size(), 1u);
}

TEST(BottomUpPlan, OrderFiltersAndManifest) {
  std::vector<PlannedDelete> plan;
  // Markers ending in "/" are classified as folders, with the slash removed from their path.
  for (const ListedFile& f : {listed("a/"), listed("a/b/"), listed("a/b/c.txt"), listed("a/x.txt")}) {
    plan.push_back(classify_delete_entry(f));
  }
  // "a" is already planned, so this adds nothing; the empty path below would mean the space itself
  // and is ignored.
  add_unique_folder(plan, "a/");
  add_unique_folder(plan, "");
  // Files come before folders and deeper folders before their parents, so a folder is empty by the
  // time its turn comes.
  sort_dedup_paths(plan);
  EXPECT_EQ(plan, (std::vector<PlannedDelete>{{Kind::File, "a/b/c.txt"},
                                              {Kind::File, "a/x.txt"},
                                              {Kind::Folder, "a/b"},
                                              {Kind::Folder, "a"}}));
  std::vector<PlannedDelete> folders_only = plan;
  // Folder "a/b" matches although its stored path has no trailing "/", so folders are matched as
  // if they had one.
  retain_matching_items(folders_only, std::string("b/"), std::nullopt);
  EXPECT_EQ(folders_only, (std::vector<PlannedDelete>{{Kind::File, "a/b/c.txt"}, {Kind::Folder, "a/b"}}));
  std::vector<PlannedDelete> excluded = plan;
  retain_matching_items(excluded, std::nullopt, std::string("a/b/"));
  EXPECT_EQ(excluded, (std::vector<PlannedDelete>{{Kind::File, "a/x.txt"}, {Kind::Folder, "a"}}));

  const auto items = delete_manifest_items(plan, "i", "s");
  EXPECT_EQ(items[0], (ManifestItem{"delete_file", "kelmor://i/s/a/b/c.txt", {}, 0, {}, {}}));
  EXPECT_EQ(items[3].operation, "delete_folder");

  cli::RmArgs rm;
  // An empty path or a trailing "/" marks a directory even without the recursive option.
  EXPECT_TRUE(is_directory_target(rm, KelmorUri{"i", "s", ""}));
  EXPECT_TRUE(is_directory_target(rm, KelmorUri{"i", "s", "d/"}));
  EXPECT_FALSE(is_directory_target(rm, KelmorUri{"i", "s", "f"}));
}

TEST(SyncPlan, SourceSetsAndExtraFolders) {
  testkit::TempDir dir;
  std::filesystem::create_directories(dir / "src/keep/empty");
  std::filesystem::create_directories(dir / "src/logs");
  testkit::write_file_text(dir / "src/keep/a.txt", "a");
  testkit::write_file_text(dir / "src/logs/x.log", "x");
  // A followed link would add "link" and its contents to the sets checked below.
  std::filesystem::create_directory_symlink(dir / "src/keep", dir / "src/link");
  auto local = plan_sync_uploads(dir / "src", std::nullopt, std::nullopt, std::string("*.log"));
  ASSERT_TRUE(local) << failure_of(local);
  EXPECT_EQ(local->files, (std::set<std::string>{"keep/a.txt"}));
  // The filter removes x.log but not its folder, so "logs" is still created at the destination.
  EXPECT_EQ(local->folders, (std::set<std::string>{"keep", "keep/empty", "logs"}));
  auto rooted = plan_sync_uploads(dir / "src", std::string("src"), std::nullopt, std::nullopt);
  ASSERT_TRUE(rooted);
  EXPECT_TRUE(rooted->files.contains("src/keep/a.txt"));
  EXPECT_TRUE(rooted->folders.contains("src"));

  // Paths become relative to "data/", and the parent "a" is added from the file path since no
  // entry lists it.
  const SourcePathSets remote = plan_sync_from_listing(
      {listed("data/a/b.txt"), listed("data/c.txt")}, {FolderEntry{"data/", 0}, FolderEntry{"data/e/", 0}},
      "data/", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(remote.files, (std::set<std::string>{"a/b.txt", "c.txt"}));
  EXPECT_EQ(remote.folders, (std::set<std::string>{"a", "e"}));

  std::vector<ManifestItem> extra;
  // The same remote set serves as the source: "e" is in it, "gone" is not, and "dst/" is the root
  // of the sync.
  plan_sync_deletions({FolderEntry{"dst/", 0}, FolderEntry{"dst/e/", 0}, FolderEntry{"dst/gone/", 0}},
                      "i", "s", "dst", remote, std::nullopt, std::nullopt, extra);
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0], (ManifestItem{"delete-extra-folder", "kelmor://i/s/dst/gone", {}, 0, {}, {}}));
}

TEST(ListingEntries, ManifestItemAndOverwriteTest) {
  ListedFile file = listed("a", -3);
  file.etag = "";
  file.crc64 = 0;
  // -3 is written as 0, and the empty etag and zero checksum stay unset instead of being recorded
  // as real values.
  EXPECT_EQ(new_listing_entry("find", "s", std::nullopt, file),
            (ManifestItem{"find", "s", {}, 0, {}, {}}));
  file.size = 9;
  file.etag = "e";
  file.crc64 = 7;
  EXPECT_EQ(new_listing_entry("ls", "s", "d", file), (ManifestItem{"ls", "s", "d", 9, "e", 7}));

  testkit::TempDir dir;
  using S = handler_common::OverwriteStrategy;
  EXPECT_FALSE(*local_file_is_current(dir / "missing", 5, S::NoClobber));
  testkit::write_file_text(dir / "f", "x");
  std::filesystem::last_write_time(dir / "f", std::filesystem::file_time_type::clock::now());
  const std::int64_t local_ms = *handler_common::file_mtime_millis(dir / "f");
  EXPECT_FALSE(*local_file_is_current(dir / "f", local_ms, S::Force));
  // NoClobber needs no remote time: an existing file is enough to skip.
  EXPECT_TRUE(*local_file_is_current(dir / "f", std::nullopt, S::NoClobber));
  EXPECT_TRUE(*local_file_is_current(dir / "f", local_ms, S::Newer));
  EXPECT_FALSE(*local_file_is_current(dir / "f", local_ms + 1, S::Newer));
  // Under Newer, an unknown remote time cannot prove the local file current, so it is downloaded
  // again.
  EXPECT_FALSE(*local_file_is_current(dir / "f", std::nullopt, S::Newer));
}

}  // namespace
}  // namespace zib::kelmor::handler
