/*
 * Pins how a program name or set word picks a command set, and which command prefix that set then
 * shows. Each test walks a table or a few direct checks. The naming tests feed the chosen set to
 * example_prefixes_for and read the result back through example_prefix, so the two functions are
 * checked as a pair.
 */
#include "lib/command_set.hpp"

#include <gtest/gtest.h>

namespace zib::uni {
namespace {

TEST(InvocationName, FileStemOfEitherPathStyle) {
  struct Case {
    std::string path;
    std::string name;
  };
  // Only the last extension goes, so "archive.tar.gz" keeps ".tar", and a leading dot starts a
  // name, not an extension. Paths with no usable stem fall back to the umbrella's name.
  const Case cases[] = {
      {"C:\\tools\\jov-zib-cli.exe", "jov-zib-cli"},
      {"/usr/local/bin/zib-cli", "zib-cli"},
      {"zib.exe", "zib"},
      {"./jov-kelmor", "jov-kelmor"},
      {"archive.tar.gz", "archive.tar"},
      {".hidden", ".hidden"},
      {"", "jov-storage-uni-cli"},
      {"/", "jov-storage-uni-cli"},
      {"..", "jov-storage-uni-cli"},
  };
  for (const Case& c : cases) EXPECT_EQ(invocation_name(c.path), c.name) << c.path;
}

TEST(SetChoice, ByExactStem) {
  struct Case {
    std::string stem;
    std::optional<CommandSetKind> set;
  };
  // Matching is case-sensitive, and the umbrella's own name selects no set.
  const Case cases[] = {
      {"zib", CommandSetKind::Compatibility},        {"zib-cli", CommandSetKind::Compatibility},
      {"jov-zib", CommandSetKind::ObjectStorage},    {"jov-zib-cli", CommandSetKind::ObjectStorage},
      {"jov-kelmor", CommandSetKind::Drive},         {"jov-kelmor-cli", CommandSetKind::Drive},
      {"ZIB", std::nullopt},                         {"jov-storage-uni-cli", std::nullopt},
      {"wob-zib", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(set_for_invocation_name(c.stem), c.set) << c.stem;
  // A set word is not a program name: "jov-kelmor-cli" selects Drive as a stem above but nothing
  // as a word.
  EXPECT_EQ(set_for_word("zib"), CommandSetKind::Compatibility);
  EXPECT_EQ(set_for_word("jov-kelmor-cli"), std::nullopt);
}

TEST(SetNames, EachSetGetsItsOwnShortNames) {
  struct Case {
    CommandSetKind set;
    std::string agent, wob, zib, kelmor;
  };
  // A set's own examples use its own program; the others go through the umbrella plus a set word.
  const Case cases[] = {
      {CommandSetKind::Umbrella, "jov-storage-uni-cli", "jov-storage-uni-cli zib",
       "jov-storage-uni-cli jov-zib", "jov-storage-uni-cli jov-kelmor"},
      {CommandSetKind::ObjectStorage, "jov-zib-cli", "jov-storage-uni-cli zib", "jov-zib-cli",
       "jov-storage-uni-cli jov-kelmor"},
      {CommandSetKind::Compatibility, "zib-cli", "zib-cli", "jov-storage-uni-cli jov-zib",
       "jov-storage-uni-cli jov-kelmor"},
      {CommandSetKind::Drive, "jov-kelmor-cli", "jov-storage-uni-cli zib",
       "jov-storage-uni-cli jov-zib", "jov-kelmor-cli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agent);
    EXPECT_EQ(user_agent_name(c.set), c.agent);
    const agent::ExamplePrefixes prefixes = example_prefixes_for(c.set);
    EXPECT_EQ(example_prefix(CommandSetKind::Compatibility, prefixes), c.wob);
    EXPECT_EQ(example_prefix(CommandSetKind::ObjectStorage, prefixes), c.zib);
    EXPECT_EQ(example_prefix(CommandSetKind::Drive, prefixes), c.kelmor);
    // the umbrella has no examples of its own
    EXPECT_EQ(example_prefix(CommandSetKind::Umbrella, prefixes), c.kelmor);
  }
}

TEST(ExamplePrefixes, DefaultToTheProgramNames) {
  const agent::ExamplePrefixes prefixes;
  EXPECT_EQ(example_prefix(CommandSetKind::Compatibility, prefixes), "zib-cli");
  EXPECT_EQ(example_prefix(CommandSetKind::ObjectStorage, prefixes), "jov-zib-cli");
  EXPECT_EQ(example_prefix(CommandSetKind::Drive, prefixes), "jov-kelmor-cli");
}

}  // namespace
}  // namespace zib::uni
