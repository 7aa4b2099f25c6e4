// The drive examples of the README run as written against the fake drive
// service, whose instances and spaces have IDs unlike their names; a target
// that names them without --by-name fails with a pointer to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelmor/tests/handler/high_level/commands/reading/reading_support.hpp"

namespace zib::kelmor {
namespace {

namespace fs = std::filesystem;

// One example line: the arguments after the program name, and the text the
// shell would feed it on standard input.
struct Example {
  // The README line unchanged, kept so that a failing example can be named in the message.
  std::string line;
  std::vector<std::string> args;
  // Holds no value unless the example line contains a pipe.
  std::optional<std::string> stdin_data;
};

// Splits at whitespace and takes one pair of single quotes off a word, so '*.txt' becomes *.txt.
// Nothing else of the shell is modelled: quoted text with a space inside is split like any other,
// and double quotes or backslashes stay in the word.
std::vector<std::string> shell_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    // The length check leaves a lone quote as it is, since there the front and the back are the
    // same character.
    if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') word = word.substr(1, word.size() - 2);
    words.push_back(word);
  }
  return words;
}

// The indented lines of the README's drive section that run the drive
// program, without comments and output redirections.
std::vector<Example> readme_drive_examples() {
  // A README that cannot be opened yields no lines and so an empty list, which the caller's
  // minimum count turns into a failure.
  std::ifstream readme(fs::path(ZIB_SOURCE_DIR) / "README.md");
  std::vector<Example> examples;
  std::string line;
  bool in_drive_section = false;
  while (std::getline(readme, line)) {
    // Each second-level heading sets the flag anew, so the next one ends the section. A "### "
    // heading does not start with "## " and leaves the flag alone.
    if (line.starts_with("## ")) in_drive_section = line == "## The drive in everyday use";
    if (!in_drive_section || !line.starts_with("    ")) continue;
    auto program = line.find("| jov-kelmor-cli ");
    // Finds where the program name begins. A match after a pipe is moved on by 2 to skip "| ";
    // without one the name has to follow the four-space indent, at index 4. Any other line keeps
    // npos and is skipped.
    program = program == std::string::npos ? (line.starts_with("    jov-kelmor-cli ") ? 4 : program) : program + 2;
    if (program == std::string::npos) continue;
    Example example{line, {}, std::nullopt};
    std::string command = line.substr(program + std::string("jov-kelmor-cli ").size());
    // Everything from " #" on is dropped, and likewise from " > " on: "ls x > out.txt" leaves "ls
    // x". Quotes are not considered.
    if (const auto comment = command.find(" #"); comment != std::string::npos) command.resize(comment);
    if (const auto redirect = command.find(" > "); redirect != std::string::npos) command.resize(redirect);
    // The command to the left of the pipe is not run. This fixed text takes the place of its
    // output, and the test looks for it in the service afterwards.
    if (line.find(" | ") != std::string::npos) example.stdin_data = "piped input";
    example.args = shell_words(command);
    examples.push_back(std::move(example));
  }
  return examples;
}

// Seeds what the examples refer to, remote and local, on top of the base fixture's instance and
// space.
class ReadmeExamples : public reading_testing::ReadingFixture {
 protected:
  void SetUp() override {
    ReadingFixture::SetUp();
    service.model().add_instance("inst-7", "photos");
    service.model().add_space("inst-7", "sp-3", "family");
    service.model().add_instance("inst-8", "backup");
    service.model().add_space("inst-8", "sp-4", "space");
    service.model().put_file("inst-7", "sp-3", "a.jpg", "jpeg");
    service.model().put_file("inst-7", "sp-3", "notes.txt", "notes");
    service.model().put_file("inst-7", "sp-3", "old/x.txt", "old");
    // The folder has to exist before b.jpg is written, because ofstream creates no folders. Both
    // streams are temporaries, closed at the end of their statements, so the bytes are on disk
    // before a command runs.
    fs::create_directories(dir.path() / "album");
    std::ofstream(dir.path() / "a.jpg") << "local jpeg";
    std::ofstream(dir.path() / "album" / "b.jpg") << "album jpeg";
  }

  // Unlike the base fixture's run(), this sets the working directory, so that relative paths such
  // as ./a.jpg resolve in the temporary folder, and a home below it. It does not apply extra_env.
  testkit::CliRun run_in_dir(std::vector<std::string> args, std::optional<std::string> stdin_data) {
    testkit::CliRunOptions options;
    options.env = {{"KELMOR_ACCESS_KEY", "AKREAD"},       {"KELMOR_SECRET_KEY", "read-secret"},
                   {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
                   {"KELMOR_AUTH_MODE", "aksk"},            {"KELMOR_SECURITY_TOKEN", std::nullopt},
                   {"KELMOR_ACCESS_TOKEN", std::nullopt},   {"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt}};
    options.working_directory = dir.path();
    options.home = dir.path() / "home";
    options.stdin_data = std::move(stdin_data);
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }
};

// The examples run in README order against one service and one folder, so each sees what the
// earlier ones left behind.
TEST_F(ReadmeExamples, EveryDriveExampleRuns) {
  const auto examples = readme_drive_examples();
  // Without a minimum, a renamed heading would give an empty list and the loop would pass without
  // running anything.
  ASSERT_GE(examples.size(), 10u) << "the README's drive examples were not found";
  for (const auto& example : examples) {
    const auto result = run_in_dir(example.args, example.stdin_data);
    // An expectation rather than an assertion, so one failing example does not hide the ones after
    // it.
    EXPECT_EQ(result.exit_code, 0) << example.line << "\n" << result.stderr_data;
  }
  // An exit code of 0 does not show where the input went. This checks that the piped bytes were
  // stored under the IDs inst-8 and sp-4, whose names are backup and space.
  const auto piped = service.model().file("inst-8", "sp-4", "logs.tar");
  ASSERT_TRUE(piped.has_value());
  EXPECT_EQ(piped->content, "piped input");
}

TEST_F(ReadmeExamples, ANameTakenForAnIdPointsToByName) {
  struct Case {
    std::vector<std::string> args;
    std::string hint;
  };
  // The hint has to name the part that failed: with photos it is the instance, while inst-7 is a
  // real ID, so there it is the space. The shorter hints work because the text is searched for as
  // a substring.
  const std::vector<Case> cases = {
      {{"ls", "kelmor://photos/family/"}, "'photos' was taken as the instance ID: if it is the instance's name, add --by-name"},
      {{"ls", "kelmor://inst-7/family/"}, "'family' was taken as the space ID: if it is the space's name, add --by-name"},
      {{"ls", "--instance", "photos", "--space", "family"}, "'photos' was taken as the instance ID"},
      {{"cp", "./a.jpg", "kelmor://photos/family/"}, "'photos' was taken as the instance ID"},
      {{"crt", "kelmor://photos/archive"}, "'photos' was taken as the instance ID"},
  };
  for (const auto& test : cases) {
    const auto result = run_in_dir(test.args, std::nullopt);
    EXPECT_EQ(result.exit_code, 4) << testing::PrintToString(test.args) << result.stderr_data;
    EXPECT_NE(result.stderr_data.find(test.hint), std::string::npos)
        << testing::PrintToString(test.args) << result.stderr_data;
  }
  // A missing file is no question of names.
  const auto missing = run_in_dir({"cat", "kelmor://inst-7/sp-3/none.txt"}, std::nullopt);
  EXPECT_EQ(missing.exit_code, 4) << missing.stderr_data;
  // The exit code is 4 here as well, so only the message tells a missing file from a mistaken
  // name.
  EXPECT_EQ(missing.stderr_data.find("--by-name"), std::string::npos) << missing.stderr_data;
  // With --by-name a name that is not found is an ID, and no hint follows.
  const auto by_name = run_in_dir({"ls", "kelmor://nowhere/family/", "--by-name"}, std::nullopt);
  EXPECT_EQ(by_name.exit_code, 4) << by_name.stderr_data;
  EXPECT_EQ(by_name.stderr_data.find("add --by-name"), std::string::npos) << by_name.stderr_data;
}

// An instance made by name, then a space in it by name.
TEST_F(ReadmeExamples, CrtMakesASpaceInAnInstanceItJustMadeByName) {
  const auto instance = run_in_dir({"crt", "kelmor://inst-9"}, std::nullopt);
  ASSERT_EQ(instance.exit_code, 0) << instance.stderr_data;
  const auto by_id = run_in_dir({"crt", "kelmor://inst-9/sp-9"}, std::nullopt);
  // The name given to crt does not serve as the new instance's ID, so the same target fails here
  // and succeeds below once --by-name is added.
  EXPECT_EQ(by_id.exit_code, 4) << by_id.stderr_data;
  EXPECT_NE(by_id.stderr_data.find("'inst-9' was taken as the instance ID"), std::string::npos) << by_id.stderr_data;
  const auto by_name = run_in_dir({"crt", "kelmor://inst-9/sp-9", "--by-name"}, std::nullopt);
  EXPECT_EQ(by_name.exit_code, 0) << by_name.stderr_data;
}

}  // namespace
}  // namespace zib::kelmor
