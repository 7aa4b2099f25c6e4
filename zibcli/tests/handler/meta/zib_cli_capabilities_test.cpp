/*
 * Checks the capability listing at two levels: the JSON view built from view name and filters, and
 * the command that wraps and prints it. capabilities_args and view_of feed the first three tests,
 * which show how group, search and layer narrow the rows while the surrounding fields stay in
 * place. The last test goes through the command itself, because it also has to see what reaches
 * the stream.
 */
#include "zibcli/src/handler/meta/zib_cli_capabilities.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "platform/version/version.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

// Unset and empty filters are forwarded as they are because they mean different things: an empty
// group selects nothing, while an empty search matches everything.
jovzib::cli::CapabilitiesArgs capabilities_args(std::string view,
                                                std::optional<std::string> group = std::nullopt,
                                                std::optional<std::string> search = std::nullopt,
                                                std::optional<std::string> layer = std::nullopt) {
  jovzib::cli::CapabilitiesArgs args;
  args.view = std::move(view);
  args.group = std::move(group);
  args.search = std::move(search);
  args.layer = std::move(layer);
  return args;
}

// Uses EXPECT because the ASSERT macros need a function that returns void. A failed view is
// recorded as a test failure and comes back as null JSON.
json view_of(const jovzib::cli::CapabilitiesArgs& args) {
  auto view = zib_cli_capabilities_view(args, "zib-cli");
  EXPECT_TRUE(view.has_value());
  return view ? *view : json();
}

// Keeps the order of the rows, so front() on the result tells which command was sorted first. The
// conversion to string throws if a command is not a string.
std::vector<std::string> commands_of(const json& rows) {
  std::vector<std::string> out;
  for (const json& row : rows) out.push_back(row["command"]);
  return out;
}

TEST(ZibCliCapabilities, GroupsViewCountsTheSelectedEntriesOfBothGroups) {
  struct Case {
    jovzib::cli::CapabilitiesArgs args;
    int high_level;
    int utilities;
  };
  // Without filters the counts are 12 and 7, together the nineteen commands of the catalog. The
  // group filter also accepts a command word, so "cp" leaves 1 and 0. The layer "meta" selects
  // nothing, although the schema of zib doctor reports that layer, so the filter does not work on
  // schema layers.
  const std::vector<Case> cases = {
      {capabilities_args("groups"), 12, 7},
      {capabilities_args("groups", "cp"), 1, 0},
      {capabilities_args("groups", "utilities"), 0, 7},
      {capabilities_args("groups", std::nullopt, std::nullopt, "meta"), 0, 0},
      {capabilities_args("groups", ""), 0, 0},
      {capabilities_args("groups", std::nullopt, ""), 12, 7},
  };
  for (const Case& c : cases) {
    const json view = view_of(c.args);
    // Both group rows remain even when their counts are zero. This has to be an ASSERT because the
    // lines below index both rows.
    ASSERT_EQ(view["groups"].size(), 2u);
    EXPECT_EQ(view["groups"][0]["name"], "high_level");
    EXPECT_EQ(view["groups"][0]["command_count"], c.high_level);
    EXPECT_EQ(view["groups"][1]["command"], "zib capabilities");
    EXPECT_EQ(view["groups"][1]["command_count"], c.utilities);
    // In this view the two lists are present but empty, so a reader can iterate them without first
    // checking for the key.
    EXPECT_EQ(view["capabilities"], json::array());
    EXPECT_EQ(view["commands"], json::array());
    EXPECT_EQ(view["unimplemented_layers"], json::array({"low_level"}));
    EXPECT_EQ(view["service_name"], "wob_zib");
  }
}

TEST(ZibCliCapabilities, TextViewSortsAndSearchesInAnyAsciiCase) {
  // Neither command name contains the word, so both hits come from the descriptions: "source
  // delete" for mv and "Delete objects" for rm. The search therefore covers descriptions as well
  // as names.
  const json deletes = view_of(capabilities_args("text", std::nullopt, "DELETE"));
  EXPECT_EQ(deletes["lines"], json::array({"zib mv\tMove files or objects by copy plus source delete",
                                           "zib rm\tDelete objects or prefixes"}));
  const json utilities = view_of(capabilities_args("text", "utilities"));
  std::vector<std::string> commands;
  for (const json& line : utilities["lines"]) {
    const std::string text = line;
    // A text line is the command, a tab and the description, so the part before the first tab is
    // the command alone.
    commands.push_back(text.substr(0, text.find('\t')));
  }
  // The expected order is alphabetical, whereas the catalog lists zib capabilities before zib api.
  EXPECT_EQ(commands, (std::vector<std::string>{"zib api", "zib capabilities", "zib completion",
                                                "zib config", "zib doctor", "zib serve",
                                                "zib skill"}));
  EXPECT_EQ(utilities.size(), 5u);  // tool, version, service_name, view, lines
}

TEST(ZibCliCapabilities, CompactTreeAndFullListRowsAndTheDomains) {
  const json compact = view_of(capabilities_args("compact", "high_level"));
  const json tree = view_of(capabilities_args("tree", "high_level"));
  // tree is another name for compact: even the view field of the result says "compact", so a
  // caller cannot see from the output which of the two was asked for.
  EXPECT_EQ(tree, compact);
  EXPECT_EQ(tree["view"], "compact");
  EXPECT_EQ(commands_of(compact["capabilities"]).front(), "zib cat");
  EXPECT_EQ(compact["capabilities"][0].size(), 5u);
  EXPECT_EQ(compact["commands"], json::array({"zib-admin", "zib-shared", "zib-transfer"}));

  const json full = view_of(capabilities_args("full", "doctor"));
  ASSERT_EQ(full["capabilities"].size(), 1u);
  EXPECT_EQ(full["capabilities"][0]["examples"], json::array({"zib-cli doctor"}));
  // The commands field holds skill domains, and the filter does not narrow it. Only doctor is
  // selected here, which belongs to zib-admin, yet all three domains are listed.
  EXPECT_EQ(full["commands"], compact["commands"]);
  EXPECT_EQ(full["high_level_semantics"]["list"],
            "All object/prefix listing scenarios use delimiter=\"/\".");
  EXPECT_EQ(full["uri_format"], "zib://bucket/key");
}

TEST(ZibCliCapabilities, AnUnknownViewFailsBeforeAnythingIsPrinted) {
  // View names match exactly. Different case is refused, and an empty name is an error instead of
  // a request for a default view.
  for (std::string view : {"Groups", "TEXT", "", "table"}) {
    std::ostringstream out;
    auto outcome = run_zib_cli_capabilities(agent::GlobalArgs{}, capabilities_args(view), {out, {}});
    ASSERT_FALSE(outcome.has_value()) << view;
    EXPECT_EQ(agent::cli_error_exit_code(outcome.error()), 6);
    EXPECT_EQ(*outcome.error().text(), "unsupported capabilities view '" + view +
                                           "': expected groups, text, compact, full, or tree");
    EXPECT_TRUE(out.str().empty());
  }
  std::ostringstream out;
  agent::GlobalArgs args;
  args.output = agent::OutputFormat::Json;
  ASSERT_TRUE(run_zib_cli_capabilities(args, capabilities_args("groups"), {out, {}}).has_value());
  const json printed = json::parse(out.str());
  EXPECT_EQ(printed["command"], "zib capabilities");
  // The command supplies "zib" as the tool name by itself, while view_of passes "zib-cli" to the
  // view builder.
  EXPECT_EQ(printed["data"]["tool"], "zib");
  EXPECT_EQ(printed["data"]["version"], std::string(platform::product_version()));
}

}  // namespace
}  // namespace zib::zibcli::handler
