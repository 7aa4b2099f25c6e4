// The output step as a real program sees it: the argument list comes from
// the operating system and the text goes to standard output, here a pipe,
// when the run names no stream or list of its own.

#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"
#include "platform/process/current_executable.hpp"
#include "platform/process/process.hpp"
#include "platform/process/process_arguments.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

constexpr const char* kArgsMarker = "ARGS ";
constexpr const char* kBegin = "--- output begins ---";
constexpr const char* kEnd = "--- output ends ---";

// Runs only in the child started below (disabled tests are skipped otherwise).
TEST(ProcessOutputChild, DISABLED_PrintsAWrappedValue) {
  std::cout << kArgsMarker << platform::dump_json(json(platform::process_arguments())) << '\n';
  std::cout << kBegin << '\n';
  agent::GlobalArgs args = agent::global_args_default();
  args.run.set = agent::CommandSetKind::ObjectStorage;
  const auto status = output_result(args, json{{"name", "b"}}, run_output_target(args.run));
  std::cout << kEnd << std::endl;
  ASSERT_TRUE(status.has_value());
}

std::string between(const std::string& text, const std::string& begin, const std::string& end) {
  const auto start = text.find(begin);
  const auto stop = text.find(end, start);
  if (start == std::string::npos || stop == std::string::npos) return {};
  return text.substr(start + begin.size(), stop - start - begin.size());
}

TEST(ProcessOutput, NamesTheCommandFromTheOwnArgumentsAndDefaultsToJsonOnAPipe) {
  const std::vector<std::string> extra = {"jov-zib", "nosuch", "", "head", "--region", "r"};
  platform::ProcessLaunch spec;
  spec.argv = {platform::current_executable_path().string(),
               "--gtest_filter=ProcessOutputChild.DISABLED_PrintsAWrappedValue",
               "--gtest_also_run_disabled_tests"};
  spec.argv.insert(spec.argv.end(), extra.begin(), extra.end());
  spec.timeout = std::chrono::seconds(30);

  const auto run = platform::run_process(spec);
  ASSERT_TRUE(run.has_value()) << run.error().message;
  ASSERT_EQ(run->exit_code, 0) << run->stdout_data << run->stderr_data;

  // The operating system's list, empty argument included.
  const auto args_line = between(run->stdout_data, kArgsMarker, "\n");
  const auto args = platform::parse_json_strict(args_line);
  ASSERT_TRUE(args.has_value()) << args_line;
  EXPECT_EQ(*args, json(spec.argv));

  const auto text = between(run->stdout_data, std::string(kBegin) + "\n", kEnd);
  const auto printed = platform::parse_json_strict(text);
  ASSERT_TRUE(printed.has_value()) << text;
  EXPECT_EQ((*printed)["command"], "jov-zib nosuch  head");
  EXPECT_EQ((*printed)["data"], json({{"name", "b"}}));
  EXPECT_EQ((*printed)["status"], "success");
  EXPECT_EQ((*printed)["request_id"].get<std::string>().size(), 26u);
  // Pretty JSON with two-space indentation and one final line break.
  EXPECT_NE(text.find("\n  \"command\": "), std::string::npos);
  EXPECT_TRUE(text.ends_with("}\n"));
}

}  // namespace
}  // namespace zib::jovzib::handler
