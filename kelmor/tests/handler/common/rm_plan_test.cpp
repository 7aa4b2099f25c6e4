/*
 * Checks a recursive delete from listing to manifest. Entries are classified, folders added
 * without duplicates, the plan sorted so that contents go before their folder, then filtered and
 * written out as rows in the same order.
 */
#include "kelmor/src/handler/common/rm_plan.hpp"

#include <gtest/gtest.h>

#include "listed_file_fixture.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::listed;
using Kind = PlannedDelete::Kind;

TEST(BottomUpPlan, OrderFiltersAndManifest) {
  std::vector<PlannedDelete> plan;
  // The listing order is parents first, the reverse of what deleting needs, so the sort has real
  // work to do.
  for (const ListedFile& f : {listed("a/"), listed("a/b/"), listed("a/b/c.txt"), listed("a/x.txt")}) {
    plan.push_back(classify_delete_entry(f));
  }
  // Already present as "a" from its marker; the slash must not make it a second entry.
  add_unique_folder(plan, "a/");
  add_unique_folder(plan, "");
  sort_dedup_paths(plan);
  EXPECT_EQ(plan, (std::vector<PlannedDelete>{{Kind::File, "a/b/c.txt"},
                                              {Kind::File, "a/x.txt"},
                                              {Kind::Folder, "a/b"},
                                              {Kind::Folder, "a"}}));
  std::vector<PlannedDelete> folders_only = plan;
  // Keeps "a/b" and what lies in it, but not the parent "a", whose path lacks "b/".
  retain_matching_items(folders_only, std::string("b/"), std::nullopt);
  EXPECT_EQ(folders_only, (std::vector<PlannedDelete>{{Kind::File, "a/b/c.txt"}, {Kind::Folder, "a/b"}}));
  std::vector<PlannedDelete> excluded = plan;
  retain_matching_items(excluded, std::nullopt, std::string("a/b/"));
  EXPECT_EQ(excluded, (std::vector<PlannedDelete>{{Kind::File, "a/x.txt"}, {Kind::Folder, "a"}}));

  const auto items = delete_manifest_items(plan, "i", "s");
  // Rows follow plan order, so the file comes first and the top folder last.
  EXPECT_EQ(items[0], (ManifestItem{"delete_file", "kelmor://i/s/a/b/c.txt", {}, 0, {}, {}}));
  EXPECT_EQ(items[3].operation, "delete_folder");

  cli::RmArgs rm;
  EXPECT_TRUE(is_directory_target(rm, KelmorUri{"i", "s", ""}));
  EXPECT_TRUE(is_directory_target(rm, KelmorUri{"i", "s", "d/"}));
  EXPECT_FALSE(is_directory_target(rm, KelmorUri{"i", "s", "f"}));
}

}  // namespace
}  // namespace zib::kelmor::handler
