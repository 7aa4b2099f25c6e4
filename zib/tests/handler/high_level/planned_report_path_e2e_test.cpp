// The report file a dry run names is the one the run writes: the same
// folder and the run's "{stem}-{pid}-{millis}.csv" name, with the process
// id and time the dry run cannot know left as "{pid}" and "{millis}".

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test::planned_report_path {
namespace {

// The planned path as a pattern: "~" is the home folder, "{pid}" and
// "{millis}" stand for decimal numbers, everything else is literal.
std::regex planned_path_pattern(std::string planned, const std::string& home) {
  // The home folder goes in before the escaping below, so a dot in it is matched literally too.
  // Dropping only the "~" keeps the slash: "~/.zib" under "/h" becomes "/h/.zib".
  if (planned.starts_with("~/")) planned = home + planned.substr(1);
  std::string pattern;
  // The header has no step because each branch moves on by what it has used: 5 or 8 characters for
  // a placeholder, 1 for anything else.
  for (std::size_t at = 0; at < planned.size();) {
    if (planned.compare(at, 5, "{pid}") == 0) {
      pattern += "[0-9]+";
      at += 5;
    } else if (planned.compare(at, 8, "{millis}") == 0) {
      pattern += "[0-9]+";
      at += 8;
    } else {
      // Reached only after both placeholder checks, since braces are escaped here as well. ".csv"
      // turns into "\.csv", so the dot does not match just any character.
      if (std::string_view("\\^$.|?*+()[]{}").find(planned[at]) != std::string_view::npos) pattern += '\\';
      pattern += planned[at++];
    }
  }
  return std::regex(pattern);
}

// The arguments hold the bare words "src" and "down" where a local path belongs, as the work
// folder does not exist yet when the table is written.
struct PlannedReportCase {
  std::string label;
  std::vector<std::string> args;
  std::string stem;
};

TEST(PlannedReportPathE2e, TheDryRunNamesTheFileTheRunWrites) {
  const std::vector<PlannedReportCase> cases = {
      {"sync up", {"sync", "src", "zib://bkt/up/"}, "sync"},
      {"sync down", {"sync", "zib://bkt/seed/", "down"}, "sync"},
      {"cp up", {"cp", "src", "zib://bkt/cp/", "--recursive", "--force"}, "cp"},
  };
  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    const std::string set(testkit::executable_name(which));
    // Each executable keeps its reports in a folder of its own below ~/.zib/reports.
    const std::string folder = which == testkit::Executable::JovZibCli ? "jov-zib" : "zib";
    for (const PlannedReportCase& test : cases) {
      SCOPED_TRACE(set + " " + test.label);
      ObjectCli cli;
      const auto transfers = testkit::add_transfer_routes(cli.fake);
      cli.fake.put_object("bkt", "seed/a.txt", "alpha");
      const testkit::TempDir work;
      std::filesystem::create_directories(work / "src");
      testkit::write_file_text(work / "src" / "a.txt", "alpha");
      cli.fake.create_bucket("bkt");
      std::vector<std::string> args = test.args;
      for (std::string& arg : args) {
        if (arg == "src" || arg == "down") arg = (work / arg).string();
      }

      // Apart from the leading flag both runs get the same arguments, so a difference in the paths
      // cannot come from the input.
      std::vector<std::string> planned_args = {"--dry-run"};
      planned_args.insert(planned_args.end(), args.begin(), args.end());
      const auto planned = cli.envelope(planned_args, which);
      ASSERT_TRUE(planned["data"]["report"]["path"].is_string()) << planned.dump();
      const std::string plan_path = planned["data"]["report"]["path"];
      EXPECT_EQ(plan_path, "~/.zib/reports/" + folder + "/" + test.stem + "-{pid}-{millis}.csv");

      const auto ran = cli.envelope(args, which);
      ASSERT_TRUE(ran["data"]["report_path"].is_string()) << ran.dump();
      const std::string written = ran["data"]["report_path"];
      // The whole path has to match, not a part of it: "sync-{pid}-{millis}.csv" accepts
      // "sync-412-1700000000000.csv" but nothing with further text after it.
      EXPECT_TRUE(std::regex_match(written, planned_path_pattern(plan_path, cli.home.path().string())))
          << written << " is not " << plan_path;
      // A well-formed name is not enough; the file must really be there.
      EXPECT_TRUE(std::filesystem::exists(written)) << written;
    }
  }
}

// A profile's own reports folder is named as given, with the run's file name.
TEST(PlannedReportPathE2e, AProfileReportsFolderKeepsTheRunsFileName) {
  ObjectCli cli;
  const testkit::TempDir work;
  std::filesystem::create_directories(work / "src");
  testkit::write_file_text(work / "src" / "a.txt", "alpha");
  const std::string reports = (work / "reports").string();
  testkit::CliRunOptions options;
  options.home = cli.home.path();
  options.env = cli.environment();
  // Added on top of the usual values, which is why run_cli is called directly: ObjectCli::run
  // takes no extra variables.
  options.env.emplace_back("ZIB_BATCH_REPORT_DIR", reports);
  const auto planned = testkit::run_cli(testkit::Executable::JovZibCli,
                                        {"--output", "json", "--dry-run", "sync", (work / "src").string(),
                                         "zib://bkt/up/"},
                                        options);
  ASSERT_EQ(planned.exit_code, 0) << planned.stderr_data;
  const auto plan = nlohmann::json::parse(planned.stdout_data, nullptr, false);
  // The file name follows the given folder directly, with no "jov-zib" level in between and no "~"
  // form.
  EXPECT_EQ(plan["data"]["report"]["path"], reports + "/sync-{pid}-{millis}.csv") << planned.stdout_data;
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test::planned_report_path
