// Batch reports of jov-kelmor-cli while there is no home folder: they go to
// the private per-user fallback folder, never to a literal "~" folder in the
// working directory.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

#include <unistd.h>

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

class ReportsWithoutHome : public testing::MutateCommands {};

// The loop covers both ways to have no home, HOME unset and HOME empty. The second pass finds the
// fallback folder already made by the first and has to accept it.
TEST_F(ReportsWithoutHome, GoToThePrivateFallbackFolder) {
  const auto work = dir.path() / "work";
  write_file(work / "src" / "sub" / "a.txt", "alpha");
  std::filesystem::create_directories(work / "tmp");
  for (const std::optional<std::string>& home : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    testkit::CliRunOptions options;
    options.env = cli_env();
    options.env.emplace_back("HOME", home);
    options.env.emplace_back("TMPDIR", (work / "tmp").string());
    // Running inside work makes the relative source "src" resolve, and it is also where a literal
    // "~" folder would appear.
    options.working_directory = work;
    auto result = testkit::run_cli(testkit::Executable::JovKelmorCli,
                                   {"cp", "--recursive", "src", "kelmor://i1/s1/up/", "-o", "json"}, options);
    ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(service.model().file("i1", "s1", "up/sub/a.txt")->content, "alpha");
    EXPECT_FALSE(std::filesystem::exists(work / "~"));
    auto data = envelope(result)["data"];
    ASSERT_TRUE(data["report_path"].is_string()) << result.stdout_data;
    const std::filesystem::path report = data["report_path"].get<std::string>();
    // The folder name carries the effective user id, which the child process shares with the test:
    // user 1000 gets jov-storage-uni-cli-1000/reports under the TMPDIR set above.
    EXPECT_EQ(report.parent_path(),
              work / "tmp" / ("jov-storage-uni-cli-" + std::to_string(::geteuid())) / "reports");
    EXPECT_TRUE(std::filesystem::exists(report));
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
