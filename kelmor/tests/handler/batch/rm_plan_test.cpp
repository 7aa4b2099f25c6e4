#include "kelmor/src/handler/batch/rm_plan.hpp"

#include <gtest/gtest.h>

namespace zib::kelmor::handler {
namespace {

using Kind = PlannedDelete::Kind;

TEST(BottomUpPlan, OrderFiltersAndManifest) {
  // As the listing of the tree hands them over: its files, then its folders.
  std::vector<PlannedDelete> plan{
      {Kind::File, "a/b/c.txt"}, {Kind::File, "a/x.txt"}, {Kind::Folder, "a"}, {Kind::Folder, "a/b"}};
  add_unique_folder(plan, "a/");
  add_unique_folder(plan, "");
  sort_dedup_paths(plan);
  EXPECT_EQ(plan, (std::vector<PlannedDelete>{{Kind::File, "a/b/c.txt"},
                                              {Kind::File, "a/x.txt"},
                                              {Kind::Folder, "a/b"},
                                              {Kind::Folder, "a"}}));
  std::vector<PlannedDelete> folders_only = plan;
  retain_matching_items(folders_only, std::string("b/"), std::nullopt);
  EXPECT_EQ(folders_only, (std::vector<PlannedDelete>{{Kind::File, "a/b/c.txt"}, {Kind::Folder, "a/b"}}));
  std::vector<PlannedDelete> excluded = plan;
  retain_matching_items(excluded, std::nullopt, std::string("a/b/"));
  EXPECT_EQ(excluded, (std::vector<PlannedDelete>{{Kind::File, "a/x.txt"}, {Kind::Folder, "a"}}));

  // One manifest row per planned delete, in plan order, naming it by its
  // URI joined as it is; nothing else of a row is filled.
  EXPECT_EQ(delete_manifest_items(plan, "i", "s"),
            (std::vector<ManifestItem>{{"delete_file", "kelmor://i/s/a/b/c.txt", {}, 0, {}, {}},
                                       {"delete_file", "kelmor://i/s/a/x.txt", {}, 0, {}, {}},
                                       {"delete_folder", "kelmor://i/s/a/b", {}, 0, {}, {}},
                                       {"delete_folder", "kelmor://i/s/a", {}, 0, {}, {}}}));
  EXPECT_EQ(delete_manifest_items({{Kind::File, "/lead"}}, "photos", "family")[0].source,
            "kelmor://photos/family//lead");
  EXPECT_TRUE(delete_manifest_items({}, "i", "s").empty());

  cli::RmArgs rm;
  EXPECT_TRUE(is_directory_target(rm, KelmorUri{"i", "s", ""}));
  EXPECT_TRUE(is_directory_target(rm, KelmorUri{"i", "s", "d/"}));
  EXPECT_FALSE(is_directory_target(rm, KelmorUri{"i", "s", "f"}));
}

}  // namespace
}  // namespace zib::kelmor::handler
