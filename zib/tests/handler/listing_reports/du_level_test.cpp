/*
 * Checks how one folder level of a bucket is divided into files and subfolders, and how such a
 * level is scanned. The first test gives split_listing_level hand-made prefixes and objects. The
 * second runs scan_du_level against a fake service with small pages, so results must be collected
 * across requests.
 */
#include "zib/src/handler/listing_reports/du_level.hpp"

#include <gtest/gtest.h>

#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::handler {
namespace {

ListedObject object(std::string key, std::uint64_t size = 1) {
  return ListedObject{std::move(key), size, {}, {}, {}};
}

// The level is given as "p" without its slash. "p/" and the empty prefix name no child, and
// "p/a//" folds into "p/a/". The marker "p/m/" becomes a folder but not a child prefix, because no
// listed prefix named it. "//" stays an object.
TEST(DuLevel, SplitKeepsMarkersOutAndChildrenOnce) {
  const auto split = split_listing_level({"p/a/", "p/a//", "p/", "", "p/b"},
                                         {object("p/x"), object("p/"), object("p/m/"), object("//"),
                                          object("p/a/")},
                                         "p");
  std::vector<std::string> keys;
  for (const auto& o : split.objects) keys.push_back(o.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"p/x", "//"}));
  EXPECT_EQ(split.child_prefixes, (std::vector<std::string>{"p/a/", "p/b/"}));
  EXPECT_EQ(split.folder_prefixes, (std::vector<std::string>{"p/a/", "p/b/", "p/m/"}));
  EXPECT_EQ(with_trailing_slash("a//"), "a/");
  EXPECT_EQ(with_trailing_slash("///"), "");
}

TEST(DuLevel, ScansOneLevelThroughEveryPage) {
  domain::testing::FakeServiceClient h;
  for (const char* key : {"dir/a", "dir/b", "dir/c", "dir/sub/d", "dir/other/e", "top"}) {
    h.fake.put_object("bucket", key, "12345");
  }
  // Three files lie directly in dir/, more than a page of two can hold, so a scan that stopped
  // after one page would fall short.
  h.fake.set_page_limit(2);
  auto level = scan_du_level(*h.client, "bucket", "dir/", std::string("dir/"), DuLevelOptions{});
  ASSERT_TRUE(level) << agent::fmt_cli_error(level.error());
  EXPECT_EQ(level->child_prefixes, (std::vector<std::string>{"dir/other/", "dir/sub/"}));
  EXPECT_EQ(level->stats.stats().folders(), 2u);
  EXPECT_GE(level->stats.request_ids().size(), 2u);
  EXPECT_GE(h.fake.request_count(), 2u);
}

}  // namespace
}  // namespace zib::jovzib::handler
