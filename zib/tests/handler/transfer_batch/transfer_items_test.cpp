/*
 * Covers the way from a listed object or walked file to a planned transfer, and the sync decision
 * whether that transfer is needed at all. Destinations are derived by cutting the prefix or root
 * from the key or path and joining the rest to the target, and the resulting items are then
 * numbered into a plan. For sync, an item is compared with a file on disk or with a
 * DestinationIndex of listed objects. The index tests fill it with add() and call seal() before
 * they look anything up.
 */
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::object;

using test_helpers::write_text;

using std::nullopt;

TEST(DeriveTransferDestination, RemoteAndLocalTargets) {
  // The relative key is the object key without the prefix, with the parent name put back in front
  // when one is given.
  struct Case {
    std::string prefix;
    std::optional<std::string> parent;
    std::string destination, key, relative, expected;
  };
  // Key photos/2024/a.jpg without photos/ leaves 2024/a.jpg; with parent "photos" it becomes
  // photos/2024/a.jpg again. One slash then joins it to the destination. When the key equals the
  // prefix nothing is left, so the result is the destination with a trailing slash.
  const std::vector<Case> cases = {
      {"photos/", nullopt, "zib://dst/backup", "photos/2024/a.jpg", "2024/a.jpg",
       "zib://dst/backup/2024/a.jpg"},
      {"photos/", "photos", "zib://dst/backup", "photos/2024/a.jpg", "photos/2024/a.jpg",
       "zib://dst/backup/photos/2024/a.jpg"},
      {"photos/", nullopt, "/out", "photos/2024/a.jpg", "2024/a.jpg", "/out/2024/a.jpg"},
      {"photos/", "photos", "/out", "photos/2024/a.jpg", "photos/2024/a.jpg",
       "/out/photos/2024/a.jpg"},
      {"k", nullopt, "zib://dst", "k", "", "zib://dst/"},
      {"k", nullopt, "/out", "k", "", "/out/"},
  };
  for (const auto& c : cases) {
    const auto item = derive_transfer_destination("src", c.prefix, c.destination, c.parent,
                                                  object(c.key, 9));
    ASSERT_TRUE(item) << c.key;
    EXPECT_EQ(item->relative_key, c.relative);
    EXPECT_EQ(item->destination, c.expected);
    EXPECT_EQ(item->source, "zib://src/" + c.key);
    EXPECT_EQ(item->size, 9u);
  }
  // A destination without a bucket name is an error for the call, unlike a bad key, which only
  // marks its own item.
  EXPECT_FALSE(derive_transfer_destination("src", "", "zib://", nullopt, object("k")));
}

TEST(DeriveTransferDestination, HostileKeysNeverLeaveTheLocalRoot) {
  // Each is planned as a refused item (a failed row), never as a path.
  for (const auto* key : {"../escape", "a/../../escape", "a//b", "./x", "a\\..\\..\\x", "bad\xff\xfe"}) {
    // Some of these keys climb out of /out. Others stay inside but do not map cleanly to a path:
    // "a//b" would land on the same file as "a/b". Backslashes separate folders on some platforms,
    // and the last key is not valid UTF-8.
    const auto item = derive_transfer_destination("src", "", "/out", nullopt, object(key));
    ASSERT_TRUE(item) << key;
    ASSERT_TRUE(item->refused) << key;
    EXPECT_TRUE(item->refused->starts_with("refusing ")) << *item->refused;
  }
  EXPECT_FALSE(derive_transfer_destination("src", "", "/out", nullopt, object("a/b.txt"))->refused);
  // A leading "/" is part of the prefix rule, not an absolute path.
  EXPECT_EQ(derive_transfer_destination("src", "", "/out", nullopt, object("/etc/passwd"))
                ->destination,
            "/out/etc/passwd");
  // The same keys are fine as remote keys.
  EXPECT_TRUE(derive_transfer_destination("src", "", "zib://b/p", nullopt, object("../x")));
}

TEST(DeriveSyncDestination, RelativeKeysOfWalkedFiles) {
  const auto item = derive_sync_destination("/src", "/src/a/b.txt", "zib://b/k/", nullopt);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->relative_key, "a/b.txt");
  // The target already ends in a slash, so none is added; the earlier cases without one get
  // exactly one.
  EXPECT_EQ(item->destination, "zib://b/k/a/b.txt");
  EXPECT_EQ(item->size, 0u);  // no such file: size 0, no error
  // A file outside the walked root has no relative key, so the call fails instead of inventing
  // one.
  const auto outside = derive_sync_destination("/src", "/other/a.txt", "/out", nullopt);
  ASSERT_FALSE(outside);
  EXPECT_EQ(*outside.error().text(), "failed to derive relative path: prefix not found");
}

TEST(LocalPlans, SourceItemsAndExtraFilesWithoutFollowingLinks) {
  testkit::TempDir dir;
  const auto src = dir / "src";
  const auto dst = dir / "dst";
  const auto outside = dir / "outside";
  write_text(src / "b/1", "one");
  write_text(src / "a/2", "two!");
  write_text(src / "c", "");
  write_text(dst / "a/2", "x");
  write_text(dst / "stale.txt", "x");
  write_text(outside / "precious.txt", "keep");
  std::filesystem::create_directory_symlink(outside, dst / "linked");

  // The link points at a file outside the source tree. It must be listed among the skipped links
  // and must not be planned as an upload of its target.
  std::filesystem::create_symlink(outside / "precious.txt", src / "leak.txt");
  const auto planned = plan_local_source_items(src, "zib://b/p", true);
  ASSERT_TRUE(planned);
  const auto* items = &planned->items;
  // The three regular files come back sorted by key, a/2, b/1 and c, although b/1 was written
  // first. Each key begins with the name of the source folder itself.
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].relative_key, "src/a/2");
  EXPECT_EQ((*items)[0].destination, "zib://b/p/src/a/2");
  EXPECT_EQ((*items)[0].size, 4u);
  EXPECT_EQ((*items)[2].relative_key, "src/c");
  EXPECT_EQ(planned->links, (std::vector<SkippedLink>{{"src/leak.txt", (src / "leak.txt").string()}}));

  write_text(dst / "leak.txt", "an earlier copy");
  const auto extra = plan_local_delete_extra(src, dst, src.string(), false, nullopt, nullopt);
  ASSERT_TRUE(extra);
  std::vector<std::string> keys;
  // The linked folder shows up as one entry, and precious.txt below its target does not, so the
  // walk does not enter links. The file a/2 exists on both sides and is not extra.
  for (const auto& action : *extra) keys.push_back(action.relative_key);
  // "leak.txt" is a name the source holds (as a link): not extraneous.
  EXPECT_EQ(keys, (std::vector<std::string>{"linked", "stale.txt"}));
  // The source here is a regular file, and planning a tree needs a folder.
  EXPECT_FALSE(plan_local_source_items(src / "c", "zib://b", false));
}

TEST(TransferPlanRows, NumberedWithOperationsBySide) {
  std::vector<TransferItem> items{
      {nullopt, "a", "zib://s/a", "zib://d/a", "\"e\"", "t", 1},
      {nullopt, "b", "zib://s/b", "/out/b", nullopt, nullopt, 2},
      {nullopt, "c", "/in/c", "zib://d/c", nullopt, nullopt, 3},
  };
  const auto plan = number_transfer_plan(transfer_manifest_items(items));
  ASSERT_EQ(plan.items.size(), 3u);
  EXPECT_EQ(plan.items[0].operation, "copy");
  EXPECT_EQ(plan.items[1].operation, "download");
  EXPECT_EQ(plan.items[2].operation, "upload");
  EXPECT_EQ(plan.items[2].action_id, 3u);
  EXPECT_EQ(plan.total_bytes, 6u);
  // Converting an item leaves its id at 0. Ids starting at 1 are given out when the plan is
  // numbered.
  EXPECT_EQ(to_transfer_manifest_item(items[0], "x").action_id, 0u);
}

TEST(SyncUpToDate, ARemoteSourceIsComparedByItsListedFacts) {
  TransferItem item;
  item.source = "zib://b/dir/k";
  item.size = 9;
  item.etag = "\"e\"";
  item.last_modified = "t1";
  // The attributes come from the item alone, with the key taken from the source address after the
  // bucket name.
  const auto source = remote_source_attributes(item);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->key, "dir/k");
  EXPECT_EQ(source->size, 9u);
  EXPECT_EQ(source->etag, "\"e\"");
  EXPECT_EQ(source->last_modified, "t1");
}

TEST(SyncUpToDate, ComparesBySidesSizesEtagsAndTimes) {
  // This item has size 10, ETag "e" and time t1, and each row below is compared with it.
  const TransferItem remote{nullopt, "k", "zib://s/k", "zib://d/k", "\"e\"", "t1", 10};
  // Equal ETags settle the matter even when sizes differ, as in the first row with 11 against 10.
  // Otherwise the sizes must match, and with exact timestamps the times must match too. A missing
  // time counts as a difference, so the item is copied again.
  const struct {
    ListedObject listed;
    bool exact_timestamps;
    bool up_to_date;
  } remote_cases[] = {
      {{"k", 11, "t2", "\"e\"", nullopt}, false, true},        // ETags first
      {{"k", 11, "t2", "\"other\"", nullopt}, false, false},   // sizes differ
      {{"k", 10, "t2", "\"other\"", nullopt}, false, true},
      {{"k", 10, "t2", "\"other\"", nullopt}, true, false},    // times differ
      {{"k", 10, "t1", "\"other\"", nullopt}, true, true},
      {{"k", 10, nullopt, "\"other\"", nullopt}, true, false},  // no time to compare
      {{"j", 10, "t1", "\"e\"", nullopt}, false, false},       // not listed
  };
  for (const auto& c : remote_cases) {
    const DestinationIndex index("d", {c.listed});
    EXPECT_EQ(*sync_item_up_to_date(remote, &index, c.exact_timestamps), c.up_to_date)
        << c.listed.key << " " << c.listed.size << " " << c.exact_timestamps;
  }
  // Without an index nothing is known about the remote destination, so the item counts as out of
  // date.
  EXPECT_FALSE(*sync_item_up_to_date(remote, nullptr, false));
  // The index answers for its own bucket only.
  const DestinationIndex other_bucket("dd", {ListedObject{"k", 10, "t1", "\"e\"", nullopt}});
  EXPECT_FALSE(*sync_item_up_to_date(remote, &other_bucket, false));

  testkit::TempDir dir;
  const auto a = dir / "a";
  const auto b = dir / "b";
  write_text(a, "12345");
  write_text(b, "abcde");
  // UTIME_OMIT leaves the access time alone, and the second entry sets the modification time of b
  // to 1000 seconds after the epoch, far from that of a.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
  ::utimensat(AT_FDCWD, b.c_str(), times, 0);
  const TransferItem local{nullopt, "a", a.string(), b.string(), nullopt, nullopt, 5};
  // Both files have 5 bytes, which is enough until exact timestamps are asked for. A local
  // destination is read from disk, so no index is needed.
  EXPECT_TRUE(*sync_item_up_to_date(local, nullptr, false));
  EXPECT_FALSE(*sync_item_up_to_date(local, nullptr, true));

  // This item carries no listed time, so the exact comparison has nothing to match and reports a
  // difference.
  const TransferItem download{nullopt, "a", "zib://s/a", b.string(), nullopt, nullopt, 5};
  EXPECT_TRUE(*sync_item_up_to_date(download, nullptr, false));
  EXPECT_FALSE(*sync_item_up_to_date(download, nullptr, true));
  // A missing destination file is the normal case for a first sync: it means "not up to date" and
  // is not an error.
  const TransferItem missing{nullopt, "a", "zib://s/a", (dir / "none").string(), nullopt, nullopt, 5};
  EXPECT_FALSE(*sync_item_up_to_date(missing, nullptr, false));

  const TransferItem upload{nullopt, "a", a.string(), "zib://d/a", nullopt, nullopt, 5};
  const DestinationIndex uploaded("d", {ListedObject{"a", 5, nullopt, nullopt, nullopt}});
  EXPECT_TRUE(*sync_item_up_to_date(upload, &uploaded, false));
  EXPECT_FALSE(*sync_item_up_to_date(upload, &uploaded, true));
  // A missing source is different. The index lists a matching object of 5 bytes, but the local
  // source must be readable, so the call reports an I/O error.
  const TransferItem gone{nullopt, "a", (dir / "gone").string(), "zib://d/a", nullopt, nullopt, 5};
  EXPECT_EQ(sync_item_up_to_date(gone, &uploaded, false).error().variant(),
            agent::CliErrorVariant::Io);
}

TEST(DestinationIndex, FindsKeysOfAnyBytesBelowItsPrefixAndKeepsTheFirstOfADuplicate) {
  // The length is passed because building the string from a plain C string would stop at the NUL
  // byte inside the key.
  const std::string odd_key("p/dir/caf\xe9\xff\x00z", 14);  // not UTF-8, with a NUL byte
  DestinationIndex index("b", "p/", true);
  for (const auto& object : {ListedObject{"p/z", 3, "t", nullopt, "STANDARD"},
                             ListedObject{odd_key, 1, nullopt, "\"x\"", nullopt},
                             ListedObject{"p/a/", 0, nullopt, nullopt, nullopt},
                             ListedObject{"elsewhere", 9, nullopt, nullopt, nullopt},  // not below the prefix
                             ListedObject{"p/z", 4, nullopt, nullopt, nullopt}}) {
    index.add(object);
  }
  // Keys are added in arbitrary order, and sealing comes after the last add and before the first
  // lookup.
  index.seal();
  // Five objects are added, but one lies outside the prefix and one repeats p/z, which leaves
  // three.
  EXPECT_EQ(index.size(), 3u);
  const auto odd = index.find("zib://b/" + odd_key);
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(*odd, (ListedObject{odd_key, 1, nullopt, "\"x\"", nullopt}));
  EXPECT_EQ(index.find("zib://b/" + odd_key.substr(0, 12)), nullopt);  // cut at the NUL
  // The first p/z, with size 3 and time "t", wins over the later one with size 4. Its last field,
  // "STANDARD", is not kept by the index.
  EXPECT_EQ(index.find("zib://b/p/z"), (ListedObject{"p/z", 3, "t", nullopt, nullopt}));
  EXPECT_EQ(index.find("zib://b/p/a/"), (ListedObject{"p/a/", 0, nullopt, nullopt, nullopt}));
  // Near misses must not match: a bucket that merely starts the same, a bucket without a key, the
  // bare prefix, a damaged or absent scheme, and a key given without its prefix.
  for (const std::string_view miss :
       {"zib://bb/p/z", "zib://b", "zib://b/", "zib://b/p/", "zib:/b/p/z", "b/p/z", "zib://b/z", "zib://b/elsewhere"}) {
    EXPECT_EQ(index.find(miss), nullopt) << miss;
  }

  // Without ETags and times only the key and the size stay.
  DestinationIndex sizes_only("b", "", false);
  sizes_only.add(ListedObject{"k", 5, "t", "\"e\"", nullopt});
  sizes_only.seal();
  EXPECT_EQ(sizes_only.find("zib://b/k"), (ListedObject{"k", 5, nullopt, nullopt, nullopt}));
}

}  // namespace
}  // namespace zib::jovzib::handler
