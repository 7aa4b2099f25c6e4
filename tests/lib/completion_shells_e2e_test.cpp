// The completion scripts of the three sets, printed by the built programs
// and loaded into real shells: what Tab offers at the top level, after a
// group, after a leaf, and that a set's own programs are never offered the
// set word.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/shell_completion/shell_completion.hpp"

namespace zib::uni::completion_shells_e2e {
namespace {

using testkit::CompletionShell;
using testkit::Executable;
using Words = std::vector<std::string>;

// One completion request and the words it must, or must not, produce.
struct Row {
  const char* what;
  Words line;  // the program first, the word being completed last
  Words offered;  // all of them, when `exact`; else some of them
  // With the default, an empty `offered` asserts that nothing at all is offered, which is how the
  // "never the set word" rows work.
  bool exact = true;
  // Adds information only when `exact` is false, since an exact match already rules out every
  // other word.
  Words absent = {};
};

// The script comes from `program`, but a row may complete a line that starts with the umbrella, so
// one set's script has to serve both program names.
struct SetRows {
  Executable program;
  const char* function_name;
  std::vector<Row> rows;
};

// The complete top-level list, compared exactly: a command added to or removed from the program
// fails the test until this list follows. Order is free, because expect_rows sorts a copy before
// comparing.
const Words kKelmorCommands = {"api",  "auth", "capabilities", "cat",   "completion", "config",
                               "cp",   "crt",  "del",          "doctor", "du",        "find",
                               "ls",   "mkdir", "mv",          "put",   "rm",         "serve",
                               "skill", "stat", "sync"};
const Words kZibCliCommands = {"api", "capabilities", "cat",   "completion", "config",
                               "cp",  "doctor",       "du",    "find",       "ls",
                               "mkdir", "mv",         "presign", "put",      "rm",
                               "serve", "skill",      "stat",  "sync"};

// Copies the two lists above, so it must stay below them: globals in one source file are
// initialized in order of definition. A last word of "" is Tab after a space, while a partial word
// filters the offers: "s" after config leaves set and show but drops init. In `--profile p auth
// l`, the "p" must be taken as the option's value, not as a command, for auth's login and logout
// to be offered.
const std::vector<SetRows> kSets = {
    {Executable::JovKelmorCli,
     "_kelmor_complete",
     {
         {"top level", {"jov-kelmor-cli", ""}, kKelmorCommands},
         {"never the set word", {"jov-kelmor-cli", "jov"}, {}},
         {"auth's actions", {"jov-kelmor-cli", "auth", ""}, {"login", "logout", "status"}},
         {"config's actions", {"jov-kelmor-cli", "config", "s"}, {"set", "show"}},
         {"skill's actions", {"jov-kelmor-cli", "skill", ""}, {"export", "list"}},
         {"a leaf's own and global options", {"jov-kelmor-cli", "skill", "export", "--"},
          {"--dir", "--name", "--output", "--profile", "--auth-mode", "--help"}, false,
          {"export", "list"}},
         {"a leaf without actions offers options", {"jov-kelmor-cli", "auth", "login", "--dev"},
          {"--device-name"}},
         {"a global option's value is skipped", {"jov-kelmor-cli", "--profile", "p", "auth", "l"},
          {"login", "logout"}},
         {"the umbrella offers the set word", {"jov-storage-uni-cli", "jov-k"}, {"jov-kelmor"}},
         {"the umbrella walks the set", {"jov-storage-uni-cli", "jov-kelmor", "config", ""},
          {"init", "set", "show"}},
     }},
    {Executable::JovZibCli,
     "_zib_complete",
     {
         {"top level", {"jov-zib-cli", ""}, {"bucket", "cp", "quota", "redundancy-transition"},
          false, {"jov-zib", "get", "get-remaining-time", "head", "--profile"}},
         {"never the set word", {"jov-zib-cli", "jov"}, {}},
         {"a group's actions", {"jov-zib-cli", "quota", ""}, {"get", "set"}},
         {"an action's options", {"jov-zib-cli", "quota", "set", "--b"}, {"--bucket"}, false,
          {"get", "set"}},
         {"a leaf's options", {"jov-zib-cli", "ls", "--"}, {"--help", "--output", "--profile"},
          false, {"bucket", "cp"}},
         {"the umbrella walks the set", {"jov-storage-uni-cli", "jov-zib", "quota", ""},
          {"get", "set"}},
     }},
    {Executable::ZibCli,
     "_zib_cli_complete",
     {
         {"top level", {"zib-cli", ""}, kZibCliCommands},
         {"never the set word", {"zib-cli", "zi"}, {}},
         {"config's actions", {"zib-cli", "config", ""}, {"init", "set", "show"}},
         {"skill's actions", {"zib-cli", "skill", ""}, {"export", "list"}},
         {"a leaf's options", {"zib-cli", "skill", "export", "--di"}, {"--dir"}},
         {"the umbrella offers the set word", {"jov-storage-uni-cli", "zi"}, {"zib"}},
         {"the umbrella walks the set", {"jov-storage-uni-cli", "zib", "config", "i"}, {"init"}},
     }},
};

// Asks the program for its script inside the JSON envelope and returns the script text. On failure
// it records the reason and returns an empty string, which the caller must check for.
std::string printed_script(Executable program, CompletionShell shell) {
  testkit::CliRun run =
      testkit::run_cli(program, {"completion", std::string(testkit::shell_program(shell)),
                                 "--output", "json"});
  EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
  // Parsing with exceptions off turns bad output into a discarded value, which is not an object
  // and so reaches the failure branch below instead of throwing.
  nlohmann::json envelope = nlohmann::json::parse(run.stdout_data, nullptr, false);
  if (!envelope.is_object() || !envelope["data"]["script"].is_string()) {
    ADD_FAILURE() << "no script in: " << run.stdout_data;
    return {};
  }
  return envelope["data"]["script"].get<std::string>();
}

// Runs every set's rows in one shell. The skip and the ASSERT macros return from this function
// only, so a test that calls it should do nothing afterwards that relies on the rows having run.
void expect_rows(CompletionShell shell) {
  if (!testkit::find_shell(shell)) {
    GTEST_SKIP() << testkit::shell_program(shell) << " is not installed";
  }
  for (const SetRows& set : kSets) {
    const std::string script = printed_script(set.program, shell);
    // Stops here, as loading an empty script would only bury the real failure under one mismatch
    // per row.
    ASSERT_FALSE(script.empty());
    for (const Row& row : set.rows) {
      const std::string label = std::string(testkit::executable_name(set.program)) + ": " + row.what;
      testkit::OfferedWords offered =
          testkit::offered_words(shell, script, set.function_name, row.line);
      // A shell that did not run ends the whole walk, while wrong words below are only recorded
      // and the next row still runs.
      ASSERT_TRUE(offered.ran) << label << ": " << offered.failure;
      EXPECT_EQ(offered.failure, "") << label;
      if (row.exact) {
        Words expected = row.offered;
        // The offered words are expected in sorted order, so the table's words are sorted to
        // match. The comparison also catches a word offered twice.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered.words, expected) << label;
      } else {
        for (const std::string& word : row.offered) {
          // The binary search relies on that same sorted order; on unsorted words it could miss
          // one that is present.
          EXPECT_TRUE(std::binary_search(offered.words.begin(), offered.words.end(), word))
              << label << ": missing " << word;
        }
      }
      for (const std::string& word : row.absent) {
        EXPECT_FALSE(std::binary_search(offered.words.begin(), offered.words.end(), word))
            << label << ": offers " << word;
      }
    }
  }
}

// One test per shell, so a shell that is not installed skips its own test and leaves the others
// running.
TEST(CompletionShellsE2e, BashCompletesActionsAndOptionsOfEverySet) {
  expect_rows(CompletionShell::Bash);
}

TEST(CompletionShellsE2e, ZshCompletesActionsAndOptionsOfEverySet) {
  expect_rows(CompletionShell::Zsh);
}

TEST(CompletionShellsE2e, FishCompletesActionsAndOptionsOfEverySet) {
  expect_rows(CompletionShell::Fish);
}

}  // namespace
}  // namespace zib::uni::completion_shells_e2e
