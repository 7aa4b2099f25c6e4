// What the compatibility set prints of the object-storage commands it runs
// names them as its own ("zib rm"), also in the item envelopes of --verbose
// batches and in the texts of failed requests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/temp_dir/file_helpers.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

namespace fs = std::filesystem;

// A case that gives just a name and arguments expects exit code 0 and empty standard input, thanks
// to the defaults.
struct RunningSetWordCase {
  std::string what;
  std::vector<std::string> args;
  int exit_code = 0;
  std::string stdin_data{};
};

class RunningSetWord : public ::testing::Test {
 protected:
  ObjectCli cli;
  testkit::TempDir local;
};

// The cases run in order against one fake service and build on each other: the recursive mv fills
// moved/, which the recursive rm then deletes. The search is for "jov-zib" because the set's own
// word "zib" is contained in it, so looking for "zib" could not tell the two apart.
TEST_F(RunningSetWord, CompatibilityRunsNameNoObjectStorageCommand) {
  cli.fake.create_bucket("src");
  // Two files per folder give the recursive commands more than one item. The mv has a folder of
  // its own because it removes its source, which cp and sync still need in "up".
  for (const char* folder : {"up", "movable"}) {
    fs::create_directories(local.path() / folder);
    testkit::write_file_text(local.path() / folder / "one", "one");
    testkit::write_file_text(local.path() / folder / "two", "two");
  }
  const std::string up = (local.path() / "up").string();
  const std::string movable = (local.path() / "movable").string();
  // The put sends 6 MiB against a threshold of 5 MiB, so the multipart path is taken. The last two
  // cases fail on purpose with exit code 4, to cover the texts of failed requests.
  const std::vector<RunningSetWordCase> cases = {
      {"verbose recursive cp", {"--verbose", "cp", up, "zib://src/up/", "--recursive", "--no-manifest"}},
      {"verbose sync --delete",
       {"--verbose", "sync", up, "zib://src/up/", "--delete", "--force", "--confirm", "zib://src/up/"}},
      {"verbose recursive mv",
       {"--verbose", "mv", movable, "zib://src/moved/", "--recursive", "--force", "--confirm", movable}},
      {"mkdir --parents", {"--verbose", "mkdir", "zib://src/a/b/c/", "--parents"}},
      {"verbose recursive rm",
       {"--verbose", "rm", "zib://src/moved/", "--recursive", "--force", "--confirm", "zib://src/moved/"}},
      {"multipart put", {"--verbose", "put", "zib://src/big", "--multipart-threshold", "5MiB"}, 0,
       std::string(6 * 1024 * 1024, 'x')},
      {"stat of a missing key", {"--verbose", "stat", "zib://src/missing"}, 4},
      {"ls of a missing bucket", {"--verbose", "ls", "zib://nobucket/"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::CliRunOptions options;
    options.home = cli.home.path();
    options.env = cli.environment();
    options.stdin_data = c.stdin_data;
    // The global --output option goes in front of the case's own arguments, so the subcommand
    // follows it.
    std::vector<std::string> line = {"--output", "json"};
    line.insert(line.end(), c.args.begin(), c.args.end());
    const auto result = testkit::run_cli(testkit::Executable::ZibCli, line, options);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.stderr_data;
    EXPECT_EQ(result.stdout_data.find("jov-zib"), std::string::npos) << result.stdout_data;
    EXPECT_EQ(result.stderr_data.find("jov-zib"), std::string::npos) << result.stderr_data;
  }
  // These two checks show that the mv and the multipart put did their work; output without the
  // foreign word would prove little if the commands had done nothing.
  EXPECT_FALSE(fs::exists(local.path() / "movable" / "one"));
  EXPECT_TRUE(cli.fake.object("src", "big").has_value());
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
