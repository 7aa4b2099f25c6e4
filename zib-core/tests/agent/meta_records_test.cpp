/*
 * Checks the JSON written for the records that describe the tool itself: its capabilities and
 * commands, doctor results, skills, completion scripts, the serve mode and the effective
 * configuration. Each test fills a record, converts it with to_json and compares the whole object,
 * its key list or its size. The main question is how an absent value is written, since some
 * records leave the member out and others write null, and a reader of the JSON can tell the two
 * apart. Key lists are expected in alphabetical order because nlohmann::json sorts object members.
 */
#include "agent/capabilities.hpp"
#include "agent/doctor.hpp"
#include "agent/effective_config.hpp"
#include "agent/meta_outputs.hpp"
#include "agent/skill.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json_keys.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

using test_support::keys_of;

TEST(CapabilitiesOutputJson, EmptyListsAndAbsentValuesAreLeftOut) {
  CapabilitiesOutput output;
  output.tool = "jov-zib";
  output.version = "1.0.2";
  output.service_name = "object storage";
  output.view = "groups";
  output.groups = {GroupSummary{"bucket", "jov-zib bucket", "low_level", "bucket", "core",
                                "Bucket APIs", true, 12}};
  // The exact key list proves that the lists and texts not set above are missing altogether, not
  // written as [] or null.
  EXPECT_EQ(keys_of(to_json(output)),
            (std::vector<std::string>{"groups", "service_name", "tool", "version", "view"}));
  EXPECT_EQ(to_json(output).at("groups").at(0),
            (json{{"name", "bucket"}, {"command", "jov-zib bucket"}, {"layer", "low_level"},
                  {"group", "bucket"}, {"category", "core"}, {"description", "Bucket APIs"},
                  {"implemented", true}, {"command_count", 12}}));

  // Filling some of the optional members must bring in those and no others, so the lists that are
  // still empty are checked again at the end.
  output.uri_format = "zib://bucket/key";
  output.high_level_semantics = json{{"cp", "copy"}};
  output.lines = {"line"};
  output.search_scores = {SearchHit{"command", "jov-zib cp", 0.75, "description"}};
  const json value = to_json(output);
  EXPECT_EQ(value.at("uri_format"), "zib://bucket/key");
  EXPECT_EQ(value.at("high_level_semantics"), (json{{"cp", "copy"}}));
  EXPECT_EQ(value.at("search_scores").at(0),
            (json{{"kind", "command"}, {"command", "jov-zib cp"}, {"score", 0.75},
                  {"matched_field", "description"}}));
  EXPECT_FALSE(value.contains("capabilities"));
  EXPECT_FALSE(value.contains("commands"));
}

TEST(CapabilityRowJson, AbsentOptionalTextsAreNullAndAbsentParametersLeftOut) {
  CapabilityRow row;
  row.command = "jov-zib bucket list";
  const json value = to_json(row);
  // The count includes members that are null, so a field added to the row or dropped from it
  // changes the number even when no test names it.
  EXPECT_EQ(value.size(), 18u);
  EXPECT_FALSE(value.contains("parameters"));
  for (const char* key : {"endpoint_rule", "method", "body_contract"}) {
    // The check has to come first: at() on a missing key throws, which would end the test without
    // naming the key.
    ASSERT_TRUE(value.contains(key)) << key;
    EXPECT_TRUE(value.at(key).is_null()) << key;
  }
  // The parameters are an optional list, so the member appears as soon as a list is set. Its rows
  // name the place of a parameter as location.
  row.parameters = std::vector<CapabilityParameter>{{"bucket", "path", true, "Bucket"}};
  EXPECT_EQ(to_json(row).at("parameters"),
            json::array({json{{"name", "bucket"}, {"location", "path"}, {"required", true},
                              {"description", "Bucket"}}}));
}

TEST(CommandNodeJson, OptionShortLetterIsAOneCharacterStringOrNull) {
  CommandNode node;
  node.name = "ls";
  node.command = "jov-zib ls";
  // The two optional values in the middle are the long name and the short letter. The second
  // option has neither, as suits a positional argument.
  node.parameters = {OptionInfo{"recursive", false, "Recurse", "recursive", 'r', false, false},
                     OptionInfo{"target", true, "Target", std::nullopt, std::nullopt, true, true}};
  node.subcommands = {CommandNode{}};
  const json value = to_json(node);
  EXPECT_TRUE(value.at("layer").is_null());
  EXPECT_TRUE(value.at("category").is_null());
  // The letter is held as a char, which nlohmann::json would write as the number 114 for r, so it
  // has to be turned into a string first.
  EXPECT_EQ(value.at("parameters").at(0).at("short"), "r");
  EXPECT_EQ(value.at("parameters").at(0).at("long"), "recursive");
  EXPECT_TRUE(value.at("parameters").at(1).at("short").is_null());
  EXPECT_TRUE(value.at("parameters").at(1).at("long").is_null());
  EXPECT_EQ(keys_of(value.at("parameters").at(0)),
            (std::vector<std::string>{"description", "long", "name", "positional", "required",
                                      "short", "takes_value"}));
  // An empty list of subcommands is written as [], unlike the empty lists of CapabilitiesOutput,
  // so a reader can walk the tree without testing for the member at each node.
  EXPECT_EQ(value.at("subcommands").at(0).at("subcommands"), json::array());
}

TEST(DoctorChecks, RecoverableAndFromErrorBuilders) {
  const DoctorCheck check =
      doctor_check_from_error("endpoint", CliError::config_missing("endpoint is required"));
  // The message is the full text of the error, so it carries the prefix for its kind and not just
  // the words passed in. A check built directly from a text, as below, gets no prefix. Comparing
  // the whole object also shows that an unset fix_command is left out.
  EXPECT_EQ(to_json(check), (json{{"name", "endpoint"},
                                  {"status", "failed"},
                                  {"message", "Configuration missing: endpoint is required"},
                                  {"details", {{"recoverable", true}}}}));
  EXPECT_EQ(to_json(doctor_check_recoverable("creds", "no key")).at("message"), "no key");

  DoctorCheck with_fix = check;
  with_fix.fix_command = "jov-kelmor config init";
  EXPECT_EQ(to_json(with_fix).at("fix_command"), "jov-kelmor config init");
}

TEST(DoctorReports, BothSetsShareTheShape) {
  // The summary is filled by position in the order total, passed, warnings, failed, so {1, 1, 0,
  // 0} is one check that passed, and {1, 0, 0, 1} further down is one that failed. The counts are
  // given here, not computed from the checks.
  const DoctorReport report{"default",
                            {DoctorCheck{"config", "passed", "ok", std::nullopt, json{{"path", "/x"}}}},
                            DoctorSummary{1, 1, 0, 0}};
  EXPECT_EQ(to_json(report),
            (json{{"profile", "default"},
                  {"checks", json::array({json{{"name", "config"}, {"status", "passed"},
                                               {"message", "ok"}, {"details", {{"path", "/x"}}}}})},
                  {"summary", {{"total", 1}, {"passed", 1}, {"warnings", 0}, {"failed", 0}}}}));
  const DoctorReport kelmor{"p", {doctor_check_recoverable("a", "b")}, DoctorSummary{1, 0, 0, 1}};
  EXPECT_FALSE(to_json(kelmor).at("checks").at(0).contains("fix_command"));
}

TEST(SkillCatalogJson, CompatibilityEntriesHaveNoUsage) {
  SkillEntry entry{"zib.skill.v1", "zib-cp", "zib-transfer", "zib cp", "Copy", "medium",
                   json{{"type", "object"}}, {"zib cp a zib://b/a"}, std::nullopt};
  // Of the nine values given, the last is the absent usage, which leaves eight members.
  EXPECT_EQ(to_json(entry).size(), 8u);
  EXPECT_FALSE(to_json(entry).contains("usage"));

  entry.schema_version = "zib-skill-v1";
  entry.usage = SkillUsage{"SKILL.md", "registry", "jov_zib_cp", "jov-zib serve --mcp", false,
                           "documentation", "plan unless execute is true"};
  // The entry is copied into the catalog, so it has to be changed before this line for the usage
  // to show up.
  const json catalog = to_json(SkillCatalog{"en", {entry}});
  EXPECT_EQ(catalog.at("language"), "en");
  EXPECT_EQ(catalog.at("skills").at(0).at("usage"),
            (json{{"format", "SKILL.md"}, {"source", "registry"}, {"mcp_tool_name", "jov_zib_cp"},
                  {"mcp_server", "jov-zib serve --mcp"}, {"serve_reads_exported_files", false},
                  {"exported_file_use", "documentation"},
                  {"default_mcp_call", "plan unless execute is true"}}));
}

TEST(CompletionAndServeJson, AllFieldsPresentAbsentOnesNull) {
  EXPECT_EQ(to_json(CompletionOutput{"bash", "complete -F _x x", 63}),
            (json{{"shell", "bash"}, {"script", "complete -F _x x"}, {"command_count", 63}}));
  ServeDescription serve;
  serve.mode = "mcp";
  serve.transport = "stdio";
  serve.authentication = "process_stdio";
  serve.status = "planned_not_started";
  const json value = to_json(serve);
  // Nothing is left out of this record: the same 18 members are there whether or not a port or an
  // address is set, and the unset ones are null.
  EXPECT_EQ(value.size(), 18u);
  for (const char* key : {"port", "bind", "token_output", "origin_policy"}) {
    EXPECT_TRUE(value.at(key).is_null()) << key;
  }
  serve.port = 8080;
  serve.bind = "127.0.0.1:8080";
  // The port is written as a number, while bind keeps the address and port together as text.
  EXPECT_EQ(to_json(serve).at("port"), 8080);
  EXPECT_EQ(to_json(serve).at("bind"), "127.0.0.1:8080");
}

TEST(EffectiveConfigJson, DiscoveryFieldsLeftOutOnlyWhenNullAndUnset) {
  EffectiveProfile profile;
  profile.profile_name = "default";
  profile.binary = "jov-zib";
  profile.region = SourcedText{"cn-north-1", ValueSource::Shared};
  // No value but a known source: this must still be written, because the member is dropped only
  // when both the value and the source are missing. The fields never assigned here, such as
  // cluster, have neither.
  profile.psm = SourcedText{std::nullopt, ValueSource::Shared};
  profile.idc = SourcedText{"lf", ValueSource::BinaryOverride};
  profile.endpoint = SourcedText{"https://zib.example", ValueSource::Derived};
  profile.access_key_id = SourcedText{"AK", ValueSource::CredentialsFile};
  profile.max_retry_count = SourcedValue<std::uint32_t>{3, ValueSource::Shared};
  profile.progress_enabled = SourcedValue<bool>{true, ValueSource::Unset};
  profile.default_space = SourcedText{std::nullopt, ValueSource::Unset};
  const json value = to_json(profile);
  EXPECT_FALSE(value.contains("cluster"));
  EXPECT_FALSE(value.contains("addr_family"));
  EXPECT_FALSE(value.contains("control_endpoint"));
  EXPECT_FALSE(value.contains("auth_endpoint"));
  EXPECT_FALSE(value.contains("auth_mode"));
  EXPECT_EQ(value.at("psm"), (json{{"value", nullptr}, {"source", "Shared"}}));
  EXPECT_EQ(value.at("idc"), (json{{"value", "lf"}, {"source", "BinaryOverride"}}));
  EXPECT_EQ(value.at("endpoint").at("source"), "Derived");
  // This source is spelled in lower case with an underscore, while the others checked here use the
  // form of their enumerator, so the names cannot be derived from one rule.
  EXPECT_EQ(value.at("access_key_id").at("source"), "credentials_file");
  EXPECT_EQ(value.at("max_retry_count"), (json{{"value", 3}, {"source", "Shared"}}));
  // A value whose source is Unset is kept too, the reverse of the psm case.
  EXPECT_EQ(value.at("progress_enabled"), (json{{"value", true}, {"source", "Unset"}}));
  // Fields outside the discovery group are written even when they have neither value nor source.
  // That holds for batch_concurrency, which the test never touches, and for default_space, which
  // it sets to exactly that state.
  EXPECT_EQ(value.at("batch_concurrency"), (json{{"value", nullptr}, {"source", "Unset"}}));
  EXPECT_EQ(value.at("default_space"), (json{{"value", nullptr}, {"source", "Unset"}}));
  // The total counts the members written as null but not the ones left out, so assigning cluster,
  // for example, would raise it by one.
  EXPECT_EQ(value.size(), 24u);

  const json report = to_json(EffectiveConfigReport{"/c.toml", "/cred.toml", {profile}});
  EXPECT_EQ(keys_of(report), (std::vector<std::string>{"config_path", "credentials_path", "profiles"}));
  EXPECT_EQ(report.at("profiles").size(), 1u);
}

}  // namespace
}  // namespace zib::agent
