/*
 * Pins down the readers that take facts from a raw argument list without running the full parser:
 * which command set it names, which options consume the next element, which elements are words,
 * and what label an error should carry. Most tests are tables of lists and expected answers, built
 * with a helper that supplies the program name as element zero. Position matters throughout,
 * because the same word can be a program name, a set word or an operand. The last two tests read
 * the global options leniently, so bad or incomplete input yields defaults instead of an error.
 */
#include "lib/arg_scanners.hpp"

#include <gtest/gtest.h>

namespace zib::uni {
namespace {

// Puts the program name at element zero, so the first word a test passes lands at element one,
// where the set word is looked for.
ArgList umbrella(std::initializer_list<std::string> rest) {
  ArgList list{"jov-storage-uni-cli"};
  list.insert(list.end(), rest);
  return list;
}

TEST(SetAtPosition, OnlyElementOneNamesTheSet) {
  struct Case {
    ArgList list;
    std::optional<CommandSetKind> set;
  };
  // In `-o json zib` element one is `-o`, so the later `zib` names no set and the answer is empty.
  const Case cases[] = {
      {umbrella({"zib", "ls"}), CommandSetKind::Compatibility},
      {umbrella({"jov-zib"}), CommandSetKind::ObjectStorage},
      {umbrella({"jov-kelmor", "cp", "zib", "kelmor://i/s/zib"}), CommandSetKind::Drive},
      // an argument value "zib" never chooses the compatibility set
      {umbrella({"jov-kelmor", "ls", "zib"}), CommandSetKind::Drive},
      {{"zib", "ls"}, std::nullopt},  // a program called zib is not a set word
      {umbrella({"-o", "json", "zib"}), std::nullopt},
      {umbrella({}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(set_at_position(c.list), c.set) << c.list.size();
}

TEST(TakesValue, GlobalValueOptionsOnlyAndWhole) {
  // Each of these consumes the element after it, so one that went unrecognised would let its value
  // pass as a command word.
  for (const char* option :
       {"-o", "-P", "-r", "-e", "--output", "--profile", "--region", "--endpoint", "--psm",
        "--idc", "--cluster", "--addr-family", "--addr_family", "--control-endpoint",
        "--account-id", "--query", "--confirm", "--config-path", "--trace-dir", "--trace-redact",
        "--language", "--help-language", "--credentials-path", "--auth-mode"}) {
    EXPECT_TRUE(takes_value(option)) << option;
  }
  // `--output=json` already carries its value, so it must not swallow the next element; flags,
  // plain words and the empty string take nothing either.
  for (const char* other : {"--output=json", "-y", "--describe", "--no-color", "-v", "--force",
                            "ls", ""}) {
    EXPECT_FALSE(takes_value(other)) << other;
  }
}

TEST(PositionalWords, SkipsOptionsAndTheirValues) {
  // Scanning starts at element 2, past the program and the set word. `--profile` takes `p` with
  // it, while `-y` takes nothing, so `b` after it is still a word.
  EXPECT_EQ(positional_words(umbrella({"jov-kelmor", "--profile", "p", "cp", "a", "-y", "b"}), 2),
            (std::vector<std::string>{"cp", "a", "b"}));
  // an empty element is a word; a trailing value option takes nothing
  EXPECT_EQ(positional_words(umbrella({"", "--force", "x", "--query"}), 1),
            (std::vector<std::string>{"", "x"}));
}

TEST(DescribeCommandPath, LabelsPerSet) {
  struct Case {
    ArgList list;
    CommandSetKind set;
    std::string label;
  };
  // With `ls` at element one, the place of the set word, the label stays at `jov-kelmor`. After
  // `bucket` the unknown `nosuch` is dropped, but `nosuch head`, whose first word is already
  // unknown, is kept whole.
  const Case cases[] = {
      {umbrella({"jov-kelmor", "--profile", "p", "cp", "a", "b"}), CommandSetKind::Drive,
       "jov-kelmor cp a b"},
      // the value of --credentials-path and --auth-mode is not a command word
      {umbrella({"jov-kelmor", "--credentials-path", "f", "cp"}), CommandSetKind::Drive,
       "jov-kelmor cp"},
      {umbrella({"jov-kelmor", "--auth-mode", "oauth", "ls"}), CommandSetKind::Drive,
       "jov-kelmor ls"},
      {umbrella({"jov-kelmor"}), CommandSetKind::Drive, "jov-kelmor"},
      {umbrella({"ls"}), CommandSetKind::Drive, "jov-kelmor"},
      {umbrella({"zib"}), CommandSetKind::Compatibility, "zib"},
      {umbrella({"zib", "ls", "zib://b"}), CommandSetKind::Compatibility, "zib ls zib://b"},
      {umbrella({"jov-zib", "nosuch", "head", "-x"}), CommandSetKind::ObjectStorage,
       "jov-zib nosuch head"},
      // The longest run of words that the registry knows.
      {umbrella({"jov-zib", "bucket", "head", "-x"}), CommandSetKind::ObjectStorage,
       "jov-zib bucket head"},
      {umbrella({"jov-zib", "bucket", "nosuch", "-x"}), CommandSetKind::ObjectStorage,
       "jov-zib bucket"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_command_path(c.list, c.set), c.label);
}

TEST(InvocationCommandPath, SetByPositionElseUmbrellaWords) {
  // No set word stands at element one, so the label begins with the program's name; `-o` and its
  // value `json` are skipped and `ls` remains.
  EXPECT_EQ(invocation_command_path(umbrella({"-o", "json", "ls"})), "jov-storage-uni-cli ls");
  EXPECT_EQ(invocation_command_path(umbrella({"jov-kelmor", "nosuch", "--x"})),
            "jov-kelmor nosuch");
  EXPECT_EQ(invocation_command_path(umbrella({"jov-kelmor", "cp", "zib"})), "jov-kelmor cp zib");
}

TEST(LenientGlobalArgs, ReadsWithoutTheParser) {
  agent::GlobalArgs args = lenient_global_args(
      umbrella({"jov-kelmor", "ls", "-o", "yaml", "-P", "dev", "--config-path", "/c", "-r", "r1",
                "--query", "data", "--describe", "-y", "--verbose", "--trace-redact", "off"}));
  EXPECT_EQ(args.output, agent::OutputFormat::Yaml);
  EXPECT_EQ(args.profile, "dev");
  EXPECT_EQ(args.config_path, std::filesystem::path("/c"));
  EXPECT_EQ(args.region, "r1");
  EXPECT_EQ(args.query, "data");
  EXPECT_TRUE(args.describe && args.yes && args.verbose);
  // Flags that were not given stay false.
  EXPECT_FALSE(args.dry_run || args.quiet);
  EXPECT_EQ(args.trace_redact, "off");
  ASSERT_NE(args.request_trace, nullptr);
}

TEST(LenientGlobalArgs, EdgeCases) {
  struct Case {
    ArgList list;
    std::optional<std::string> region;
    std::optional<agent::OutputFormat> output;
    bool no_color;
    std::string profile;
  };
  // A value option at the end of the list changes nothing, so an earlier `-o json` survives a bare
  // trailing `-o`. A repeated option keeps its last value, here `b`, and the unknown format `XML`
  // leaves the output unset.
  const Case cases[] = {
      {{"x", "--region"}, std::nullopt, std::nullopt, false, "default"},
      {{"x", "--region", "a", "--region", "b"}, "b", std::nullopt, false, "default"},
      {{"x", "-o", "XML"}, std::nullopt, std::nullopt, false, "default"},
      {{"x", "-o", "json", "-o"}, std::nullopt, agent::OutputFormat::Json, false, "default"},
      {{"x", "--profile"}, std::nullopt, std::nullopt, false, "default"},
      {{"x", "--no-color", "maybe"}, std::nullopt, std::nullopt, true, "default"},
      {{"x", "--no-color", "off"}, std::nullopt, std::nullopt, false, "default"},
      // "on" is consumed, so it is not read as the value of anything else
      {{"x", "--no-color", "on", "-P", "p"}, std::nullopt, std::nullopt, true, "p"},
  };
  for (const Case& c : cases) {
    agent::GlobalArgs args = lenient_global_args(c.list);
    EXPECT_EQ(args.region, c.region) << c.list.back();
    EXPECT_EQ(args.output, c.output) << c.list.back();
    EXPECT_EQ(args.no_color, c.no_color) << c.list.back();
    EXPECT_EQ(args.profile, c.profile) << c.list.back();
  }
}

}  // namespace
}  // namespace zib::uni
