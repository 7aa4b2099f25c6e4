// The official MCP client drives `jov-zib-cli serve --mcp` over stdio and
// SSE (zib_interop.test.mjs, run by node) while this test keeps a loopback
// fake object service running, so that an executed ls tool call lists a
// bucket end to end with signed requests.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::jovzib {
namespace {

TEST(ZibMcpInterop, ExecutedLsListsTheLoopbackBucketOverBothTransports) {
  testkit::FakeObjectService fake;
  fake.add_access_key("AKINTEROP", "secret-interop");
  fake.put_object("photos", "2024/sunrise.jpg", "sun");
  fake.put_object("photos", "2024/harbour night.jpg", "night");
  fake.create_bucket("other");
  for (const char* transport : {"stdio", "sse"}) {
    SCOPED_TRACE(transport);
    fake.clear_log();
    platform::ProcessLaunch spec;
    spec.argv = {ZIB_INTEROP_NODE, "zib_interop.test.mjs", transport,
                 testkit::executable_path(testkit::Executable::JovZibCli).string()};
    spec.working_directory = ZIB_INTEROP_DIR;
    spec.env_changes = {{"ZIB_INTEROP_ENDPOINT", fake.endpoint()},
                        {"ZIB_INTEROP_REGION", fake.region()},
                        {"ZIB_INTEROP_ACCESS_KEY", "AKINTEROP"},
                        {"ZIB_INTEROP_SECRET_KEY", "secret-interop"}};
    spec.timeout = std::chrono::minutes(3);
    auto ran = platform::run_process(spec);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->exit_code, 0) << ran->stdout_data << ran->stderr_data;
    EXPECT_NE(ran->stdout_data.find("# skipped 0"), std::string::npos) << ran->stdout_data;
    // The listing reached the fake, signed.
    bool listed = false;
    for (const auto& request : fake.requests()) {
      listed = listed || (request.bucket == "photos" && request.signature.has_value());
    }
    EXPECT_TRUE(listed);
  }
}

}  // namespace
}  // namespace zib::jovzib
