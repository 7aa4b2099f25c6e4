// The executables against transport faults: a blank header value, answers
// cut short, error bodies and header lines far too large, an untrusted TLS
// certificate and a redirect. Each ends with the kind and exit code of what
// went wrong, and a message that says it, in all three command sets.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http/http_headers.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "testkit/tls_endpoint/tls_endpoint.hpp"

namespace zib::uni::transport_faults_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr std::chrono::seconds kRunLimit{120};

// The environment of a set pointed at `endpoint`, with `retries` retries.
EnvList env_for(Executable which, const std::string& endpoint, const std::string& region, int retries) {
  return testkit::service_env(which, {endpoint, region, "AKFAULT0123", "secret-fault"}, std::to_string(retries));
}

// A run in `home`, its HOME and working folder.
CliRun run(Executable which, std::vector<std::string> args, EnvList env, const std::filesystem::path& home) {
  return testkit::run_json(which, std::move(args), std::move(env), home, kRunLimit, home);
}

std::string describe(Executable which, const std::vector<std::string>& args) {
  std::string text(testkit::executable_name(which));
  for (const auto& arg : args) text += " " + arg;
  return text;
}

// What a failed run must show: its exit code, the envelope's kind, and
// texts its message holds (and must not hold).
struct Expected {
  int exit_code = 0;
  std::string kind;
  std::vector<std::string> message_holds;
  std::vector<std::string> message_lacks;
  std::size_t longest_message = 4096;
};

void expect_failure(const CliRun& result, const Expected& expected) {
  ASSERT_FALSE(result.timed_out) << "the run did not end";
  EXPECT_EQ(result.exit_code, expected.exit_code) << result.stderr_data.substr(0, 800);
  const json envelope = json::parse(result.stderr_data, nullptr, false);
  ASSERT_TRUE(envelope.is_object() && envelope["error"].is_object()) << result.stderr_data.substr(0, 800);
  EXPECT_EQ(envelope["error"].value("kind", ""), expected.kind) << result.stderr_data.substr(0, 800);
  EXPECT_EQ(envelope["error"].value("exit_code", 0), expected.exit_code);
  const std::string message = envelope["error"].value("message", "");
  for (const auto& text : expected.message_holds) {
    EXPECT_NE(message.find(text), std::string::npos) << message.substr(0, 800);
  }
  for (const auto& text : expected.message_lacks) {
    EXPECT_EQ(message.find(text), std::string::npos) << message.substr(0, 800);
  }
  EXPECT_LE(message.size(), expected.longest_message) << message.substr(0, 800);
}

// The fake object service with one key and the bucket "bkt".
struct ObjectSide {
  ObjectSide() {
    fake.add_access_key("AKFAULT0123", "secret-fault");
    fake.create_bucket("bkt");
  }
  CliRun run(Executable which, const std::vector<std::string>& args, int retries = 0) {
    return transport_faults_e2e::run(which, args, env_for(which, fake.endpoint(), fake.region(), retries), home.path());
  }
  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

// The fake drive service with one key, the instance i1 and the space s1.
struct DriveSide {
  DriveSide() {
    fake.add_access_key("AKFAULT0123", "secret-fault");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
  }
  CliRun run(const std::vector<std::string>& args, int retries = 0) {
    return transport_faults_e2e::run(Executable::JovKelmorCli, args,
                                     env_for(Executable::JovKelmorCli, fake.base_url(), fake.region(), retries),
                                     home.path());
  }
  testkit::TempDir home;
  testkit::FakeDriveService fake;
};

std::string header_of(const testkit::ObjectRequest& request, const std::string& name) {
  for (const auto& [field, value] : request.received.headers) {
    if (platform::header_name_equals(field, name)) return value;
  }
  return "<absent>";
}

// --- a blank header value ----------------------------------------------------

// A content type of one blank is a valid option; the header it is signed as
// goes out with the request, so the service finds every signed header.
TEST(TransportFaults, ABlankContentTypeIsSentAsSigned) {
  struct Case {
    Executable which;
    std::vector<std::string> args;
    std::string key;
  };
  const std::vector<Case> cases = {
      {Executable::JovZibCli, {"cp", "a.txt", "zib://bkt/mt.txt", "--content-type", " "}, "mt.txt"},
      {Executable::JovZibCli, {"object", "upload", "zib://bkt/up.txt", "--body", "a.txt", "--content-type", " "},
       "up.txt"},
      {Executable::ZibCli, {"cp", "a.txt", "zib://bkt/zc.txt", "--content-type", " "}, "zc.txt"},
  };
  ObjectSide side;
  std::ofstream(side.home / "a.txt") << "blank type";
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.which, c.args));
    side.fake.clear_log();
    const CliRun result = side.run(c.which, c.args);
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 800);
    EXPECT_EQ(side.fake.object("bkt", c.key), std::optional<std::string>("blank type"));
    bool put_seen = false;
    for (const auto& request : side.fake.requests()) {
      if (request.received.method != "PUT") continue;
      put_seen = true;
      EXPECT_TRUE(request.signature.has_value()) << request.signature_error;
      EXPECT_EQ(header_of(request, "content-type"), "");
    }
    EXPECT_TRUE(put_seen);
  }
}

// --- answers cut short ---------------------------------------------------------

constexpr std::size_t kFileSize = 1000;
constexpr std::size_t kCutAt = 100;

// A download whose body breaks off after 100 bytes on every attempt is a
// failed transfer in every set, for a copy and for cat alike.
TEST(TransportFaults, ADownloadCutShortIsAFailedTransfer) {
  const Expected cut{8, "transfer_failed", {}, {}};
  struct Case {
    Executable which;
    std::vector<std::string> args;
  };
  const std::vector<Case> object_cases = {
      {Executable::JovZibCli, {"cp", "zib://bkt/k", "d/"}},
      {Executable::JovZibCli, {"cat", "zib://bkt/k"}},
      {Executable::ZibCli, {"cp", "zib://bkt/k", "d/"}},
  };
  for (const auto& c : object_cases) {
    SCOPED_TRACE(describe(c.which, c.args));
    ObjectSide side;
    const auto transfers = testkit::add_transfer_routes(side.fake);
    side.fake.put_object("bkt", "k", std::string(kFileSize, 'k'));
    side.fake.inject_faults(std::vector<testkit::ObjectFault>(12, testkit::ObjectFault::cut_body(kCutAt)));
    std::filesystem::create_directories(side.home / "d");
    expect_failure(side.run(c.which, c.args, 1), cut);
  }

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"cp", "kelmor://i1/s1/k", "d/"}, std::vector<std::string>{"cat", "kelmor://i1/s1/k"}}) {
    SCOPED_TRACE(describe(Executable::JovKelmorCli, args));
    DriveSide side;
    side.fake.model().put_file("i1", "s1", "k", std::string(kFileSize, 'k'));
    side.fake.model().cut_next_downloads(12, kCutAt);
    std::filesystem::create_directories(side.home / "d");
    expect_failure(side.run(args, 1), cut);
  }
}

// --- answers far too large ---------------------------------------------------

constexpr std::uint64_t kHugeBody = 100ull << 20;

testkit::FakeResponse huge_error(bool announced) {
  testkit::FakeResponse reply;
  reply.status = 500;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = R"({"Code":"InternalError","Message":"the service broke")";
  if (announced) {
    reply.filler_bytes = kHugeBody;
  } else {
    reply.endless = true;
  }
  return reply;
}

testkit::FakeResponse huge_header_line() {
  testkit::FakeResponse reply;
  reply.headers = {{"Content-Type", "application/json"}, {"X-Padding", std::string(1u << 20, 'h')}};
  reply.body = "{}";
  return reply;
}

testkit::FakeResponse no_http_at_all() {
  testkit::FakeResponse reply;
  reply.not_http = true;
  reply.body = "SSH-2.0-OpenSSH_9.6\r\nProtocol mismatch.\r\n";
  return reply;
}

// An error answer whose body is far too large is still the service's error:
// its status decides the kind, and the body is cut. A header line far too
// large, or an answer that is no HTTP, is a failed transfer that says so.
TEST(TransportFaults, AnswersTooLargeKeepTheirMeaning) {
  struct Case {
    std::string name;
    std::function<testkit::FakeResponse()> answer;
    Expected object;  // jov-zib and zib
    Expected drive;
  };
  // The object sets show the start of a body that is no service error; the
  // drive set says it did not recognise it.
  const Expected cut_body{8, "transfer_failed", {R"({"Code":"InternalError")"}, {"too large"}, 70'000};
  const Expected unrecognised{8, "transfer_failed", {"unrecognized"}, {"too large"}};
  const std::vector<Case> cases = {
      {"announced 100 MB error body", [] { return huge_error(true); }, cut_body, unrecognised},
      {"endless error body", [] { return huge_error(false); }, cut_body, unrecognised},
      {"1 MB header line", huge_header_line,
       Expected{8, "transfer_failed", {"header", "too large"}, {"Out of memory"}},
       Expected{8, "transfer_failed", {"header", "too large"}, {"Out of memory"}}},
      {"no HTTP answer", no_http_at_all, Expected{8, "transfer_failed", {"not HTTP"}, {}},
       Expected{8, "transfer_failed", {"not HTTP"}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
      SCOPED_TRACE(std::string(testkit::executable_name(which)));
      ObjectSide side;
      side.fake.on("GET", ".*", [&c](const testkit::ObjectRequest&) { return c.answer(); });
      expect_failure(side.run(which, {"ls", "zib://bkt"}), c.object);
    }
    DriveSide side;
    side.fake.on("GET", ".*", [&c](const testkit::RecordedRequest&) { return c.answer(); });
    expect_failure(side.run({"ls", "kelmor://i1/s1/"}), c.drive);
  }
}

// --- an untrusted certificate ----------------------------------------------------

// A certificate the client does not trust is a failed transfer, refused
// once: it will be the same certificate on the next attempt.
TEST(TransportFaults, AnUntrustedCertificateIsRefusedOnce) {
  const Expected refused{8, "transfer_failed", {"certificate"}, {}};
  struct Case {
    Executable which;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {Executable::JovZibCli, {"ls", "zib://bkt"}},
      {Executable::ZibCli, {"ls", "zib://bkt"}},
      {Executable::JovKelmorCli, {"ls", "kelmor://i1/s1/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.which, c.args));
    const testkit::TempDir home;
    const testkit::TlsEndpoint endpoint;
    const CliRun result = run(c.which, c.args, env_for(c.which, endpoint.base_url(), "cn-north-1", 3), home.path());
    expect_failure(result, refused);
    EXPECT_EQ(endpoint.connection_count(), 1u);
  }
}

// --- a redirect -------------------------------------------------------------------

constexpr const char* kElsewhere = "http://elsewhere.example/target?part=1";

testkit::FakeResponse redirect() {
  testkit::FakeResponse reply;
  reply.status = 302;
  reply.headers = {{"Location", kElsewhere}};
  return reply;
}

// The clients follow no redirect: the error says that one was refused and
// where it pointed.
TEST(TransportFaults, ARefusedRedirectSaysWhereItPointed) {
  const Expected refused{1, "unknown", {"redirect", kElsewhere}, {}};
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ls", "zib://bkt"}, std::vector<std::string>{"stat", "zib://bkt/k"}}) {
      SCOPED_TRACE(describe(which, args));
      ObjectSide side;
      side.fake.put_object("bkt", "k", "data");
      side.fake.on("GET", ".*", [](const testkit::ObjectRequest&) { return redirect(); });
      side.fake.on("HEAD", ".*", [](const testkit::ObjectRequest&) { return redirect(); });
      expect_failure(side.run(which, args), refused);
    }
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"ls", "kelmor://i1/s1/"}, std::vector<std::string>{"stat", "kelmor://i1/s1/k"}}) {
    SCOPED_TRACE(describe(Executable::JovKelmorCli, args));
    DriveSide side;
    side.fake.model().put_file("i1", "s1", "k", "data");
    side.fake.on("GET", ".*", [](const testkit::RecordedRequest&) { return redirect(); });
    side.fake.on("HEAD", ".*", [](const testkit::RecordedRequest&) { return redirect(); });
    expect_failure(side.run(args), refused);
  }
}

}  // namespace
}  // namespace zib::uni::transport_faults_e2e
