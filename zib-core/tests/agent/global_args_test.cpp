/*
 * Follows global options from raw words to a GlobalArgs record and checks what comes out. Most
 * tests go through parse_globals, which builds a small command tree, parses the words against it
 * and turns the matches into the record. The fixture first clears the variables the options fall
 * back to, so a value set in the developer's shell cannot change a result, and tests that need a
 * variable set it themselves. Two tests step off that path: one hands the conversion matches built
 * by hand, the other renders the help text from the same tree.
 */
#include "agent/global_args.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/help.hpp"
#include "platform/cli/parser.hpp"
#include "platform/env/environment.hpp"

namespace zib::agent {
namespace {

// Option by option; the tracker and the fields the run completes (auth
// mode, language, run context) are not compared.
bool same_options(const GlobalArgs& a, const GlobalArgs& b) {
  // The comparison is written out field by field, so an option added to GlobalArgs has to be added
  // here too, or a difference in it would pass unnoticed.
  return a.profile == b.profile && a.config_path == b.config_path &&
         a.credentials_path == b.credentials_path && a.region == b.region &&
         a.endpoint == b.endpoint && a.psm == b.psm && a.idc == b.idc && a.cluster == b.cluster &&
         a.addr_family == b.addr_family && a.control_endpoint == b.control_endpoint &&
         a.account_id == b.account_id && a.output == b.output && a.query == b.query &&
         a.dry_run == b.dry_run && a.describe == b.describe && a.yes == b.yes &&
         a.confirm == b.confirm && a.no_color == b.no_color && a.verbose == b.verbose &&
         a.quiet == b.quiet && a.trace_dir == b.trace_dir && a.trace_redact == b.trace_redact;
}

using platform::cli::CommandDef;
using platform::cli::HelpStyle;
using platform::env::EnvGuard;

// The five fallback variables cleared for the length of one test.
class GlobalArgsTest : public ::testing::Test {
 protected:
  // As members, the guards are built before a test body runs and live until it has ended. A test
  // may therefore set one of these variables on top of the cleared state.
  EnvGuard profile_ = EnvGuard::unset("ZIB_PROFILE");
  EnvGuard config_ = EnvGuard::unset("ZIB_CONFIG_PATH");
  EnvGuard credentials_ = EnvGuard::unset("ZIB_CREDENTIALS_PATH");
  EnvGuard output_ = EnvGuard::unset("ZIB_OUTPUT");
  EnvGuard no_color_ = EnvGuard::unset("NO_COLOR");
};

// A small tree like the real one: globals on the root, a command below.
CommandDef make_tree() {
  // The globals are declared on the root alone, while the tests also write them after ls, so these
  // tests depend on the parser accepting them below the level that declares them.
  CommandDef root("tool");
  global_args_augment(root);
  root.subcommand(CommandDef("ls").arg(platform::cli::ArgDef::positional("path")));
  return root;
}

// Runs both stages and returns one result. The conversion can fail as well as the parse, and both
// report a ParseError, so a test need not know which stage refused the input.
platform::Expected<GlobalArgs, platform::cli::ParseError> parse_globals(
    std::vector<std::string> words) {
  // The word list starts with the program name, which callers leave out: {"ls"} is parsed as
  // {"tool", "ls"}.
  words.insert(words.begin(), "tool");
  auto matches = platform::cli::parse(make_tree(), words);
  // Without this return, the dereference below would read matches that do not exist.
  if (!matches) return platform::Unexpected(matches.error());
  return global_args_from_matches(*matches);
}

TEST_F(GlobalArgsTest, EmptyCommandLineEqualsDefaultRecord) {
  auto parsed = parse_globals({"ls"});
  ASSERT_TRUE(parsed) << parsed.error().message;
  // The record made without a command line and the one parsed from a bare ls must agree, so a
  // default changed in one place but not in the other shows up here.
  GlobalArgs expected = global_args_default();
  EXPECT_TRUE(same_options(*parsed, expected));
  EXPECT_EQ(parsed->profile, "default");
  EXPECT_EQ(parsed->trace_redact, "strict");
  EXPECT_FALSE(parsed->no_color);
  EXPECT_FALSE(parsed->output.has_value());
  EXPECT_FALSE(parsed->jov_zib_auth_mode.has_value());
  EXPECT_FALSE(parsed->documentation_language.has_value());
  // The tracker is made anew for each of these two records, which is why the pointers differ and
  // why same_options leaves the tracker out.
  ASSERT_NE(parsed->request_trace, nullptr);
  EXPECT_NE(parsed->request_trace, expected.request_trace);
}

TEST_F(GlobalArgsTest, ValuesAtAnyLevelAndAllFieldsRead) {
  // The options are split around ls to cover both levels, and target fills the positional path of
  // ls. The underscore spelling --addr_family is used here on purpose: it must fill the same field
  // as --addr-family, though the help does not list it.
  auto parsed = parse_globals({"-P", "dev", "--config-path", "/c.toml", "--credentials-path",
                               "/k.toml", "-r", "r1", "-e", "http://e", "--psm", "p", "--idc",
                               "i", "--cluster", "c", "--addr_family", "v6", "ls", "target",
                               "--control-endpoint", "ce", "--account-id", "a", "-o", "yaml",
                               "--query", "data", "--dry-run", "--describe", "-y", "--confirm",
                               "zib://b", "-v", "-q", "--trace-dir", "/t", "--trace-redact",
                               "none", "--no-color"});
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(parsed->profile, "dev");
  EXPECT_EQ(parsed->config_path, std::filesystem::path("/c.toml"));
  EXPECT_EQ(parsed->credentials_path, std::filesystem::path("/k.toml"));
  EXPECT_EQ(parsed->region, "r1");
  EXPECT_EQ(parsed->endpoint, "http://e");
  EXPECT_EQ(parsed->psm, "p");
  EXPECT_EQ(parsed->idc, "i");
  EXPECT_EQ(parsed->cluster, "c");
  EXPECT_EQ(parsed->addr_family, "v6");
  EXPECT_EQ(parsed->control_endpoint, "ce");
  EXPECT_EQ(parsed->account_id, "a");
  EXPECT_EQ(parsed->output, OutputFormat::Yaml);
  EXPECT_EQ(parsed->query, "data");
  // A flag is true merely by being present; none of these is given a value.
  EXPECT_TRUE(parsed->dry_run && parsed->describe && parsed->yes);
  EXPECT_EQ(parsed->confirm, "zib://b");
  // verbose and quiet are accepted together, so neither option excludes the other at this stage.
  EXPECT_TRUE(parsed->verbose && parsed->quiet && parsed->no_color);
  EXPECT_EQ(parsed->trace_dir, "/t");
  EXPECT_EQ(parsed->trace_redact, "none");
}

TEST_F(GlobalArgsTest, EnvironmentFallbacksAndCommandLinePrecedence) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> words;
    std::string profile;
    std::optional<OutputFormat> output;
    bool no_color;
  };
  // The first two rows show the order of precedence: ZIB_PROFILE=work yields "work", but the same
  // variable with -P dev yields "dev". It holds for switching off as well, since NO_COLOR=1 with
  // --no-color=off ends as false. A value for --no-color is attached with an equals sign, and YES
  // shows that upper case is accepted there.
  const std::vector<Case> cases = {
      {{{"ZIB_PROFILE", "work"}}, {"ls"}, "work", std::nullopt, false},
      {{{"ZIB_PROFILE", "work"}}, {"-P", "dev", "ls"}, "dev", std::nullopt, false},
      {{{"ZIB_OUTPUT", "json"}}, {"ls"}, "default", OutputFormat::Json, false},
      {{{"ZIB_OUTPUT", "json"}}, {"ls", "x", "-o", "csv"}, "default", OutputFormat::Csv, false},
      {{{"NO_COLOR", "1"}}, {"ls"}, "default", std::nullopt, true},
      {{{"NO_COLOR", "1"}}, {"--no-color=off", "ls"}, "default", std::nullopt, false},
      {{}, {"--no-color=YES", "ls"}, "default", std::nullopt, true},
      // --no-color never takes the next word as its value
      {{}, {"--no-color", "ls"}, "default", std::nullopt, true},
  };
  for (const Case& c : cases) {
    // The guards belong to the loop body, so a variable set for one row is gone before the next.
    // Were they declared outside, ZIB_PROFILE=work from the first row would still be set in the
    // later rows that expect "default".
    std::vector<EnvGuard> guards;
    for (const auto& [name, value] : c.env) guards.push_back(EnvGuard::set(name, value));
    auto parsed = parse_globals(c.words);
    ASSERT_TRUE(parsed) << c.words.front() << ": " << parsed.error().message;
    EXPECT_EQ(parsed->profile, c.profile) << c.words.front();
    EXPECT_EQ(parsed->output, c.output) << c.words.front();
    EXPECT_EQ(parsed->no_color, c.no_color) << c.words.front();
  }
}

TEST_F(GlobalArgsTest, BadValuesAreParseErrors) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> words;
    std::string needle;
  };
  // Values from variables are checked like those from flags: NO_COLOR=maybe fails with the same
  // text as --no-color=maybe. Format names are matched by exact case, so ZIB_OUTPUT=JSON is
  // refused although json is valid.
  const std::vector<Case> cases = {
      {{{"NO_COLOR", "maybe"}}, {"ls"}, "value was not a boolean"},
      {{}, {"--no-color=maybe", "ls"}, "value was not a boolean"},
      {{{"ZIB_OUTPUT", "JSON"}}, {"ls"}, "json"},
      {{}, {"-o", "html", "ls"}, "possible values: json, xml, table, csv, yaml, markdown"},
  };
  for (const Case& c : cases) {
    std::vector<EnvGuard> guards;
    for (const auto& [name, value] : c.env) guards.push_back(EnvGuard::set(name, value));
    auto parsed = parse_globals(c.words);
    // Stops the test if the parse succeeded, because the next check reads the error, which exists
    // only on failure.
    ASSERT_FALSE(parsed) << c.words.front();
    EXPECT_NE(parsed.error().message.find(c.needle), std::string::npos)
        << parsed.error().message;
  }
}

TEST_F(GlobalArgsTest, ShortFlagsDoNotTakeTheNextWord) {
  // If -y consumed a value it would swallow ls, and -v would swallow -q, so the three flags come
  // out true together only when none of them takes a word.
  auto parsed = parse_globals({"-y", "ls", "x", "-v", "-q"});
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_TRUE(parsed->yes && parsed->verbose && parsed->quiet);
}

TEST_F(GlobalArgsTest, MissingFieldsInForeignMatchesFailInOrder) {
  // Matches that did not come from the tree carry no defaults, so even profile, which a real parse
  // fills with "default", is missing. The conversion must report this as an error instead of
  // making up a value.
  platform::cli::Matches empty;
  auto result = global_args_from_matches(empty);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, platform::cli::ParseErrorKind::MissingRequiredArgument);
  EXPECT_EQ(result.error().detail, "the following required argument was not provided: profile");

  platform::cli::Matches only_profile;
  // With profile filled in, the error moves on to dry_run. The first missing field is the one
  // reported, so reordering the reads in the conversion would change these messages.
  only_profile.set("profile", {{"p"}, platform::cli::ValueSource::CommandLine, 1});
  result = global_args_from_matches(only_profile);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().detail, "the following required argument was not provided: dry_run");
}

TEST_F(GlobalArgsTest, HelpListsVisibleOptionsOnly) {
  // The globals must appear in the help of the subcommand, not just in that of the root. The form
  // --no-color[=<NO_COLOR>] tells the reader that the value is optional and has to be attached.
  std::string help = platform::cli::render_help(make_tree(), {"ls"}, HelpStyle::Short);
  for (const char* shown : {"-P, --profile <PROFILE>", "--addr-family <ADDR_FAMILY>",
                            "-o, --output <OUTPUT>", "--no-color[=<NO_COLOR>]"}) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
  }
  // Hidden does not mean disabled: these three spellings are parsed successfully in the test that
  // reads all fields.
  for (const char* hidden : {"--trace-dir", "--trace-redact", "--addr_family"}) {
    EXPECT_EQ(help.find(hidden), std::string::npos) << hidden;
  }
}

TEST_F(GlobalArgsTest, CopiesShareTheTracker) {
  auto parsed = parse_globals({"ls"});
  ASSERT_TRUE(parsed);
  // Copying the record copies the pointer to the tracker, not the tracker. One id is recorded
  // through the copy and one through the original, and both must see the two ids; a deep copy
  // would leave one in each.
  GlobalArgs copy = *parsed;
  copy.request_trace->record_request_id("req-1", true);
  parsed->request_trace->record_request_id("req-2", true);
  EXPECT_EQ(copy.request_trace->snapshot().ids, parsed->request_trace->snapshot().ids);
  EXPECT_EQ(copy.request_trace->snapshot().ids.size(), 2u);
}

}  // namespace
}  // namespace zib::agent
