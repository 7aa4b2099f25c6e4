// Errors that name their cause, as the built executables print them against
// the shared fakes: a refused request keeps the service's code and message
// in every command's error, even where the command's first request is a
// HEAD (whose answer has no body); what was not found is named (bucket, key
// or drive path); and a range cat refuses says why.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::error_causes_e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr std::chrono::seconds kRunLimit{60};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The failure envelope a run printed on stderr; null when there is none.
// Lines written before it (zib-cli's "error: ..." line) are passed over.
json failure_of(const CliRun& run) {
  const std::size_t line = run.stderr_data.starts_with("{") ? 0 : run.stderr_data.find("\n{");
  if (line == std::string::npos) return json();
  const json envelope = json::parse(run.stderr_data.substr(line), nullptr, false);
  if (!envelope.is_object() || !envelope.contains("error")) return json();
  return envelope;
}

// A service holding bucket "bkt" with one object, a local folder with one
// file, and the environment of a set signing with a key of the service.
struct ObjectWorld {
  ObjectWorld() {
    fake.add_access_key("AKCAUSE", "right-secret");
    fake.create_bucket("bkt");
    fake.put_object("bkt", "k", "hello");
    fs::create_directories(local);
    std::ofstream(local / "a.txt") << "aaa";
  }
  EnvList env(Executable which, const std::string& secret) const {
    return testkit::service_env(which, {fake.endpoint(), fake.region(), "AKCAUSE", secret}, "0");
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
  fs::path local = home.path() / "src";
};

struct Case {
  const char* name;
  std::vector<std::string> args;
};

// Every command a wrong secret reaches through a different first request:
// a listing, a bucket HEAD (sync, recursive cp and rm), an upload, a
// delete, an object HEAD (stat).
std::vector<Case> wrong_secret_cases(const fs::path& local, const fs::path& home) {
  return {
      {"ls", {"ls", "zib://bkt/"}},
      {"sync up", {"sync", local.string(), "zib://bkt/p/"}},
      {"cp up", {"cp", (local / "a.txt").string(), "zib://bkt/x"}},
      {"cp down recursive", {"cp", "zib://bkt/", (home / "down").string(), "--recursive"}},
      {"rm one", {"rm", "zib://bkt/k", "--force", "--confirm", "zib://bkt/k"}},
      {"rm recursive", {"rm", "zib://bkt/", "--recursive", "--force", "--confirm", "zib://bkt/"}},
      {"stat", {"stat", "zib://bkt/k"}},
  };
}

TEST(ErrorCauses, AWrongSecretKeepsTheServicesCodeAndMessageInEveryCommand) {
  ObjectWorld world;
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const Case& command : wrong_secret_cases(world.local, world.home.path())) {
      SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + command.name);
      const CliRun run = testkit::run_json(which, command.args, world.env(which, "wrong-secret"), world.home.path(),
                                           kRunLimit);
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.exit_code, 5) << run.stderr_data.substr(0, 800);
      const json envelope = failure_of(run);
      ASSERT_TRUE(envelope.is_object()) << run.stderr_data.substr(0, 800);
      EXPECT_EQ(envelope["error"]["code"], "SignatureDoesNotMatch") << envelope.dump();
      EXPECT_EQ(envelope["status_code"], 403) << envelope.dump();
      const std::string message = envelope["error"]["message"].get<std::string>();
      EXPECT_TRUE(contains(message, "signature mismatch")) << message;
      EXPECT_FALSE(contains(message, "[403 Forbidden]")) << message;
    }
  }
  // A refused HEAD (stat's) is asked again for its first byte only.
  std::size_t asked_again = 0;
  for (const auto& request : world.fake.requests()) {
    if (request.received.method != "GET" || request.key != "k") continue;
    ++asked_again;
    bool first_byte = false;
    for (const auto& [name, value] : request.received.headers) first_byte = first_byte || value == "bytes=0-0";
    EXPECT_TRUE(first_byte) << request.received.raw_path;
  }
  EXPECT_EQ(asked_again, 2u);  // once per set
  // Nothing was changed by the refused commands.
  EXPECT_EQ(world.fake.object("bkt", "k"), std::optional<std::string>("hello"));
  EXPECT_FALSE(world.fake.object("bkt", "x").has_value());
}

struct Missing {
  const char* name;
  std::vector<std::string> args;
  std::string named;  // what the message must name
  bool head_only;     // a HEAD that found nothing is not asked again
};

TEST(ErrorCauses, ANotFoundErrorNamesTheBucketOrKeyThatIsMissing) {
  ObjectWorld world;
  const std::vector<Missing> cases = {
      {"stat of a missing key", {"stat", "zib://bkt/nosuchkey"}, "zib://bkt/nosuchkey", true},
      {"cat of a missing key", {"cat", "zib://bkt/nosuchkey"}, "zib://bkt/nosuchkey", false},
      {"stat in a missing bucket", {"stat", "zib://nobkt/k"}, "zib://nobkt/k", true},
      {"sync to a missing bucket", {"sync", world.local.string(), "zib://nobkt/p/"}, "zib://nobkt", false},
  };
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const Missing& missing : cases) {
      SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + missing.name);
      world.fake.clear_log();
      const CliRun run = testkit::run_json(which, missing.args, world.env(which, "right-secret"), world.home.path(),
                                           kRunLimit);
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.exit_code, 4) << run.stderr_data.substr(0, 800);
      const json envelope = failure_of(run);
      ASSERT_TRUE(envelope.is_object()) << run.stderr_data.substr(0, 800);
      EXPECT_EQ(envelope["status_code"], 404);
      const std::string message = envelope["error"]["message"].get<std::string>();
      EXPECT_TRUE(contains(message, missing.named)) << message;
      if (missing.head_only) {
        for (const auto& request : world.fake.requests()) EXPECT_EQ(request.received.method, "HEAD");
      }
    }
  }
}

// stat and cp ask with a HEAD, whose answer has no body; cat with a GET,
// whose error body says what the service found missing, but not which file.
TEST(ErrorCauses, TheDrivesMissingFileIsNamedByItsPath) {
  testkit::TempDir home;
  testkit::FakeDriveService fake;
  fake.add_access_key("AKDRIVE", "secret-drive");
  fake.model().add_instance("i1", "main");
  fake.model().add_space("i1", "s1", "docs");
  fake.model().put_file("i1", "s1", "there.txt", "x");
  const EnvList env =
      testkit::service_env(Executable::JovKelmorCli, {fake.base_url(), fake.region(), "AKDRIVE", "secret-drive"}, "0");
  const std::vector<Case> cases = {
      {"stat", {"stat", "kelmor://i1/s1/dir/missing.txt"}},
      {"cat", {"cat", "kelmor://i1/s1/dir/missing.txt"}},
      {"cp down", {"cp", "kelmor://i1/s1/dir/missing.txt", (home.path() / "down.txt").string()}},
  };
  for (const Case& command : cases) {
    SCOPED_TRACE(command.name);
    const std::size_t before = fake.requests().size();
    const CliRun run = testkit::run_json(Executable::JovKelmorCli, command.args, env, home.path(), kRunLimit);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 4) << run.stderr_data.substr(0, 800);
    if (command.args[0] == "stat") {
      // A HEAD that found nothing is not asked again.
      const auto sent = fake.requests();
      for (std::size_t i = before; i < sent.size(); ++i) EXPECT_EQ(sent[i].method, "HEAD") << sent[i].raw_path;
    }
    const json envelope = failure_of(run);
    ASSERT_TRUE(envelope.is_object()) << run.stderr_data.substr(0, 800);
    const std::string message = envelope["error"]["message"].get<std::string>();
    if (command.args[0] == "cat") {
      EXPECT_EQ(envelope["error"]["code"], "FileNotFound") << envelope.dump();
      EXPECT_TRUE(contains(message, "(kelmor://i1/s1/dir/missing.txt)")) << message;
    } else {
      // A HEAD answer (stat's, and cp's before its download) has no body to
      // read: the drive's fixed text for that stays in front.
      EXPECT_TRUE(message.starts_with("unrecognized Kelmor error response; kelmor://i1/s1/dir/missing.txt not found"))
          << message;
    }
  }
  EXPECT_FALSE(fs::exists(home.path() / "down.txt"));
}

// The drive's stat (a HEAD), cat and cp (a streamed GET) tell the service's
// refusal as its listing does.
TEST(ErrorCauses, AWrongSecretKeepsTheDriveServicesCodeAndMessage) {
  testkit::TempDir home;
  testkit::FakeDriveService fake;
  fake.add_access_key("AKDRIVE", "secret-drive");
  fake.model().add_instance("i1", "main");
  fake.model().add_space("i1", "s1", "docs");
  fake.model().put_file("i1", "s1", "there.txt", "x");
  const EnvList env =
      testkit::service_env(Executable::JovKelmorCli, {fake.base_url(), fake.region(), "AKDRIVE", "wrong-secret"}, "0");
  const std::vector<Case> cases = {
      {"ls", {"ls", "kelmor://i1/s1/"}},
      {"stat", {"stat", "kelmor://i1/s1/there.txt"}},
      {"cat", {"cat", "kelmor://i1/s1/there.txt"}},
      {"cp down", {"cp", "kelmor://i1/s1/there.txt", (home.path() / "down.txt").string()}},
  };
  for (const Case& command : cases) {
    SCOPED_TRACE(command.name);
    const CliRun run = testkit::run_json(Executable::JovKelmorCli, command.args, env, home.path(), kRunLimit);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 5) << run.stderr_data.substr(0, 800);
    const json envelope = failure_of(run);
    ASSERT_TRUE(envelope.is_object()) << run.stderr_data.substr(0, 800);
    EXPECT_EQ(envelope["error"]["code"], "SignatureDoesNotMatch") << envelope.dump();
    const std::string message = envelope["error"]["message"].get<std::string>();
    EXPECT_FALSE(contains(message, "unrecognized Kelmor error response")) << message;
  }
  EXPECT_FALSE(fs::exists(home.path() / "down.txt"));
}

struct RangeCase {
  const char* range;
  std::string message;
};

TEST(ErrorCauses, ARefusedRangeSaysWhyItIsRefused) {
  ObjectWorld world;
  const std::string open = "range bounds must be decimal bytes; open ranges such as -500 or 100- are refused, "
                           "give both bounds as START-END";
  const std::vector<RangeCase> cases = {
      {"-10", "Validation error: invalid --range '-10': " + open},
      {"5-", "Validation error: invalid --range '5-': " + open},
      {"bytes=-10", "Validation error: invalid --range 'bytes=-10': " + open},
      {"a-b", "Validation error: invalid --range 'a-b': range bounds must be decimal bytes"},
      {"1--2", "Validation error: invalid --range '1--2': range bounds must be decimal bytes"},
      {"-", "Validation error: invalid --range '-': range bounds must be decimal bytes"},
  };
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const RangeCase& refused : cases) {
      SCOPED_TRACE(std::string(testkit::executable_name(which)) + " --range " + refused.range);
      const CliRun run = testkit::run_json(which, {"cat", "zib://bkt/k", "--range", refused.range},
                                           world.env(which, "right-secret"), world.home.path(), kRunLimit);
      EXPECT_EQ(run.exit_code, 6) << run.stderr_data.substr(0, 800);
      const json envelope = failure_of(run);
      ASSERT_TRUE(envelope.is_object()) << run.stderr_data.substr(0, 800);
      EXPECT_EQ(envelope["error"]["message"], refused.message);
    }
  }
  // The forms the message points to are the ones accepted.
  const CliRun whole = testkit::run_json(Executable::JovZibCli, {"cat", "zib://bkt/k", "--range", "1-3"},
                                         world.env(Executable::JovZibCli, "right-secret"), world.home.path(),
                                         kRunLimit);
  EXPECT_EQ(whole.exit_code, 0) << whole.stderr_data.substr(0, 800);
  EXPECT_EQ(whole.stdout_data, "ell");
}


}  // namespace
}  // namespace zib::uni::error_causes_e2e
