// Which completed items of a batch checkpoint a resumed sync still skips:
// those whose destination holds a file of the size that was sent, however
// the names are spelt.
#include "kelmor/src/handler/high_level/undone_batch_items.hpp"

#include <gtest/gtest.h>

#include <map>

namespace zib::kelmor::handler {
namespace {

TEST(SyncCheckpoint, KeepsOnlyKeysWhoseDestinationHoldsTheRecordedSize) {
  const std::map<std::string, std::uint64_t, std::less<>> destination = {
      {"kelmor://i/s/dst/a.txt", 5},
      {"kelmor://i/s/dst/odd|name#1.txt", 3},
      {"kelmor://i/s/dst/changed.txt", 9},
      {"kelmor://i/s/dst/etag.txt", 4},
  };
  const DestinationFileSize size_at = [&](std::string_view address) -> std::optional<std::uint64_t> {
    const auto found = destination.find(address);
    if (found == destination.end()) return std::nullopt;
    return found->second;
  };
  struct Case {
    std::string key;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"upload|/home/u/src/a.txt|kelmor://i/s/dst/a.txt#5:1700000000000000000", true},
      // "|" and "#" in the names on both sides.
      {"upload|/home/u/a|b#c/odd|name#1.txt|kelmor://i/s/dst/odd|name#1.txt#3:17", true},
      {"remote-copy|kelmor://i/s/src/etag.txt|kelmor://i/s/dst/etag.txt#4:\"e1\"", true},
      // Gone, or another size than was sent.
      {"upload|/home/u/src/gone.txt|kelmor://i/s/dst/gone.txt#5:17", false},
      {"upload|/home/u/src/changed.txt|kelmor://i/s/dst/changed.txt#8:17", false},
      // A destination outside the synced folder, or a key that does not read.
      {"upload|/home/u/src/a.txt|kelmor://i/s/other/a.txt#5:17", false},
      {"upload|/home/u/src/a.txt|kelmor://i/s/dst/a.txt", false},
      {"upload|/home/u/src/a.txt|kelmor://i/s/dst/a.txt#x5:17", false},
      {"upload|/home/u/src/a.txt|kelmor://i/s/dst/a.txt#:17", false},
      // An entity tag holding "#" leaves no size to read: sent again.
      {"remote-copy|kelmor://i/s/src/etag.txt|kelmor://i/s/dst/etag.txt#4:e#1", false},
  };
  std::vector<std::string> completed;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    completed.push_back(c.key);
    if (c.kept) expected.push_back(c.key);
  }
  EXPECT_EQ(keys_still_done(completed, "kelmor://i/s/dst/", size_at), expected);
  EXPECT_TRUE(keys_still_done({}, "kelmor://i/s/dst/", size_at).empty());
}

}  // namespace
}  // namespace zib::kelmor::handler
