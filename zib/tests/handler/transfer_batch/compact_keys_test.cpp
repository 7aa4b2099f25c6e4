// The compact key stores of large batches: the expected keys of a sync
// --delete and the delete order of a recursive move.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zib/src/handler/listing/sorted_key_store.hpp"
#include "zib/src/handler/transfer_batch/source_delete_order.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {
namespace {

// Keys are inserted in any order, then sealed, then looked up. A match must cover the whole key,
// whatever its length or byte values.
TEST(SortedKeyStore, FindsOnlyTheExactKeys) {
  SortedKeyStore keys;
  const std::string long_key(3u << 20, 'k');  // longer than a block
  for (const std::string key : {"b/c.txt", "a", "b/c.txt", "", "b/", "\xff\x01"}) keys.insert(key);
  keys.insert(long_key);
  keys.seal();
  // b/c.txt goes in twice but is counted once, so seven inserts leave six keys.
  EXPECT_EQ(keys.size(), 6u);
  struct Case {
    std::string key;
    bool found;
  };
  // The misses are near ones: a prefix of a stored key, one character too few or too many, another
  // case, and the long key without its first byte.
  const std::vector<Case> cases = {
      {"b/c.txt", true}, {"a", true},       {"", true},        {"b/", true},     {"\xff\x01", true},
      {long_key, true},  {"b", false},      {"b/c.tx", false}, {"b/c.txtx", false}, {"A", false},
      {long_key.substr(1), false}, {"\xff", false},
  };
  for (const auto& c : cases) EXPECT_EQ(keys.contains(c.key), c.found) << c.key.substr(0, 20);
  // A store built straight from a list can be searched without a call to seal.
  EXPECT_TRUE(SortedKeyStore({"keep.txt"}).contains("keep.txt"));
  EXPECT_FALSE(SortedKeyStore().contains(""));
}

// Compares the compact order with sort_children_first run over plain strings, and checks that text
// and ETag stay with their key through the sort.
TEST(SourceDeleteOrder, ChildrenFirstWithEachSourcesEtag) {
  struct Source {
    std::string text;
    std::string key;
    std::optional<std::string> etag;
  };
  const std::vector<Source> planned = {
      {"zib://b/top/", "top/", std::nullopt},
      {"zib://b/top/a.txt", "top/a.txt", "\"e1\""},
      {"zib://b/top/mid/", "top/mid/", "\"e2\""},
      {"zib://b/top/mid/leaf.txt", "top/mid/leaf.txt", "\"e3\""},
      {"zib://b/top/z", "top/z", std::nullopt},
      {"/local/path", "other/key", "\"e4\""},  // a key that is not the tail of its text
  };
  SourceDeleteOrder order;
  for (const auto& source : planned) order.add(source.text, source.key, source.etag);
  order.sort();
  std::vector<std::string> expected_keys;
  for (const auto& source : planned) expected_keys.push_back(source.key);
  sort_children_first(expected_keys, [](const std::string& key) -> std::string_view { return key; });
  ASSERT_EQ(order.size(), planned.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto got = order.at(i);
    EXPECT_EQ(got.key, expected_keys[i]);
    // Keys in planned are unique, so looking one up by key finds exactly the source that was added
    // with it.
    const auto source = std::find_if(planned.begin(), planned.end(), [&](const Source& s) { return s.key == got.key; });
    EXPECT_EQ(got.text, source->text);
    EXPECT_EQ(got.etag.has_value(), source->etag.has_value()) << got.key;
    if (got.etag) { EXPECT_EQ(*got.etag, *source->etag); }
    // A marker is recognised by the slash that ends its key.
    EXPECT_EQ(got.is_marker(), got.key.ends_with('/'));
  }
  // These fixed ends hold even if both sorts shared a mistake: the deepest entry goes first, and
  // top/ goes last, after everything below it.
  EXPECT_EQ(order.at(0).key, "top/mid/leaf.txt");
  EXPECT_EQ(order.at(order.size() - 1).key, "top/");
}

}  // namespace
}  // namespace zib::jovzib::handler
