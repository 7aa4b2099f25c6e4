// A refused object read as cat and stat report it: both check the answer
// the same way, so the envelope takes the service's status, code, message
// and request id apart alike, whatever body the answer carries. A HEAD
// answer carries no body, so stat's envelope has no service message: a
// missing object is named all the same, and any other refusal shows the
// error's whole text instead.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::cat_errors_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr std::chrono::seconds kRunLimit{60};

testkit::FakeResponse refusal(int status, std::string content_type, std::string body) {
  testkit::FakeResponse answer;
  answer.status = status;
  answer.headers = {{"Content-Type", std::move(content_type)}, {"x-zib-request-id", "r1"}};
  answer.body = std::move(body);
  return answer;
}

struct Shown {
  std::string code;
  std::string message;
};

struct Refusal {
  const char* name;
  testkit::FakeResponse answer;
  int exit_code;
  Shown cat;   // a GET answer carries its body
  Shown stat;  // a HEAD answer carries none
};

std::vector<Refusal> refusals() {
  return {
      {"a missing key",
       refusal(404, "application/json", R"({"Code":"NoSuchKey","Message":"Key not found"})"),
       4,
       {"NoSuchKey", "Key not found (zib://bkt/obj)"},
       {"404 Not Found", "zib://bkt/obj not found"}},
      {"a 503 with an XML body",
       refusal(503, "application/xml", "<Error>boom</Error>"),
       8,
       {"503 Service Unavailable", "<Error>boom</Error>"},
       {"503 Service Unavailable", "Transfer failed: HTTP 503 [503 Service Unavailable]  (RequestId: r1)"}},
  };
}

TEST(CatErrors, CatAndStatReportARefusalInTheSameForm) {
  for (const Refusal& refused : refusals()) {
    testkit::TempDir home;
    testkit::FakeObjectService fake;
    fake.add_access_key("AKCAT", "secret-cat");
    fake.create_bucket("bkt");
    fake.on("GET", "/bkt/obj", [answer = refused.answer](const testkit::ObjectRequest&) { return answer; });
    fake.on("HEAD", "/bkt/obj", [answer = refused.answer](const testkit::ObjectRequest&) { return answer; });
    for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
      const EnvList env = testkit::service_env(which, {fake.endpoint(), fake.region(), "AKCAT", "secret-cat"}, "0");
      const std::vector<std::pair<std::string, Shown>> commands = {{"cat", refused.cat}, {"stat", refused.stat}};
      for (const auto& [command, shown] : commands) {
        SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + command + ": " + refused.name);
        const CliRun run = testkit::run_json(which, {command, "zib://bkt/obj"}, env, home.path(), kRunLimit);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, refused.exit_code) << run.stderr_data.substr(0, 600);
        EXPECT_EQ(run.stdout_data, "");
        const json envelope = json::parse(run.stderr_data, nullptr, false);
        ASSERT_TRUE(envelope.is_object()) << run.stderr_data.substr(0, 600);
        EXPECT_EQ(envelope["error"]["code"], shown.code) << envelope.dump();
        EXPECT_EQ(envelope["error"]["message"], shown.message) << envelope.dump();
        EXPECT_EQ(envelope["status_code"], refused.answer.status);
        EXPECT_EQ(envelope["request_id"], "r1");
      }
    }
  }
}

}  // namespace
}  // namespace zib::uni::cat_errors_e2e
