// Runs the official TypeScript MCP client (zibcli_interop.test.mjs) against
// `zib-cli serve --mcp` over stdio and SSE, with the loopback fake object
// service started here for the calls that execute.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::zibcli::handler {
namespace {

platform::ProcessResult run_interop_client(const testkit::FakeObjectService& fake,
                                           const std::string& transport) {
  platform::ProcessLaunch spec;
  spec.argv = {ZIBCLI_INTEROP_NODE, "zibcli_interop.test.mjs", transport,
               testkit::executable_path(testkit::Executable::ZibCli).string()};
  spec.working_directory = ZIBCLI_INTEROP_DIR;
  spec.env_changes = {{"QAVR_ZIB_ENDPOINT", fake.endpoint()},
                      {"QAVR_ZIB_REGION", fake.region()},
                      {"QAVR_ZIB_ACCESS_KEY", "AKINTEROP"},
                      {"QAVR_ZIB_SECRET_KEY", "secret-interop"},
                      {"QAVR_ZIB_MAX_RETRY_COUNT", "1"}};
  spec.timeout = std::chrono::milliseconds(150'000);
  auto finished = platform::run_process(spec);
  if (finished) return *finished;
  ADD_FAILURE() << "cannot start node: " << finished.error().message;
  platform::ProcessResult failed;
  failed.exit_code = -1;
  return failed;
}

class ZibCliMcpInterop : public testing::TestWithParam<std::string> {};

TEST_P(ZibCliMcpInterop, TheOfficialClientListsPlansAndRunsTools) {
  testkit::FakeObjectService fake;
  fake.add_access_key("AKINTEROP", "secret-interop");
  fake.create_bucket("bkt");
  fake.put_object("bkt", "interop/hello.txt", "hello");

  const platform::ProcessResult client = run_interop_client(fake, GetParam());
  EXPECT_FALSE(client.timed_out);
  EXPECT_EQ(client.exit_code, 0) << client.stdout_data << client.stderr_data;
  // The executed ls reached the service; the delete ran once confirmed.
  EXPECT_GE(fake.request_count(), 1u);
  EXPECT_FALSE(fake.object("bkt", "interop/hello.txt").has_value());
}

INSTANTIATE_TEST_SUITE_P(Transports, ZibCliMcpInterop, testing::Values("stdio", "sse"));

}  // namespace
}  // namespace zib::zibcli::handler
