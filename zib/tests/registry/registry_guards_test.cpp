/*
 * Checks the guard that refuses risky commands run without force, and the metadata that describes
 * a command. The guard tests go from a command label to a refusal carrying its risk, then to where
 * a guard comes from and to the list of enforced guards. The describe tests follow a command into
 * its notes, related commands, examples and parameters. Some pass a namer, which rewrites or drops
 * the commands of a set with a vocabulary of its own.
 */
#include "zib/src/registry/registry_guards.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/registry/describe_metadata.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

TEST(RegistryGuards, WhichLabelsNeedForce) {
  struct Case {
    std::string label;
    // True when the command is refused without force.
    bool stopped;
    // Compared only with the risk inside a refusal, so for a label that passes this value is not
    // checked here.
    RiskLevel risk;
  };
  const std::vector<Case> cases = {
      {"jov-zib object delete", true, RiskLevel::Critical},
      {"jov-zib restore", true, RiskLevel::High},
      {"jov-zib cp", false, RiskLevel::Medium},
      {"jov-zib ls", false, RiskLevel::Low},
      {"jov-zib bucket delete", true, RiskLevel::Critical},
      {"jov-zib bucket head", false, RiskLevel::Low},
      {"jov-zib object delete-tagging", true, RiskLevel::Critical},
      {"jov-zib multipart abort", true, RiskLevel::High},
      {"jov-zib object batch-delete", true, RiskLevel::Critical},
      // A path the registry has no row for passes, whatever its words say.
      {"jov-zib nosuch drop-all", false, RiskLevel::Low},
      {"jov-zib accelerator purge-cache", false, RiskLevel::Low},
      // A command with a capability row is guarded by the row's risk.
      {"jov-zib object set-retention", true, RiskLevel::High},
      {"jov-zib accelerator unbind-bucket", true, RiskLevel::High},
      {"jov-zib object seal-append", false, RiskLevel::Medium},
  };
  for (const Case& c : cases) {
    // The outcome must be the same for both values of the third argument: being at a terminal
    // neither lifts a refusal nor causes one.
    for (bool tty : {false, true}) {
      auto result = enforce_registry_guards(c.label, false, tty);
      EXPECT_EQ(!result, c.stopped) << c.label;
      if (!result) {
        EXPECT_EQ(result.error().risk, c.risk) << c.label;
      }
    }
    // With force, the second argument, even a critical command such as "jov-zib object delete"
    // passes.
    EXPECT_TRUE(enforce_registry_guards(c.label, true, false)) << c.label;
  }
  // A refusal names the command as well as its risk, so a caller can report both from the error
  // alone.
  auto refused = enforce_registry_guards("jov-zib object delete", false, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().command, "jov-zib object delete");
}

TEST(RegistryGuards, SingleWordsAndSources) {
  // A command word is found without the set's word in front of it, while the set's word alone
  // names no command and has no guard.
  EXPECT_EQ(registry_guard_for_command("cp")->source, "registry");
  EXPECT_FALSE(registry_guard_for_command("jov-zib"));
  // Two blanks stand between the words, so this label is not the exact spelling of the command.
  auto inferred = registry_guard_for_command("jov-zib  rb");
  // "rb" alone finds the curated row through its group.
  EXPECT_EQ(inferred->source, "registry");
  // A guard is found here as well, but its source tells that it does not come from a registry row.
  EXPECT_EQ(registry_guard_for_command("jov-zib quota get")->source, "inferred");
}

TEST(RegistryGuards, DoctorListIsSortedAndUnique) {
  const std::vector<RegistryGuard> guards = enforced_registry_guards();
  ASSERT_FALSE(guards.empty());
  // Strictly less checks order and uniqueness at once: two equal neighbours would fail as surely
  // as two in the wrong order.
  for (std::size_t i = 1; i < guards.size(); ++i) EXPECT_LT(guards[i - 1].command, guards[i].command);
  bool saw_delete = false;
  for (const RegistryGuard& guard : guards) {
    EXPECT_TRUE(guard.enforced);
    saw_delete = saw_delete || guard.command == "jov-zib accelerator delete";
  }
  EXPECT_TRUE(saw_delete);
}

// A set names the related commands and the commands a note points to in
// its own words, and leaves out those it does not have.
TEST(DescribeMetadata, RelatedCommandsAndPointingNotesFollowTheSetsNamer) {
  // Stands for a set that calls itself "zib" and lacks two commands. Cutting the seven characters
  // of "jov-zib" keeps the blank after them, so "jov-zib ls" becomes "zib ls". A command shorter
  // than that prefix would make substr throw.
  const SetCommandNamer own_words_without_rb = [](std::string_view command) -> std::optional<std::string> {
    if (command == "jov-zib rb" || command == "jov-zib object delete") return std::nullopt;
    return "zib" + std::string(command.substr(std::string_view("jov-zib").size()));
  };
  const auto rm = describe_command_metadata("jov-zib rm", "zib", own_words_without_rb);
  ASSERT_TRUE(rm);
  // The full note goes on to point to "jov-zib rb", which this namer does not have, so only the
  // part before the semicolon is left.
  EXPECT_EQ(rm->scenario_routing->at("target_scope"), "rm accepts object or prefix targets only");
  // The only related command is one the set lacks: the member is left out.
  EXPECT_FALSE(rm->related_commands->low_level);
  const auto find = describe_command_metadata("jov-zib find", "zib", own_words_without_rb);
  ASSERT_TRUE(find);
  // Both related commands have a name in this set, so they stay, rewritten and in order.
  EXPECT_EQ(find->related_commands->low_level, (std::vector<std::string>{"zib ls", "zib du"}));

  // Without a namer every command stays as the registry writes it.
  const auto own = describe_command_metadata("jov-zib rm", "jov-zib");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->scenario_routing->at("target_scope"),
            "rm accepts object or prefix targets only; use jov-zib rb for bucket deletion");
  const auto rb = describe_command_metadata("jov-zib rb", "jov-zib");
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->scenario_routing->at("recursive_delete"),
            "bucket deletion only calls DeleteBucket; object cleanup is handled by jov-zib rm");
}

TEST(DescribeMetadata, FilterExamplesNotesAndParameters) {
  EXPECT_EQ(describe_command_metadata("jov-zib cat", "jov-zib")->output_filter_examples->size(), 3u);
  EXPECT_EQ(describe_command_metadata("jov-zib cp", "jov-zib")->output_filter_examples->size(), 4u);
  EXPECT_EQ(describe_command_metadata("jov-zib put", "jov-zib")->output_filter_examples->size(), 2u);
  // A group without an action is not a command, so it has no metadata.
  EXPECT_FALSE(describe_command_metadata("jov-zib object", "jov-zib"));

  const auto rm = describe_command_metadata("jov-zib rm", "zib");
  ASSERT_TRUE(rm);
  // The second argument sets the word the examples start with; the command field keeps the
  // registry's spelling.
  EXPECT_EQ(rm->command, "jov-zib rm");
  // Complete command lines, with the global options before the command's words.
  EXPECT_EQ(rm->output_filter_examples->front(),
            "zib --output json rm zib://bucket/key --force --confirm zib://bucket/key | jq '.data'");
  const auto style = describe_command_metadata("jov-zib data-process get-image-style", "zib");
  ASSERT_TRUE(style);
  EXPECT_EQ(style->output_filter_examples->at(1),
            "zib --query 'data' data-process get-image-style --bucket bucket --style-name example");
  EXPECT_EQ(rm->risk_level, RiskLevel::Critical);
  EXPECT_EQ(rm->api, "HeadBucket + HeadObject/ListObjects + DeleteObject");
  EXPECT_EQ(rm->scenario_routing->at("endpoint_kind"), "DataPlane");
  EXPECT_TRUE(rm->scenario_routing->contains("destructive_guard"));
  // With no namer given, the related command that the test above saw left out is listed.
  EXPECT_EQ(rm->related_commands->low_level, (std::vector<std::string>{"jov-zib object delete"}));

  const auto create = describe_command_metadata("jov-zib accelerator create", "jov-zib");
  ASSERT_TRUE(create);
  EXPECT_EQ(create->scenario_routing->at("endpoint_kind"), "ControlPlane");
  // Without this flag the loop would pass unnoticed if the body parameter were missing from the
  // list.
  bool saw_config = false;
  for (const agent::CommandParameter& p : *create->parameters) {
    if (p.name == "config(body)") {
      saw_config = true;
      EXPECT_EQ(p.location, agent::ParameterLocation::Body);
      EXPECT_EQ((*p.schema)["type"], "object");
    }
    // Checked only where it occurs: a list without a force parameter passes too.
    if (p.name == "force") {
      EXPECT_EQ((*p.schema)["type"], "boolean");
    }
  }
  EXPECT_TRUE(saw_config);

  // Unlike "config(body)" above, this flag keeps its plain name and is described as a string, not
  // as an object.
  const agent::CommandParameter plain = describe_parameter("jov-zib cors put", {"config", "flag", false, "d"}, false);
  EXPECT_EQ(plain.name, "config");
  EXPECT_EQ((*plain.schema)["type"], "string");
  // None of the values given for max-keys states a number type, yet its schema must be an integer.
  EXPECT_EQ((*describe_parameter("jov-zib ls", {"max-keys", "query", false, "d"}, false).schema)["type"], "integer");
}

}  // namespace
}  // namespace zib::jovzib::registry
