/*
 * Checks how environment variables stand in for arguments that the command line leaves out. The
 * order is command line, then environment, then default, and each match also reports its source.
 * Variables are read while the command definition is built, not while words are parsed, so a test
 * must set them before it builds the tree. Other tests cover validation of environment values,
 * their display in help, and bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include "parse_helpers.hpp"
#include "platform/cli/help.hpp"

namespace zib::platform::cli::testing {
namespace {

class EnvFallback : public SampleTree {
 protected:
  // Sets a variable for the rest of the test (the fixture restores it).
  void put(const char* name, const std::string& value) {
    scoped_.push_back(env::EnvGuard::set(name, value));
  }

 private:
  // Keeping the guards here makes a variable outlast the put() call. As members of the derived
  // class they are destroyed before the SampleTree base.
  std::vector<env::EnvGuard> scoped_;
};

// One row sets `variable` to `env_value`, parses `words`, then expects argument `id` to have the
// value `expected` from `source`.
struct PrecedenceCase {
  const char* variable;
  std::string env_value;
  std::vector<std::string> words;
  std::string id;
  std::string expected;
  ValueSource source;
};

TEST_F(EnvFallback, CommandLineThenEnvironmentThenDefault) {
  const std::vector<PrecedenceCase> cases = {
      {kProfileVar, "work", {"drive", "cp", "a", "b"}, "profile", "work", ValueSource::Environment},
      {kProfileVar, "work", {"-P", "dev", "drive", "cp", "a", "b"}, "profile", "dev",
       ValueSource::CommandLine},
      {kProfileVar, "work", {"drive", "cp", "a", "b", "-P", "dev"}, "profile", "dev",
       ValueSource::CommandLine},
      {kOutputVar, "xml", {"drive", "cp", "a", "b"}, "output", "xml", ValueSource::Environment},
      {kNoColorVar, "1", {"drive", "cp", "a", "b"}, "no_color", "true", ValueSource::Environment},
      {kNoColorVar, "On", {"drive", "cp", "a", "b"}, "no_color", "true", ValueSource::Environment},
      {kNoColorVar, "1", {"drive", "cp", "a", "b", "--no-color=off"}, "no_color", "false",
       ValueSource::CommandLine},
      {kFastVar, "1", {"drive", "cp", "a", "b"}, "fast", "true", ValueSource::Environment},
      {kFastVar, "off", {"drive", "cp", "a", "b"}, "fast", "false", ValueSource::Environment},
      {kFastVar, "", {"drive", "cp", "a", "b"}, "fast", "false", ValueSource::Environment},
  };
  for (const PrecedenceCase& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.env_value + " " + joined(c.words));
    // Set before parsing and dropped at the end of the iteration, so one row's variable does not
    // reach the next. An empty value still counts as set: the last row gives "false" from the
    // environment, not from a default.
    auto guard = env::EnvGuard::set(c.variable, c.env_value);
    Matches root = ok(c.words);
    // The value must read the same at the root and at the deepest command, wherever the option
    // stood among the words.
    const Matches* levels[] = {&root, &deepest(root)};
    for (const Matches* level : levels) {
      EXPECT_EQ(level->get_one(c.id), c.expected);
      EXPECT_EQ(level->value_source(c.id), c.source);
    }
  }
}

TEST_F(EnvFallback, EnvironmentValueIsCheckedLikeACommandLineValue) {
  put(kNoColorVar, "maybe");
  put(kOutputVar, "yaml");
  // `-o json` keeps the bad "yaml" out of play, so the error can come only from "maybe".
  auto bad = run({"drive", "cp", "a", "b", "-o", "json"});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, ParseErrorKind::InvalidValue);
  EXPECT_EQ(bad.error().detail,
            "invalid value 'maybe' for '--no-color[=<NO_COLOR>]': value was not a boolean");

  // Given on the command line, at any level, the variable is not looked at.
  Matches fine = ok({"--no-color=0", "drive", "cp", "a", "b", "-o", "json"});
  EXPECT_EQ(deepest(fine).get_one("no_color"), "false");
  EXPECT_EQ(deepest(fine).get_one("output"), "json");

  // The roles are swapped: the bare `--no-color` supplies its own value and hides "maybe", which
  // leaves "yaml" to be rejected.
  auto output = run({"drive", "cp", "a", "b", "--no-color"});
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error().kind, ParseErrorKind::InvalidValue);
  EXPECT_NE(output.error().message.find("[possible values: json, xml, table]"), std::string::npos);
}

TEST_F(EnvFallback, ValueIsCapturedWhenTheDefinitionIsBuilt) {
  // Built before put(), so this definition knows neither "late" nor the invalid output format, and
  // parsing falls back to the default.
  const CommandDef before = sample_root();
  put(kProfileVar, "late");
  put(kOutputVar, "not-a-format");
  auto parsed = parse(before, command_line({"drive", "cp", "a", "b"}));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().message;
  EXPECT_EQ(parsed->get_one("profile"), "default");
  EXPECT_EQ(parsed->value_source("profile"), ValueSource::Default);
  EXPECT_FALSE(parsed->contains("output"));

  // This one captures both values. `-o json` is then needed to keep "not-a-format" from failing
  // the parse, and the later change to "changed-again" shows in neither the parse nor the help.
  const CommandDef after = sample_root();
  put(kProfileVar, "changed-again");
  EXPECT_EQ(parse(after, command_line({"-o", "json", "objects"}))->get_one("profile"), "late");
  EXPECT_NE(render_help(after, {}, HelpStyle::Short).find("[env: ZIB_CLI_TEST_PROFILE=late]"),
            std::string::npos);
}

TEST_F(EnvFallback, HelpShowsTheValueUnlessItIsASecret) {
  put(kProfileVar, "work");
  put(kTokenVar, "s3cr3t");
  const std::string help = render_help(sample_root(), {}, HelpStyle::Short);
  EXPECT_NE(help.find("Configuration profile name [env: ZIB_CLI_TEST_PROFILE=work] "
                      "[default: default]"),
            std::string::npos);
  // The newline right after the bracket proves that a secret shows just its variable name, without
  // even the `=` that an unset variable such as the output one gets.
  EXPECT_NE(help.find("Access token [env: ZIB_CLI_TEST_TOKEN]\n"), std::string::npos);
  EXPECT_EQ(help.find("s3cr3t"), std::string::npos);
  EXPECT_NE(help.find("Output format [env: ZIB_CLI_TEST_OUTPUT=] [possible values: json, xml, "
                      "table]"),
            std::string::npos);
}

TEST_F(EnvFallback, NonUtf8EnvironmentBytes) {
  // Text arguments treat such a value as unset; path arguments take it as is.
  put(kOutputVar, "js\xFFon");
  put(kConfigVar, "/tmp/c\xFF.toml");
  Matches root = ok({"objects"});
  EXPECT_FALSE(root.contains("output"));
  EXPECT_EQ(root.get_one("config_path"), "/tmp/c\xFF.toml");
  EXPECT_EQ(root.value_source("config_path"), ValueSource::Environment);
}

}  // namespace
}  // namespace zib::platform::cli::testing
