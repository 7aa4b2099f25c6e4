/*
 * Runs the shared config command flow against two invented command sets that differ at the points
 * where a set may choose. A set is a bundle of texts, flags and callbacks; the flow picks
 * describe, plan or real execution from the arguments and calls back into the set for its wording
 * and rules. Most tests are tables with a row per set, so a change in the flow shows up for both
 * styles. Files live in temporary directories, and standard input is replaced by string streams.
 */
#include "meta_kit/config_flow.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::meta_kit {
namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

// Both kinds of set the flow serves, each choosing differently wherever the
// flow lets a set choose: the drive-like one reads the value first, checks
// credential paths against the schema and describes only its group; the
// storage-like one looks at the key first and describes each subcommand.
enum class Kind { DriveLike, StorageLike };

std::string kind_name(Kind kind) { return kind == Kind::DriveLike ? "drive-like" : "storage-like"; }

ConfigResult<std::vector<std::string>> flow_test_key_path(const agent::GlobalArgs& args, std::string_view key,
                                                          const std::string& section) {
  // The profile is checked before the key is split, so an empty one fails even when the key names
  // its own profile. The test of reading order relies on this error.
  if (args.profile.empty()) return platform::Unexpected(agent::CliError::validation("empty profile"));
  std::vector<std::string> path;
  std::size_t start = 0;
  // Each pass takes the part between two dots, and the rest after the last dot is added below.
  // "p.zib.psm" gives p, zib, psm; a doubled dot would give an empty part.
  for (std::size_t dot = key.find('.'); dot != std::string_view::npos; dot = key.find('.', start)) {
    path.emplace_back(key.substr(start, dot - start));
    start = dot + 1;
  }
  path.emplace_back(key.substr(start));
  // A bare key gets the current profile and the set's section: "region" becomes default, kelmor,
  // region for the drive-like set. A key with a dot is taken as a full path, so "default.region"
  // stays in the profile's own section.
  if (path.size() == 1) path.insert(path.begin(), {args.profile, section});
  return path;
}

// Testing the end of the key covers the bare name and a full path such as p.foo.access_key_id
// alike.
bool flow_test_credential(std::string_view key) { return key.ends_with("access_key_id"); }

// The listing is fixed and reads no files, so a test can build it again and compare it with what
// the flow printed. The endpoint gets no value here, although the table asks for that field.
ConfigShowListing flow_test_listing() {
  agent::EffectiveProfile profile;
  profile.profile_name = "default";
  profile.region = {std::string("cn-test"), agent::ValueSource::Shared};
  return ConfigShowListing{"/c/config.toml", "/c/credentials.toml", {profile}, {}};
}

ConfigFlowSet flow_test_set(Kind kind) {
  const bool drive = kind == Kind::DriveLike;
  ConfigFlowSet set;
  set.command = drive ? "drive config" : "store config";
  set.section = drive ? "kelmor" : "jov-zib";
  set.risk = drive ? "medium" : "low";
  set.missing_subcommand = set.command + " needs a subcommand";
  // Leaving this callback unset is itself a choice: the flow then answers --describe with the
  // group's record even when a subcommand was given.
  if (!drive) {
    set.describe_subcommand = [](const agent::ConfigAction&, const std::string& label) {
      return json{{"command", label}};
    };
  }
  // The callbacks outlive this function inside the returned set, so they capture copies; a
  // reference to a local would dangle.
  set.init.fill_defaults = [drive](infra::Profile& profile) {
    if (!profile.region) profile.region = drive ? "drive-region" : "store-region";
  };
  set.init.file_verb = drive ? "CREATE or UPDATE" : "CREATE";
  set.init.profile_steps = [](const std::string& p) { return Lines{"ENSURE [" + p + "]"}; };
  set.init.key_step_suffix = drive ? " default if missing" : " default";
  // AnyEntry counts whatever sits at the path, including a link that leads nowhere, while Target
  // follows the link and wants a file at its end.
  set.init.presence = drive ? ConfigFilePresence::AnyEntry : ConfigFilePresence::Target;
  set.init.confirm_command = [command = set.command](const std::string& p) { return command + " init " + p; };
  // The flow has already put the path and the profile into the record; the set adds its own last
  // member, a fixed status or whether the profile was new.
  set.init.complete_record = [drive](json& record, const ConfigInitDone& done) {
    if (drive) record["status"] = "initialized";
    else record["created"] = done.created;
  };
  set.set.key_path = [section = set.section](const agent::GlobalArgs& args, std::string_view key) {
    return flow_test_key_path(args, key, section);
  };
  set.set.is_credential = flow_test_credential;
  set.set.reads_value_first = drive;
  // The mask for plans and the mask for saved values, set further down, are separate. The
  // storage-like set uses a different text for each, so a mix-up of the two would be noticed.
  set.set.plan_masked_value = drive ? "****" : "***REDACTED***";
  set.set.plan_credential_warning = drive ? "redacted" : "encrypted";
  // With this flag a credential's path goes through the schema as well, so an unknown section
  // gives a different error than in the other set.
  set.set.plan_checks_every_key = drive;
  // The last argument is the value as it may be displayed, already masked for a credential, so the
  // command can be printed as it stands.
  set.set.confirm_command = [command = set.command](const agent::GlobalArgs&, std::string_view key,
                                                    std::string_view shown) {
    return command + " set " + std::string(key) + " " + std::string(shown);
  };
  set.set.saved_credential_value = drive ? "****" : "ENC:****";
  // This wording serves settings in the config file. A saved credential is answered with the
  // flow's own sentence, the same for both sets.
  set.set.config_message = [drive](std::string_view key, const SavedSetting& saved, std::string_view shown) {
    return drive ? "Saved " + std::string(key) : "Set " + saved.section + "." + saved.field + " = " + std::string(shown);
  };
  set.set.names_key_and_status = drive;
  set.show.list_profiles = [](const agent::GlobalArgs& args) -> ConfigResult<ConfigShowListing> {
    // The profile name "broken" is a switch that lets a test make the listing fail without any
    // files.
    if (args.profile == "broken") return platform::Unexpected(agent::CliError::validation("cannot list"));
    return flow_test_listing();
  };
  set.show.table_fields = {"region", "endpoint"};
  set.show.plan_steps = {"READ " + set.section};
  // Without this text the show plan has no confirm_command member at all, which the last test
  // checks for the drive-like set.
  if (!drive) set.show.confirm_command = "store config show";
  return set;
}

class ConfigFlowTest : public ::testing::Test {
 protected:
  // Both paths point into the temporary directory, so no test reads or writes the user's real
  // configuration.
  ConfigFlowTest() {
    args.config_path = dir / "config.toml";
    args.credentials_path = dir / "credentials.toml";
  }
  std::string message_of(const agent::CliError& error) { return *error.text(); }

  testkit::TempDir dir;
  agent::GlobalArgs args;
  // An empty stream for calls that should not need input; a value of "-" read from it would come
  // out empty.
  std::istringstream no_input;
};

// The drive-like set answers with its group even when a subcommand is given, while the
// storage-like one answers for init and show by themselves. The label and the presence of
// "subcommands" tell the two records apart.
TEST_F(ConfigFlowTest, DescribeAndAMissingSubcommandComeBeforeAnythingElse) {
  const struct {
    Kind kind;
    std::optional<agent::ConfigAction> action;
    std::string label;  // or the error text
    bool group;         // the group's record
  } cases[] = {
      {Kind::DriveLike, std::nullopt, "drive config", true},
      {Kind::DriveLike, agent::ConfigSet{"region", "x"}, "drive config", true},
      {Kind::StorageLike, std::nullopt, "store config", true},
      {Kind::StorageLike, agent::ConfigInit{}, "store config init", false},
      {Kind::StorageLike, agent::ConfigShow{}, "store config show", false},
  };
  args.describe = true;
  args.dry_run = true;  // --describe wins
  for (const auto& row : cases) {
    auto reply = run_config_command(args, row.action, flow_test_set(row.kind), no_input);
    ASSERT_TRUE(reply) << kind_name(row.kind);
    EXPECT_EQ(reply->label, row.label);
    EXPECT_EQ(reply->record.contains("subcommands"), row.group) << row.label;
    if (row.group) {
      // init, show and set touch only the local files, whatever the plans say.
      for (const auto& subcommand : reply->record["subcommands"]) EXPECT_EQ(subcommand["risk_level"], "low");
    } else {
      EXPECT_EQ(reply->record["command"], row.label);
    }
  }
  // dry_run is still on here, so a missing subcommand is refused before any plan is made.
  args.describe = false;
  for (Kind kind : {Kind::DriveLike, Kind::StorageLike}) {
    auto missing = run_config_command(args, std::nullopt, flow_test_set(kind), no_input);
    ASSERT_FALSE(missing);
    EXPECT_EQ(message_of(missing.error()), flow_test_set(kind).command + " needs a subcommand");
  }
  // Neither describing nor failing may create the file.
  EXPECT_FALSE(std::filesystem::exists(dir / "config.toml"));
}

TEST_F(ConfigFlowTest, InitPlansUseTheSetsTextsAndWarnAboutAFileThere) {
  args.profile = "dev";
  const struct {
    Kind kind;
    std::string first_step;
    std::string last_step;
    std::string confirm;
  } cases[] = {
      {Kind::DriveLike, "CREATE or UPDATE template config file at '", "WRITE [dev.kelmor].maxconnections default if missing",
       "drive config init dev"},
      {Kind::StorageLike, "CREATE template config file at '", "WRITE [dev.jov-zib].maxconnections default",
       "store config init dev"},
  };
  for (const auto& row : cases) {
    auto plan = plan_config_action(args, agent::ConfigInit{}, flow_test_set(row.kind));
    ASSERT_TRUE(plan) << kind_name(row.kind);
    EXPECT_EQ(plan->action, "config init");
    EXPECT_EQ(plan->impact.risk_level, flow_test_set(row.kind).risk);
    EXPECT_EQ(plan->impact.estimated_duration, "< 1s");
    // A plan has one step for the file, one from profile_steps and one for each init setting key.
    // The last step is compared by name, so adding a key after maxconnections changes the expected
    // text.
    ASSERT_EQ(plan->plan.size(), 2 + kInitSettingKeys.size());
    EXPECT_EQ(plan->plan[0], row.first_step + (dir / "config.toml").string() + "'");
    EXPECT_EQ(plan->plan[1], "ENSURE [dev]");
    EXPECT_EQ(plan->plan.back(), row.last_step);
    EXPECT_EQ(plan->confirm_command, row.confirm);
    EXPECT_TRUE(plan->warnings.empty());
  }
  // The name given to init wins over the global profile "dev"; an empty name is refused in the
  // next case, not replaced by it.
  auto named = plan_config_action(args, agent::ConfigInit{std::string("staging")}, flow_test_set(Kind::DriveLike));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->confirm_command, "drive config init staging");
  EXPECT_FALSE(plan_config_action(args, agent::ConfigInit{std::string()}, flow_test_set(Kind::StorageLike)));

  // A dangling link counts as a file for the one set and not for the other.
  std::filesystem::create_symlink(dir / "nowhere.toml", dir / "config.toml");
  // The link is there but its target is not, so the drive-like set warns and the storage-like one
  // stays silent. Once the target is written below, the storage-like set warns too.
  const std::string warning = config_file_exists_warning(dir / "config.toml");
  EXPECT_EQ(plan_config_action(args, agent::ConfigInit{}, flow_test_set(Kind::DriveLike))->warnings,
            Lines{warning});
  EXPECT_TRUE(plan_config_action(args, agent::ConfigInit{}, flow_test_set(Kind::StorageLike))->warnings.empty());
  testkit::write_file_text(dir / "nowhere.toml", "");
  EXPECT_EQ(plan_config_action(args, agent::ConfigInit{}, flow_test_set(Kind::StorageLike))->warnings,
            Lines{warning});
}

TEST_F(ConfigFlowTest, SetPlansMaskCredentialsAndCheckTheKeyAsTheSetDoes) {
  const std::string credentials = (dir / "credentials.toml").string();
  // Each row plans the value "v". The good rows cover a bare key, a dotted key and both masks; the
  // bad ones show that a plan already checks the section, the key and the type of the value, so a
  // mistake surfaces before anything is saved.
  const struct {
    Kind kind;
    std::string key;
    std::string step;  // or the error text
    bool ok;
    Lines warnings;
    std::string confirm;
  } cases[] = {
      {Kind::DriveLike, "region", "SET [default.kelmor].region = 'v'", true, {}, "drive config set region v"},
      {Kind::StorageLike, "p.region", "SET [p].region = 'v'", true, {}, "store config set p.region v"},
      {Kind::DriveLike, "access_key_id", "SET [default.kelmor].access_key_id in '" + credentials + "' = '****'", true,
       {"redacted"}, "drive config set access_key_id ****"},
      {Kind::StorageLike, "access_key_id",
       "SET [default.jov-zib].access_key_id in '" + credentials + "' = '***REDACTED***'", true, {"encrypted"},
       "store config set access_key_id ***REDACTED***"},
      // The drive checks a credential's path against the schema first.
      {Kind::DriveLike, "p.foo.access_key_id", "Unknown binary 'foo'. Valid: zib, jov-zib, zibvector, zibtable, kelmor",
       false, {}, ""},
      {Kind::StorageLike, "p.foo.access_key_id", "unsupported credential namespace 'foo'", false, {}, ""},
      {Kind::DriveLike, "requesttimeout", "invalid value 'v' for requesttimeout: expected a positive integer", false,
       {}, ""},
      {Kind::StorageLike, "p.jov-zib.nonsense", "Unknown zib override key 'nonsense'", false, {}, ""},
  };
  for (const auto& row : cases) {
    // The value is passed on the command line here, so an error may quote it, as the
    // requesttimeout row does. A value typed on standard input is treated differently in the next
    // test.
    auto plan = plan_config_action(args, agent::ConfigSet{row.key, "v"}, flow_test_set(row.kind));
    ASSERT_EQ(plan.has_value(), row.ok) << kind_name(row.kind) << " " << row.key;
    if (!row.ok) {
      EXPECT_EQ(message_of(plan.error()), row.step);
      continue;
    }
    EXPECT_EQ(plan->action, "config set");
    EXPECT_EQ(plan->plan, Lines{row.step});
    EXPECT_EQ(plan->warnings, row.warnings);
    EXPECT_EQ(plan->confirm_command, row.confirm);
  }
  // Planning must leave both files uncreated, for the accepted rows as well as the refused ones.
  EXPECT_FALSE(std::filesystem::exists(dir / "config.toml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "credentials.toml"));
}

TEST_F(ConfigFlowTest, InitAndSetWriteTheFilesAndAnswerWithTheSetsRecord) {
  for (Kind kind : {Kind::DriveLike, Kind::StorageLike}) {
    // Each set gets its own directory, so the second init also starts without a file and can
    // answer that the profile was created.
    testkit::TempDir home;
    args.config_path = home / "config.toml";
    args.credentials_path = home / "credentials.toml";
    const bool drive = kind == Kind::DriveLike;
    const ConfigFlowSet set = flow_test_set(kind);

    auto init = run_config_command(args, agent::ConfigAction{agent::ConfigInit{}}, set, no_input);
    ASSERT_TRUE(init) << agent::fmt_cli_error(init.error());
    EXPECT_EQ(init->label, set.command + " init");
    json expected_init = {{"config_path", (home / "config.toml").string()}, {"profile", "default"}};
    if (drive) expected_init["status"] = "initialized";
    else expected_init["created"] = true;
    EXPECT_EQ(init->record, expected_init);
    // Finding the set's own region in the file shows that fill_defaults ran before the profile was
    // written.
    EXPECT_NE(testkit::read_file_text(home / "config.toml").find(drive ? "drive-region" : "store-region"),
              std::string::npos);

    // run_config_set is called directly and returns the bare record, without the label that
    // run_config_command adds. The key has a dot, so the section is [default] and not the set's
    // own.
    auto region = run_config_set(args, agent::ConfigSet{"default.region", "cn-x"}, set, no_input);
    ASSERT_TRUE(region) << agent::fmt_cli_error(region.error());
    json expected_region = {{"config_path", (home / "config.toml").string()},
                            {"encrypted", false},
                            {"field", "region"},
                            {"section", "[default]"},
                            {"value", "cn-x"},
                            {"message", drive ? "Saved default.region" : "Set [default].region = cn-x"}};
    if (drive) {
      expected_region["key"] = "default.region";
      expected_region["status"] = "saved";
    }
    // Comparing the whole record also proves that the storage-like set does not get the key and
    // status members.
    EXPECT_EQ(*region, expected_region);

    std::istringstream secret("typed-secret\n");
    // The value "-" means that the real one is read from the stream. The bare key lands in the
    // set's own section of the credentials file.
    auto key = run_config_set(args, agent::ConfigSet{"access_key_id", "-"}, set, secret);
    ASSERT_TRUE(key) << agent::fmt_cli_error(key.error());
    EXPECT_EQ((*key)["encrypted"], true);
    EXPECT_EQ((*key)["value"], drive ? "****" : "ENC:****");
    EXPECT_EQ((*key)["message"], "Saved access_key_id to credentials");
    EXPECT_EQ((*key)["credentials_path"], (home / "credentials.toml").string());
    const std::string stored = testkit::read_file_text(home / "credentials.toml");
    // The typed text must not be found in the file as written; the ENC: mark shows that an
    // encrypted form took its place.
    EXPECT_EQ(stored.find("typed-secret"), std::string::npos);
    EXPECT_NE(stored.find("ENC:"), std::string::npos);

    // A value from standard input never shows, not even in an error.
    std::istringstream bad_number("not-a-number\n");
    auto refused = run_config_set(args, agent::ConfigSet{"default.requesttimeout", "-"}, set, bad_number);
    ASSERT_FALSE(refused);
    EXPECT_EQ(message_of(refused.error()).find("not-a-number"), std::string::npos);
  }
}

// Two mistakes are made at once, an empty profile and empty input, and the one reported tells
// which step ran first. The drive-like set complains about the value, the storage-like one about
// the profile.
TEST_F(ConfigFlowTest, TheValueIsReadBeforeOrAfterTheKeyAsTheSetSays) {
  args.profile = "";
  const struct {
    Kind kind;
    std::string error;
  } cases[] = {
      {Kind::DriveLike, "config set read an empty value from standard input"},
      {Kind::StorageLike, "empty profile"},
  };
  for (const auto& row : cases) {
    // A new stream for each row, since one that has been read to its end would carry that state
    // into the next row.
    std::istringstream empty;
    auto set = run_config_set(args, agent::ConfigSet{"region", "-"}, flow_test_set(row.kind), empty);
    ASSERT_FALSE(set) << kind_name(row.kind);
    EXPECT_EQ(message_of(set.error()), row.error);
  }
}

TEST_F(ConfigFlowTest, ShowAnswersWithATableOrARecord) {
  // The output format alone decides the shape: Table gives a rendered text, Json and Yaml both
  // give the same kind of record, whichever set is used.
  const struct {
    Kind kind;
    agent::OutputFormat format;
    bool table;
  } cases[] = {
      {Kind::DriveLike, agent::OutputFormat::Table, true},
      {Kind::StorageLike, agent::OutputFormat::Table, true},
      {Kind::DriveLike, agent::OutputFormat::Json, false},
      {Kind::StorageLike, agent::OutputFormat::Yaml, false},
  };
  for (const auto& row : cases) {
    args.output = row.format;
    auto reply = run_config_command(args, agent::ConfigAction{agent::ConfigShow{}}, flow_test_set(row.kind), no_input);
    ASSERT_TRUE(reply) << kind_name(row.kind);
    EXPECT_EQ(reply->label, flow_test_set(row.kind).command + " show");
    ASSERT_EQ(reply->table.has_value(), row.table);
    const ConfigShowListing listing = flow_test_listing();
    if (row.table) {
      // These must equal the set's table_fields, because the expected table is rendered here by
      // the same function instead of being written out.
      const std::vector<std::string_view> fields = {"region", "endpoint"};
      EXPECT_EQ(*reply->table, render_config_show_table(listing.config_path, listing.credentials_path,
                                                        listing.profiles, fields));
    } else {
      EXPECT_EQ(reply->record, config_show_data(listing.config_path, listing.credentials_path, listing.profiles));
    }
  }
  args.profile = "broken";
  auto failed = run_config_command(args, agent::ConfigAction{agent::ConfigShow{}}, flow_test_set(Kind::DriveLike),
                                   no_input);
  ASSERT_FALSE(failed);
  EXPECT_EQ(message_of(failed.error()), "cannot list");

  // The profile is put back first, since "broken" makes the listing fail. With dry_run on, show
  // answers with the set's plan steps in place of a listing.
  args.profile = "default";
  args.dry_run = true;
  for (Kind kind : {Kind::DriveLike, Kind::StorageLike}) {
    auto plan = run_config_command(args, agent::ConfigAction{agent::ConfigShow{}}, flow_test_set(kind), no_input);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->record["plan"], json::array({"READ " + flow_test_set(kind).section}));
    EXPECT_EQ(plan->record.contains("confirm_command"), kind == Kind::StorageLike);
  }
}

}  // namespace
}  // namespace zib::meta_kit
