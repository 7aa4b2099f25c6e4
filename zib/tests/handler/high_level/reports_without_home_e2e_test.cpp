// Batch reports of both object sets while there is no home folder: they go
// to the private per-user fallback folder, never to a literal "~" folder in
// the working directory.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler::reports_without_home_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::Executable;

TEST(ReportsWithoutHome, GoToThePrivateFallbackFolder) {
  for (const Executable set : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(set)));
    testkit::TempDir work;
    fs::create_directories(work / "src" / "sub");
    testkit::write_file_text(work / "src" / "sub" / "a.txt", "alpha");
    fs::create_directories(work / "tmp");
    for (const std::optional<std::string>& home : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
      testkit::CliRunOptions options;
      options.working_directory = work.path();
      options.env = {{"HOME", home},
                     {"TMPDIR", (work / "tmp").string()},
                     {"ZIB_CONFIG_PATH", std::nullopt},
                     {"ZIB_CREDENTIALS_PATH", std::nullopt}};
      std::vector<std::string> args = {"--output", "json", "cp", "src", "copy", "--recursive"};
      // The compatibility set's cp replaces what it writes: it runs with --force.
      if (set == Executable::ZibCli) args.push_back("--force");
      const auto run = testkit::run_cli(set, args, options);
      ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
      EXPECT_EQ(testkit::read_file_text(work / "copy" / "sub" / "a.txt"), "alpha");
      EXPECT_FALSE(fs::exists(work / "~"));
      const auto printed = nlohmann::json::parse(run.stdout_data, nullptr, false);
      ASSERT_TRUE(printed["data"]["report_path"].is_string()) << run.stdout_data;
      const fs::path report = printed["data"]["report_path"].get<std::string>();
      const fs::path fallback = work / "tmp" / ("jov-storage-uni-cli-" + std::to_string(::geteuid())) / "reports";
      EXPECT_EQ(report.parent_path(), fallback);
      EXPECT_TRUE(fs::exists(report));
    }
  }
}

}  // namespace
}  // namespace zib::jovzib::handler::reports_without_home_e2e
