// Each high-level command's texts are held once: its help, the top-level
// command table, its capability row and its describe record all print the
// texts of its one entry.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zib/src/cli/high_level_texts.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/describe_metadata.hpp"

namespace zib::jovzib::registry {
namespace {

TEST(HighLevelTexts, EveryViewOfACommandPrintsItsEntrysTexts) {
  for (const cli::HighLevelTexts& texts : cli::kHighLevelTexts) {
    const std::string command = "jov-zib " + std::string(texts.word);
    const std::optional<CommandTreeEntry> entry = find_command_tree_entry(command);
    ASSERT_TRUE(entry) << command;
    EXPECT_EQ(entry->description, texts.summary) << command;
    const std::optional<CommandTreeGroup> group = find_command_group(texts.word);
    ASSERT_TRUE(group) << command;
    EXPECT_EQ(group->description, texts.listing) << command;
    const std::optional<CapabilityRow> row = capability_row_for_command(command, false, "jov-zib");
    ASSERT_TRUE(row) << command;
    EXPECT_EQ(row->description, texts.description) << command;
    const std::optional<agent::CommandDescription> described = describe_command_metadata(command, "jov-zib");
    ASSERT_TRUE(described) << command;
    EXPECT_EQ(described->description, texts.description) << command;
  }
}

// The summary and the listing differ only where the table names the
// command's objects in the plural; the description may say more.
TEST(HighLevelTexts, TheThreeTextsOfAFewCommands) {
  struct Case {
    std::string_view word;
    std::string_view summary;
    std::string_view listing;
    std::string_view description;
  };
  const Case cases[] = {
      {"presign", "Generate presigned URL", "Generate presigned URLs", "Generate a presigned URL for object access."},
      {"restore", "Restore archived object", "Restore archived objects",
       "Restore archived objects, including recursive and manifest-driven batches."},
      {"cp", "Copy local files, ZIB objects, or prefixes", "Copy local files, ZIB objects, or prefixes",
       "Copy local files, ZIB objects, or prefixes"},
      {"mkdir", "Create a folder", "Create a folder", "Create a folder."},
  };
  for (const Case& c : cases) {
    const cli::HighLevelTexts texts = cli::high_level_texts(c.word);
    EXPECT_EQ(texts.summary, c.summary) << c.word;
    EXPECT_EQ(texts.listing, c.listing) << c.word;
    EXPECT_EQ(texts.description, c.description) << c.word;
  }
  EXPECT_TRUE(cli::high_level_texts("bucket").summary.empty());
  EXPECT_TRUE(cli::is_high_level_command("restore"));
  EXPECT_FALSE(cli::is_high_level_command("bucket"));
}

// A high-level command's describe record is its registry entry's, under the
// running set's program word.
TEST(HighLevelTexts, DescribeRecordFieldsExamplesAndPipes) {
  const std::optional<agent::CommandDescription> ls = describe_command_metadata("jov-zib ls", "zib");
  ASSERT_TRUE(ls);
  EXPECT_EQ(ls->api, "ListBuckets + ListObjects");
  EXPECT_TRUE(ls->supports_dry_run);
  ASSERT_EQ(ls->output_filter_examples->size(), 4u);
  for (const std::string& example : *ls->output_filter_examples) {
    EXPECT_EQ(example.rfind("zib ", 0), 0u) << example;
  }
  const std::optional<agent::CommandDescription> rm = describe_command_metadata("jov-zib rm", "jov-zib");
  ASSERT_TRUE(rm);
  EXPECT_NE(rm->output_filter_examples->back().find("--dry-run --query 'data.impact'"), std::string::npos);
  EXPECT_TRUE(describe_command_metadata("jov-zib cat", "zib")->supports_pipe);
}

}  // namespace
}  // namespace zib::jovzib::registry
