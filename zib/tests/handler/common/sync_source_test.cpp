#include "zib/src/handler/common/sync_source.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

TEST(SyncSource, ListedFormOfTheSourceObject) {
  TransferItem item;
  item.source = "zib://b/dir/k";
  item.size = 9;
  item.etag = "\"e\"";
  const auto record = sync_source_record(item);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->key, "dir/k");
  EXPECT_EQ(record->size, 9u);
}

}  // namespace
}  // namespace zib::jovzib::handler
