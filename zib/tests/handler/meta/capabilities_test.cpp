// Capabilities of the object-storage set: views, filters and search.

#include <gtest/gtest.h>

#include <set>

#include "zib/src/handler/meta/capabilities.hpp"

namespace zib::jovzib::handler {
namespace {

// Calls zib_capabilities in process for the "jov-zib" set and pins what its views, filters and
// search return. args_of packs the request in the order view, group, search, layer, with the last
// three absent by default, so a test that sets only the layer passes std::nullopt for the two
// before it. Results are asserted before they are dereferenced, and refusals are compared with
// their whole message.
cli::CapabilitiesArgs args_of(std::string view, std::optional<std::string> group = std::nullopt,
                              std::optional<std::string> search = std::nullopt,
                              std::optional<std::string> layer = std::nullopt) {
  return {std::move(view), std::move(group), std::move(search), std::move(layer)};
}

TEST(ZibCapabilities, ViewsAndFilters) {
  auto groups = zib_capabilities(args_of("groups"), "jov-zib");
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->groups.size(), 63u);
  EXPECT_TRUE(groups->capabilities.empty());
  EXPECT_TRUE(groups->high_level_semantics);
  EXPECT_EQ(groups->uri_format, "zib://bucket/key");

  // Two aliases are resolved in one call: the view "tree" is reported back as "compact", and the
  // group "storgeclass" selects the single group "storageclass".
  auto tree = zib_capabilities(args_of("tree", "storgeclass"), "jov-zib");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->view, "compact");
  ASSERT_EQ(tree->groups.size(), 1u);
  EXPECT_EQ(tree->groups[0].name, "storageclass");
  EXPECT_FALSE(tree->high_level_semantics);

  auto meta = zib_capabilities(args_of("groups", std::nullopt, std::nullopt, "meta"), "jov-zib");
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->groups.size(), 7u);
  // A layer that matches nothing is a successful, empty answer, unlike the unknown group "nope",
  // which is refused.
  auto none = zib_capabilities(args_of("full", std::nullopt, std::nullopt, "nonsense"), "jov-zib");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->groups.empty() && none->capabilities.empty() && none->commands.empty());

  auto high = zib_capabilities(args_of("groups", "high_level"), "jov-zib");
  ASSERT_TRUE(high);
  EXPECT_EQ(high->groups.size(), 15u);

  // A full command path is accepted as a group filter, yet it selects no entry in the groups view.
  auto path = zib_capabilities(args_of("groups", "jov-zib bucket"), "jov-zib");
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->groups.empty());

  auto text = zib_capabilities(args_of("text"), "jov-zib");
  ASSERT_TRUE(text);
  std::set<std::string> commands;
  for (const std::string& line : text->lines) {
    // The command is the part of the line before the first tab. The second member of insert's
    // result is false for a command already in the set, so a repeated row fails and prints itself.
    EXPECT_TRUE(commands.insert(line.substr(0, line.find('\t'))).second) << line;
  }
}

TEST(ZibCapabilities, Refusals) {
  auto group = zib_capabilities(args_of("groups", "nope"), "jov-zib");
  ASSERT_FALSE(group);
  EXPECT_EQ(*group.error().text(),
            "unknown capabilities group 'nope': use `jov-zib capabilities --view groups` to list valid groups");
  // View names are case-sensitive: "full" is accepted in the test above, "Full" is not.
  auto view = zib_capabilities(args_of("Full"), "jov-zib");
  ASSERT_FALSE(view);
  EXPECT_EQ(*view.error().text(), "unsupported capabilities view 'Full': expected groups, text, compact, or full");
}

TEST(ZibCapabilities, SearchTokensAndScores) {
  // The query stays the first token with its spaces kept, while the synonyms are still found in
  // spite of them.
  EXPECT_EQ(capability_search_tokens(std::string(" 加密 ")),
            (std::vector<std::string>{" 加密 ", "encryption", "encrypt", "sse", "kms"}));
  EXPECT_TRUE(capability_search_tokens(std::nullopt).empty());

  auto search = zib_capabilities(args_of("groups", std::nullopt, std::string("cp")), "jov-zib");
  ASSERT_TRUE(search);
  ASSERT_FALSE(search->search_scores.empty());
  EXPECT_EQ(search->search_scores[0].command, "jov-zib cp");
  EXPECT_EQ(search->search_scores[0].matched_field, "name");
  // Neighbours are compared from index 1, so scores must never rise, but ties may stand.
  for (std::size_t i = 1; i < search->search_scores.size(); ++i) {
    EXPECT_GE(search->search_scores[i - 1].score, search->search_scores[i].score);
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
