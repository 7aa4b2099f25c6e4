#include "zib/src/handler/checkpoint/restore_manifest.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

TEST(RestoreManifest, LineKeysInTheBucket) {
  EXPECT_EQ(*manifest_line_key("plain/key", "b"), "plain/key");
  EXPECT_EQ(*manifest_line_key("zib://b/k", "b"), "k");
  EXPECT_EQ(*manifest_line_key("zib://c/k", "b").error().text(),
            "manifest object 'zib://c/k' belongs to a different bucket");
  EXPECT_FALSE(manifest_line_key("zib://b", "b"));
}

}  // namespace
}  // namespace zib::jovzib::handler
