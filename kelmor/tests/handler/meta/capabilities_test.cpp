/*
 * Checks the command catalogue in three steps: tokens are normalised, entries are selected by
 * group, search and layer, and the selection is rendered as a JSON view. The expected totals hang
 * together, with 13 high-level commands and 8 utilities making 21, so adding a command means
 * updating the counts in both the selection and the view tests.
 */
#include "kelmor/src/handler/meta/capabilities.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelmor/src/handler/model/example_prefix.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// An absent filter differs from an empty one, so the defaults are nullopt rather than "".
cli::CapabilitiesArgs args_of(std::string view, std::optional<std::string> group = std::nullopt,
                              std::optional<std::string> search = std::nullopt,
                              std::optional<std::string> layer = std::nullopt) {
  return cli::CapabilitiesArgs{std::move(view), std::move(group), std::move(search), std::move(layer)};
}

// Keeps the order of the selection, which the table below relies on when it compares the leading
// names.
std::vector<std::string> commands_of(const cli::CapabilitiesArgs& args) {
  std::vector<std::string> out;
  for (const agent::CommandModelEntry* entry : select_capability_entries(args)) out.emplace_back(entry->command);
  return out;
}

TEST(CapabilityTokenTest, Normalises) {
  EXPECT_EQ(normalize_capability_token("High-Level"), "high_level");
  // A run of other characters becomes a single underscore, so " / " doesn't give three. Runs at
  // either end are dropped, which leaves "--" empty.
  EXPECT_EQ(normalize_capability_token("Capabilities / Utilities"), "capabilities_utilities");
  EXPECT_EQ(normalize_capability_token("--Utility--"), "utility");
  // The two UTF-8 bytes of the accented letter collapse into one underscore. The literal is split
  // because the "b" would otherwise be read as a further digit of the hex escape.
  EXPECT_EQ(normalize_capability_token("a\xc3\xa9" "b"), "a_b");
  EXPECT_EQ(normalize_capability_token("--"), "");
}

TEST(CapabilitySelectionTest, FiltersAndSearch) {
  // Each case gives the full count but only the leading names; an empty list checks the count
  // alone. An empty group selects nothing, whereas an empty search filters nothing out. A group
  // may also be a single command's name, as with "doctor", and the layer is called "utility"
  // although the group is "utilities".
  const struct {
    cli::CapabilitiesArgs args;
    std::size_t count;
    std::vector<std::string> first;
  } cases[] = {
      {args_of("groups"), 21, {"jov-kelmor cp"}},
      {args_of("groups", "High Level"), 13, {"jov-kelmor cp"}},
      {args_of("groups", "HIGH_LEVEL"), 13, {}},
      {args_of("groups", "utilities"), 8, {"jov-kelmor capabilities"}},
      {args_of("groups", "capabilities-utilities"), 8, {}},
      {args_of("groups", "doctor"), 1, {"jov-kelmor doctor"}},
      {args_of("groups", ""), 0, {}},
      {args_of("groups", std::nullopt, std::nullopt, "utilities"), 0, {}},
      {args_of("groups", std::nullopt, std::nullopt, "Utility"), 8, {}},
      {args_of("groups", std::nullopt, "sync"), 1, {"jov-kelmor sync"}},
      {args_of("groups", std::nullopt, "cp"), 2, {"jov-kelmor cp", "jov-kelmor serve"}},
      {args_of("groups", std::nullopt, "LIST_FILES"), 4,
       {"jov-kelmor sync", "jov-kelmor ls", "jov-kelmor du", "jov-kelmor find"}},
      {args_of("groups", std::nullopt, ""), 21, {}},
      {args_of("groups", std::nullopt, "zzzzqqqq"), 0, {}},
  };
  for (const auto& c : cases) {
    // Names the failing case by its group, search and layer, with "-" for an absent filter.
    SCOPED_TRACE(c.args.group.value_or("-") + "|" + c.args.search.value_or("-") + "|" +
                 c.args.layer.value_or("-"));
    std::vector<std::string> got = commands_of(c.args);
    EXPECT_EQ(got.size(), c.count);
    // The count check doesn't stop the test, so the loop is also bounded by the size of the actual
    // result.
    for (std::size_t i = 0; i < c.first.size() && i < got.size(); ++i) EXPECT_EQ(got[i], c.first[i]);
  }
}

TEST(CapabilityViewTest, ViewsCarryTheirMembers) {
  auto groups = kelmor_capabilities_view(args_of("groups"), kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(groups);
  EXPECT_EQ((*groups)["groups"].size(), 2u);
  EXPECT_EQ((*groups)["groups"][0]["command_count"], 13);
  EXPECT_EQ((*groups)["groups"][1]["command_count"], 8);
  EXPECT_EQ((*groups)["groups"][1]["group"], "utilities");
  // The members stay in the groups view as empty arrays, so a reader finds the keys even with
  // nothing to list.
  EXPECT_EQ((*groups)["capabilities"], json::array());
  EXPECT_EQ((*groups)["search_scores"], json::array());
  EXPECT_EQ((*groups)["uri_format"], "kelmor://instance/space/folder/file");
  EXPECT_EQ((*groups)["high_level_semantics"].size(), 13u);
  EXPECT_FALSE(groups->contains("lines"));

  auto tree = kelmor_capabilities_view(args_of("tree"), kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(tree);
  // "tree" is another name for the full view, and the record reports the latter.
  EXPECT_EQ((*tree)["view"], "full");
  EXPECT_EQ((*tree)["capabilities"].size(), 21u);
  EXPECT_EQ((*tree)["commands"][0]["category"], "high-level");
  EXPECT_EQ((*tree)["commands"][0]["layer"], "high_level");
  EXPECT_EQ((*tree)["parameters"]["instance"], "Kelmor instance identifier");

  auto text = kelmor_capabilities_view(args_of("text"), kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->contains("uri_format"));
  bool found = false;
  // The line may stand anywhere in the text, so the test doesn't fix the order.
  for (const auto& line : (*text)["lines"]) {
    found |= line == "jov-kelmor cp [medium] - Copy local files, Kelmor files, or folders";
  }
  EXPECT_TRUE(found);

  auto compact = kelmor_capabilities_view(args_of("compact", std::nullopt, "sync"), kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(compact);
  EXPECT_EQ((*compact)["capabilities"].size(), 1u);
  // A search adds one score row per match here, naming the field that matched.
  EXPECT_EQ((*compact)["search_scores"],
            json::parse(R"([{"command":"jov-kelmor sync","kind":"capability",
                             "matched_field":"command_or_api","score":0.92}])"));

  // View names are matched exactly: "Full" is refused for its capital, unlike group names, which
  // are normalised first.
  for (const char* bad : {"Full", "list"}) {
    auto refused = kelmor_capabilities_view(args_of(bad), kDefaultKelmorExamplePrefix);
    ASSERT_FALSE(refused);
    EXPECT_EQ(agent::fmt_cli_error(refused.error()),
              std::string("Validation error: unsupported capabilities view '") + bad +
                  "': expected groups, text, compact, full, or tree");
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
