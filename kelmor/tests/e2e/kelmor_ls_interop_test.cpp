// The drive MCP interop script with a drive service to list: the loopback
// fake drive service runs here, and node runs the script (with the official
// MCP client) over stdio and SSE, pointing the server's children at it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"

namespace zib::kelmor {
namespace {

// Runs an external node script against the built drive program and a fake drive service in this
// process, once for each transport given as the parameter. The service must be filled and
// listening before the script starts, because its address, region and key are passed through the
// environment. Success takes two things: the script exits with zero, and the service has logged
// the listing request.
class KelmorLsInterop : public ::testing::TestWithParam<std::string> {};

TEST_P(KelmorLsInterop, ExecutedLsAnswersWithTheListing) {
  testkit::FakeDriveService service;
  service.add_access_key("AKMCP", "mcp-secret");
  service.model().add_instance("inst-mcp", "mcp");
  service.model().add_space("inst-mcp", "space-mcp", "shared");
  service.model().put_file("inst-mcp", "space-mcp", "notes/a.txt", "first");
  service.model().put_file("inst-mcp", "space-mcp", "notes/b.txt", "second");
  // This file lies one folder deeper than the listed target, and the expected files below leave it
  // out.
  service.model().put_file("inst-mcp", "space-mcp", "notes/deeper/c.txt", "third");

  platform::ProcessLaunch node_run;
  node_run.argv = {KELMOR_INTEROP_NODE, "kelmor_interop.test.mjs", GetParam(),
               testkit::executable_path(testkit::Executable::JovKelmorCli).string()};
  node_run.working_directory = KELMOR_INTEROP_DIR;
  node_run.env_changes = {{"KELMOR_INTEROP_ENDPOINT", service.base_url()},
                      {"KELMOR_INTEROP_REGION", service.region()},
                      {"KELMOR_INTEROP_ACCESS_KEY", "AKMCP"},
                      {"KELMOR_INTEROP_SECRET_KEY", "mcp-secret"},
                      {"KELMOR_INTEROP_LS_TARGET", "kelmor://inst-mcp/space-mcp/notes/"},
                      {"KELMOR_INTEROP_LS_FILES", "notes/a.txt,notes/b.txt"}};
  // Bounds the whole run, so a server that never answers ends as a reported timeout instead of a
  // hanging test.
  node_run.timeout = std::chrono::minutes(3);
  auto result = platform::run_process(node_run);
  // Separates a node that could not be run from a script that ran and failed; the result may be
  // read only after this check.
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_FALSE(result->timed_out);
  EXPECT_EQ(result->exit_code, 0) << result->stdout_data << result->stderr_data;

  // The script's exit code speaks for the client side. The request log shows that the listing
  // really came from the service.
  bool listed = false;
  for (const auto& request : service.requests()) {
    listed = listed || request.path == "/v1/instances/inst-mcp/spaces/space-mcp/files";
  }
  EXPECT_TRUE(listed) << "the executed ls never reached the drive service";
}

// The parameter is passed on to the script as an argument, and each transport gets its own service
// and process.
INSTANTIATE_TEST_SUITE_P(Transports, KelmorLsInterop, ::testing::Values("stdio", "sse"));

}  // namespace
}  // namespace zib::kelmor
