#include "zib/src/handler/run_setup/command_label.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

struct LabelCase {
  std::vector<std::string> args;
  std::string expected;
};

// The longest run of words the registry knows is the label, so the target
// after a command's words is dropped; a run the registry does not know is
// used whole.
TEST(DeriveCommandLabel, TakesTheWordsAfterTheSetUpToTheFirstOption) {
  const std::vector<LabelCase> cases = {
      // Under an umbrella program: the words follow the argument "jov-zib".
      {{"/usr/bin/uni", "jov-zib", "nosuch", "head", "zib://b", "--region", "r"},
       "jov-zib nosuch head zib://b"},
      {{"uni", "--profile", "p", "jov-zib", "bucket", "head", "--region", "r"},
       "jov-zib bucket head"},
      {{"jov-zib", "bucket", "head", "zib://b"}, "jov-zib bucket head"},
      // The program itself is the set: the words start after its path.
      {{"/opt/bin/jov-zib", "object", "get"}, "jov-zib object"},
      {{"./jov-zib-cli", "ls", "-l"}, "jov-zib ls"},
      {{"jov-zib.exe", "ls"}, "jov-zib ls"},
      // Global options before the words, with or without a value, are
      // passed over.
      {{"jov-zib-cli", "-o", "json", "object", "head", "zib://b/k", "--dry-run"},
       "jov-zib object head"},
      {{"jov-zib-cli", "--profile", "p", "-q", "multipart", "list", "zib://b"},
       "jov-zib multipart list"},
      {{"jov-zib-cli", "--output=json", "--query", "data", "turbo", "list"}, "jov-zib turbo list"},
      {{"uni", "jov-zib", "-P", "p", "policy", "get", "zib://b"}, "jov-zib policy get"},
      // An empty argument does not end the words.
      {{"jov-zib", "nosuch", "", "x", "--force"}, "jov-zib nosuch  x"},
      {{"jov-zib", "cp", "", "x", "--force"}, "jov-zib cp"},
      // No words, or no place where they start.
      {{"/usr/bin/jov-zib", "--describe"}, "jov-zib"},
      {{"/usr/bin/jov-zib"}, "jov-zib"},
      {{"uni", "bucket", "head"}, "jov-zib"},
      {{"uni", "jov-zib"}, "jov-zib"},
      {{}, "jov-zib"},
      // Another program path whose stem only resembles the set.
      {{"/usr/bin/jov-zibx", "jov-zib", "two", "words"}, "jov-zib two words"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(derive_command_label(c.args), c.expected)
        << (c.args.empty() ? std::string("<none>") : c.args.front());
  }
}

// A registry command in the running set's words: the compatibility set
// names its own commands "zib …" and has none of the object-storage set's
// low-level groups, `mb`, `rb` or `restore`; the object-storage set keeps
// every command as the registry writes it.
TEST(SetCommands, RegistryCommandsInTheRunningSet) {
  agent::RunContext compatibility;
  compatibility.set = agent::CommandSetKind::Compatibility;
  agent::RunContext object_storage;
  object_storage.set = agent::CommandSetKind::ObjectStorage;
  struct Case {
    std::string command;
    std::optional<std::string> compatibility;
    std::optional<std::string> object_storage;
  };
  const Case cases[] = {
      {"jov-zib ls", "zib ls", "jov-zib ls"},
      {"jov-zib capabilities --view full", "zib capabilities --view full", "jov-zib capabilities --view full"},
      {"jov-zib config show", "zib config show", "jov-zib config show"},
      {"jov-zib object delete", std::nullopt, "jov-zib object delete"},
      {"jov-zib multipart upload", std::nullopt, "jov-zib multipart upload"},
      {"jov-zib rb", std::nullopt, "jov-zib rb"},
      {"jov-zib restore", std::nullopt, "jov-zib restore"},
      // Text that names no command of the registry stays as it is.
      {"ListObjects", "ListObjects", "ListObjects"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registry_command_in_set(compatibility, c.command), c.compatibility) << c.command;
    EXPECT_EQ(registry_command_in_set(object_storage, c.command), c.object_storage) << c.command;
  }
  EXPECT_EQ(command_words("jov-zib sync"), "sync");
  EXPECT_EQ(command_words("jov-zib object head"), "object head");
  EXPECT_EQ(command_words("jov-zibx sync"), "jov-zibx sync");
}

}  // namespace
}  // namespace zib::jovzib::handler
