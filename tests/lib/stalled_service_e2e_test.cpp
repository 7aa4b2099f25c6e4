// The executables against services that stop talking: one that sends its
// head and then a byte a second, one that never answers, and a host whose
// name never resolves. Every run ends on its own, within the configured
// timeout per attempt, with a transport error (exit 8) that says what
// happened.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "testkit/trickle_server/trickle_server.hpp"

namespace zib::uni::stalled_service_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;
using trickle_test::Manner;
using trickle_test::TrickleReply;
using trickle_test::TrickleRequest;
using trickle_test::TrickleServer;

// Long enough for a busy machine; a run that never ends is killed then and
// fails the test.
constexpr std::chrono::seconds kStallRunLimit{60};

// Keys, the endpoint, a one-second request timeout and the given retry
// count for the set of `which`.
EnvList stall_env(Executable which, const std::string& endpoint, const std::string& retries) {
  EnvList env = testkit::service_env(which, {endpoint, "cn-north-1", "AKSTALL", "secret-stall"}, retries);
  env.emplace_back(testkit::settings_prefix(which) + "REQUEST_TIMEOUT", "1");
  return env;
}

// The message of the JSON error envelope on standard error.
std::string stalled_error_message(const CliRun& result) {
  const json envelope = json::parse(result.stderr_data, nullptr, false);
  if (!envelope.is_object() || !envelope["error"].is_object()) return {};
  return envelope["error"].value("message", std::string());
}

struct StalledRun {
  Executable which;
  std::vector<std::string> args;
};

// Reads in memory (listings, metadata) and streamed downloads of the three
// sets, and a drive call that sends a body.
std::vector<StalledRun> stalled_runs(const std::string& local) {
  return {
      {Executable::JovZibCli, {"ls", "zib://bkt/"}},
      {Executable::JovZibCli, {"cp", "zib://bkt/key.txt", local}},
      {Executable::ZibCli, {"ls", "zib://bkt/"}},
      {Executable::JovKelmorCli, {"ls", "kelmor://i1/s1/"}},
      {Executable::JovKelmorCli, {"cat", "kelmor://i1/s1/file.txt"}},
      {Executable::JovKelmorCli, {"mkdir", "kelmor://i1/s1/new/"}},
  };
}

TEST(StalledService, DrippingOrSilentAnswersEndTheCommandWithATimeout) {
  for (const Manner manner : {Manner::Drip, Manner::Silent}) {
    TrickleServer server([manner](const TrickleRequest&) {
      TrickleReply reply{manner};
      reply.headers = {{"Content-Type", "application/octet-stream"}, {"ETag", "\"e1\""},
                       {"Last-Modified", "Tue, 01 Dec 2026 10:00:00 GMT"}};
      return reply;
    });
    testkit::TempDir home;
    const std::vector<StalledRun> runs = stalled_runs((home / "down.txt").string());
    // Every run spends its time waiting for the service: they wait side by
    // side, each in a home of its own.
    std::vector<std::future<CliRun>> results;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::filesystem::path own_home = home / ("home-" + std::to_string(i));
      std::filesystem::create_directories(own_home);
      results.push_back(std::async(std::launch::async, [&server, run = runs[i], own_home] {
        return testkit::run_json(run.which, run.args, stall_env(run.which, server.base_url(), "0"), own_home,
                                 kStallRunLimit);
      }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const StalledRun& run = runs[i];
      SCOPED_TRACE(std::string(manner == Manner::Drip ? "dripping: " : "silent: ") +
                   std::string(testkit::executable_name(run.which)) + " " + run.args[0]);
      const CliRun result = results[i].get();
      EXPECT_FALSE(result.timed_out) << "the run did not end";
      EXPECT_EQ(result.exit_code, 8) << result.stderr_data.substr(0, 400);
      // "operation timed out after 1 seconds" (a drive JSON call's whole
      // limit) or "... in 1 second (read timeout)".
      EXPECT_NE(stalled_error_message(result).find("time"), std::string::npos) << result.stderr_data.substr(0, 400);
    }
  }
}

TEST(StalledService, AnUnresolvableHostIsAConnectionFailureNamingTheHost) {
  testkit::TempDir home;
  const std::vector<StalledRun> runs = {
      {Executable::JovZibCli, {"ls", "zib://bkt/"}},
      {Executable::JovZibCli, {"stat", "zib://bkt/key.txt"}},
      {Executable::ZibCli, {"ls", "zib://bkt/"}},
      {Executable::JovKelmorCli, {"stat", "kelmor://i1/s1/file.txt"}},
      {Executable::JovKelmorCli, {"ls", "kelmor://i1/s1/"}},
  };
  for (const StalledRun& run : runs) {
    SCOPED_TRACE(std::string(testkit::executable_name(run.which)) + " " + run.args[0]);
    // One retry: the second try runs on the handle the first one left.
    const CliRun result = testkit::run_json(run.which, run.args, stall_env(run.which, "http://nosuch.invalid", "1"),
                                            home.path(), kStallRunLimit);
    EXPECT_FALSE(result.timed_out) << "the run did not end";
    EXPECT_EQ(result.exit_code, 8) << result.stderr_data.substr(0, 400);
    const std::string message = stalled_error_message(result);
    EXPECT_NE(message.find("Could not resolve host"), std::string::npos) << result.stderr_data.substr(0, 400);
    EXPECT_NE(message.find("nosuch.invalid"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace zib::uni::stalled_service_e2e
