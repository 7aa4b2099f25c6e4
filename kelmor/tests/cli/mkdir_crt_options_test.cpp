/*
 * Checks how mkdir and crt command lines turn into argument records, which lines are refused and
 * with what message, and what the help texts say. A case passes through parse_mkdir or parse_crt,
 * which join a command's description with the function that reads its matches, and the outcome is
 * held against a record built by hand. Wording is compared literally, so a changed help or error
 * text has to be changed here too. The tests keep no state in common and can run in any order.
 */
#include "kelmor/src/cli/mkdir_crt_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseError;
using platform::cli::ParseErrorKind;
using test_support::RefusedLine;

// The words leave out the command name, because mkdir_command() already fixes it. Description and
// reader go in as a pair, so a record case passes only if both agree on an option.
platform::Expected<MkdirArgs, ParseError> parse_mkdir(std::vector<std::string> words) {
  return test_support::parse_command(mkdir_command(), mkdir_args_from_matches, std::move(words));
}

platform::Expected<CreateArgs, ParseError> parse_crt(std::vector<std::string> words) {
  return test_support::parse_command(crt_command(), crt_args_from_matches, std::move(words));
}

// Lets a case spell out just the fields its command line sets. Whatever the change leaves alone
// keeps the value record_with gave it, so an option that also altered another field would no
// longer match.
CreateArgs crt_with(const std::function<void(CreateArgs&)>& change) {
  return test_support::record_with<CreateArgs>(change);
}

TEST(ServiceType, NamesAndHelpTextsInOrder) {
  const std::vector<std::tuple<ServiceType, std::string, std::string>> values = {
      {ServiceType::Saas, "saas", "Software-as-a-service Instance"},
      {ServiceType::Paas, "paas", "Platform-as-a-service Instance"},
      {ServiceType::Quillet, "quillet", "Quillet service Instance"},
  };
  std::vector<std::string> names;
  for (const auto& [type, name, help] : values) {
    // Goes from type to name and help text first; the last check of the loop then goes back from
    // name to type. A tier that is printed under one name but read under another fails here, e.g.
    // Paas must give "paas" and "paas" must give Paas.
    const platform::cli::PossibleValue value = service_type_possible_value(type);
    EXPECT_EQ(value.name, name);
    EXPECT_EQ(value.help, help);
    EXPECT_FALSE(value.hidden);
    EXPECT_EQ(value_from_name<ServiceType>(name), type);
  }
}

TEST(MkdirOptions, CommandLinesGiveTheirRecords) {
  auto mkdir = [](std::optional<std::string> path, bool by_name, bool parents,
                  std::optional<std::string> instance = {}, std::optional<std::string> space = {},
                  std::optional<std::string> folder = {}) {
    // The target is filled by position: path, by_name, instance, space, folder, and a last field
    // left empty. Path, instance, space and folder have the same type here, so a swapped pair
    // would still compile; the case with "inst", "space" and "deep/nested/path" uses three
    // different values and tells them apart.
    return MkdirArgs{DriveTargetArgs{path, by_name, instance, space, folder, {}}, parents};
  };
  // An empty line parses, so the lack of a target is not a parse error. The path is kept as typed,
  // with its trailing slash, and -p gives the same record as --parents, before or after the path.
  const std::vector<std::pair<std::vector<std::string>, MkdirArgs>> cases = {
      {{}, MkdirArgs{}},
      {{"kelmor://inst/space/new_folder/"},
       mkdir("kelmor://inst/space/new_folder/", false, false)},
      {{"kelmor://inst/space/a/b/c/", "--parents"},
       mkdir("kelmor://inst/space/a/b/c/", false, true)},
      {{"kelmor://inst/space/a/b/c/", "-p"}, mkdir("kelmor://inst/space/a/b/c/", false, true)},
      {{"-p", "--by-name", "kelmor://i/s/d"}, mkdir("kelmor://i/s/d", true, true)},
      {{"--instance", "inst", "--space", "space", "--folder", "deep/nested/path"},
       mkdir({}, false, false, "inst", "space", "deep/nested/path")},
  };
  test_support::expect_parsed_records(parse_mkdir, cases);
}

TEST(CrtOptions, CommandLinesGiveTheirRecords) {
  // "--owner-type group" parses with and without --owner-id. The need for an id that the help text
  // mentions under OAuth is therefore not enforced by the parser, and code that uses the record
  // can meet a group owner with no id.
  const std::vector<std::pair<std::vector<std::string>, CreateArgs>> cases = {
      {{}, CreateArgs{}},
      {{"kelmor://inst-name", "--service-type", "saas"}, crt_with([](CreateArgs& a) {
         a.target.path = "kelmor://inst-name";
         a.service_type = ServiceType::Saas;
       })},
      {{"kelmor://inst-name", "--service-type", "quillet", "--display-name", "Team",
        "--description", "shared files"},
       crt_with([](CreateArgs& a) {
         a.target.path = "kelmor://inst-name";
         a.service_type = ServiceType::Quillet;
         a.display_name = "Team";
         a.description = "shared files";
       })},
      {{"kelmor://inst-id/team", "--owner-type", "group", "--owner-id", "group-id"},
       crt_with([](CreateArgs& a) {
         a.target.path = "kelmor://inst-id/team";
         a.owner_type = OwnerType::Group;
         a.owner_id = "group-id";
       })},
      {{"kelmor://inst-id/team", "--owner-type", "group"}, crt_with([](CreateArgs& a) {
         a.target.path = "kelmor://inst-id/team";
         a.owner_type = OwnerType::Group;
       })},
      {{"kelmor://inst-id/docs", "--service-type", "paas", "--by-name"},
       crt_with([](CreateArgs& a) {
         a.target.path = "kelmor://inst-id/docs";
         // by_name is stored with the target, while the service type sits on the record itself.
         a.target.by_name = true;
         a.service_type = ServiceType::Paas;
       })},
      {{"--instance", "inst-id", "--space", "docs", "--index-enabled"},
       crt_with([](CreateArgs& a) {
         a.target.instance = "inst-id";
         a.target.space = "docs";
         a.index_enabled = true;
       })},
      {{"--owner-type", "user"}, crt_with([](CreateArgs& a) { a.owner_type = OwnerType::User; })},
  };
  test_support::expect_parsed_records(parse_crt, cases);
}

TEST(MkdirCrtOptions, BadCommandLinesAreRefusedWithTheirMessage) {
  // A positional path excludes --folder even when both mean the same folder. -p and --parents
  // count as one option, so giving both is a repeat, reported under the long name.
  const std::vector<RefusedLine> mkdir_cases = {
      {{"kelmor://i/s/d/", "--folder", "d"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--folder <FOLDER>'"},
      {{"--file", "f"}, ParseErrorKind::UnknownArgument, "unexpected argument '--file' found"},
      {{"-p", "--parents"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--parents' cannot be used multiple times"},
  };
  test_support::expect_all_refused(parse_mkdir, mkdir_cases, "mkdir");
  // Value names are matched exactly: "paas" is a tier, "PAAS" is not, and "users" is not taken for
  // "user". --index-enabled is a plain flag, so even "=true" is one value too many. --folder is
  // unknown to crt, although mkdir has it.
  const std::vector<RefusedLine> crt_cases = {
      {{"kelmor://i", "--space", "s"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--space <SPACE>'"},
      {{"--service-type", "PAAS"},
       ParseErrorKind::InvalidValue,
       "invalid value 'PAAS' for '--service-type <SERVICE_TYPE>'"},
      {{"--service-type", "enterprise"},
       ParseErrorKind::InvalidValue,
       "invalid value 'enterprise' for '--service-type <SERVICE_TYPE>'"},
      {{"--owner-type", "users"},
       ParseErrorKind::InvalidValue,
       "invalid value 'users' for '--owner-type <OWNER_TYPE>'"},
      {{"--folder", "d"}, ParseErrorKind::UnknownArgument, "unexpected argument '--folder' found"},
      {{"--index-enabled=true"},
       ParseErrorKind::TooManyValues,
       "unexpected value 'true' for '--index-enabled' found; no more were expected"},
  };
  test_support::expect_all_refused(parse_crt, crt_cases, "crt");
}

TEST(MkdirCrtOptions, InvalidTierErrorListsTheTiersInOrder) {
  auto parsed = parse_crt({"--service-type", "PAAS"});
  // Ends the test if the line was accepted, since the error read below exists only for a refused
  // line.
  ASSERT_FALSE(parsed);
  // Looks for the list as one piece of text, which fixes the order of the tiers as well as their
  // names.
  EXPECT_NE(parsed.error().message.find("[possible values: saas, paas, quillet]"),
            std::string::npos)
      << parsed.error().message;
}

TEST(MkdirCrtOptions, HelpListsEveryOptionWithItsText) {
  // The first text of each pair is the option as help shows it, with its short form and value
  // placeholder; the second is its description. A new option for mkdir needs a row here.
  test_support::expect_help_lists_exactly(
      mkdir_command(),
      {
          {"<PATH>", "Folder path (kelmor://instance/space/folder/subfolder)"},
          {"--by-name",
           "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
          {"--instance <INSTANCE>", "Instance name (alternative to positional URI)"},
          {"--space <SPACE>", "Space name (used with --instance)"},
          {"--folder <FOLDER>", "Folder path to create (used with --instance --space)"},
          {"-p, --parents", "Create parent folders as needed"},
      });
  // Bracketed value lists belong to the expected description, so adding a tier or an owner type
  // changes these rows too.
  test_support::expect_help_lists_exactly(
      crt_command(),
      {
          {"<PATH>",
           "Resource to create (kelmor://instance-name or kelmor://instance-id/space-name)"},
          {"--by-name", "Treat the parent instance target as a name when creating a space"},
          {"--instance <INSTANCE>",
           "Instance name to create, or existing instance ID when --space is set"},
          {"--space <SPACE>", "Space name to create under --instance"},
          {"--display-name <DISPLAY_NAME>", "Display name for the created instance or space"},
          {"--description <DESCRIPTION>", "Description for the created instance or space"},
          {"--index-enabled", "Enable search indexing for a newly-created space"},
          {"--service-type <SERVICE_TYPE>",
           "Service tier for a newly-created Instance. Defaults to quillet for AK/SK and paas "
           "for OAuth [possible values: saas, paas, quillet]"},
          {"--owner-type <OWNER_TYPE>",
           "Owner collection for a newly-created Space. OAuth user Space ownership defaults to "
           "the logged-in user_id; OAuth group Space ownership requires --owner-id [possible "
           "values: user, group]"},
          {"--owner-id <OWNER_ID>",
           "Owner identifier for a newly-created Space. OAuth user ownership defaults to the "
           "logged-in user_id; OAuth group ownership requires --owner-id"},
      });
  // The --help page gives each value a line of its own, unlike the bracketed lists above.
  const std::string long_help = test_support::help_page(crt_command(), "--help");
  // Descriptions are padded to the longest name: "quillet:" plus one blank and "saas:" plus four
  // both take 9 characters. The closing newline makes sure nothing follows the description.
  for (const char* value :
       {"- saas:    Software-as-a-service Instance\n", "- paas:    Platform-as-a-service Instance\n",
        "- quillet: Quillet service Instance\n", "- user:  Space owned by a user\n",
        "- group: Space owned by a group\n"}) {
    EXPECT_NE(long_help.find(value), std::string::npos) << value << long_help;
  }
}

TEST(MkdirCrtOptions, ExamplesAsGiven) {
  EXPECT_EQ(mkdir_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli mkdir kelmor://inst/space/new_folder/\n"
            "  jov-kelmor-cli mkdir kelmor://inst/space/a/b/c/ --parents\n"
            "  jov-kelmor-cli mkdir --instance inst --space space --folder deep/nested/path");
  const std::string crt = crt_command().after_help();
  // Checked apart from the full text below, so a wrong heading gets a short failure message.
  EXPECT_EQ(crt.substr(0, crt.find('\n')), "Examples:");
  // The comments of the first three examples stand in one column, 18, 17
  // and 10 blanks after their targets.
  const std::vector<std::string> commented = {
      "  jov-kelmor-cli --auth-mode aksk crt kelmor://inst-name" + std::string(18, ' ') +
          "# AK/SK Instance default: quillet",
      "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-name" + std::string(17, ' ') +
          "# OAuth Instance default: paas",
      "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-id/personal" + std::string(10, ' ') +
          "# OAuth user Space default: logged-in user_id",
  };
  // Compares the whole text; the last two examples carry no comment and take no part in the column
  // check.
  EXPECT_EQ(crt, "Examples:\n" + commented[0] + "\n" + commented[1] + "\n" + commented[2] +
                     "\n"
                     "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-id/team --owner-type "
                     "group --owner-id group-id\n"
                     "  jov-kelmor-cli crt --instance inst-id --space docs --index-enabled");
  // Guards the blank counts written above. The three targets end after 56, 57 and 64 characters,
  // and 56+18, 57+17 and 64+10 all put the '#' at index 74.
  for (const std::string& line : commented) EXPECT_EQ(line.find('#'), commented[0].find('#'));
}

}  // namespace
}  // namespace zib::kelmor::cli
