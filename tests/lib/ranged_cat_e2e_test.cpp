// Streaming an object or a file to standard output against answers that
// carry other bytes than the ones asked for. The answer's status and
// Content-Range arrive before its body, so such an answer is refused before
// its first byte: standard output stays empty, and the run ends as a
// transfer failure.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::ranged_cat_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

// The time limit given to each run. A run that reaches it is reported through `timed_out`, apart
// from its exit code.
constexpr std::chrono::seconds kRunLimit{60};
constexpr int kTransferFailed = 8;

// An answer of `status` whose body is `size` bytes of 'X', sent chunked so
// that only the status and Content-Range tell what it holds.
testkit::FakeResponse wrong_bytes(int status, std::optional<std::string> content_range, std::size_t size) {
  testkit::FakeResponse answer;
  answer.status = status;
  answer.chunked = true;
  answer.headers = {{"Content-Type", "application/octet-stream"}};
  // Without a value the header is left out altogether, not sent empty.
  if (content_range) answer.headers.emplace_back("Content-Range", *content_range);
  answer.body = std::string(size, 'X');
  return answer;
}

// One answer that does not fit its request. `range` is either empty or exactly an option and its
// window, since the object test reads it by index.
struct WrongAnswer {
  const char* name;
  std::vector<std::string> range;  // the command's range option, if any
  testkit::FakeResponse answer;
};

// Range ends are inclusive, so 0-99999 asks for 100000 bytes. The first answer has the right
// length at the wrong offset, the second is one byte short, the third does not say where its bytes
// belong, and the last is partial though no range was asked. Where a Content-Range is given, the
// body's size agrees with it (0-99998 is 99999 bytes), so the mismatch is with the request alone.
std::vector<WrongAnswer> wrong_answers() {
  return {
      {"another window", {"--range", "0-99999"}, wrong_bytes(206, "bytes 100-100099/200000", 100000)},
      {"a window one byte short", {"--range", "0-99999"}, wrong_bytes(206, "bytes 0-99998/200000", 99999)},
      {"a partial answer without Content-Range", {"--range", "0-99999"}, wrong_bytes(206, std::nullopt, 100000)},
      {"a part of the object for the whole", {}, wrong_bytes(206, "bytes 100-100099/200000", 100000)},
  };
}

// Standard output is compared by size and standard error is cut to 600 characters, so a failure
// does not print up to 100000 bytes of body.
void expect_refused_before_any_byte(const CliRun& result) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, kTransferFailed) << result.stderr_data.substr(0, 600);
  EXPECT_EQ(result.stdout_data.size(), 0u) << "bytes of the wrong answer reached standard output";
}

// Each wrong answer gets a fresh home and fake, which both programs then share.
TEST(RangedCat, AnObjectAnswerWithOtherBytesIsRefusedBeforeAnyByteIsWritten) {
  for (const WrongAnswer& wrong : wrong_answers()) {
    testkit::TempDir home;
    testkit::FakeObjectService fake;
    fake.add_access_key("AKCAT", "secret-cat");
    fake.create_bucket("bkt");
    // No object is stored in the bucket. The handler owns a copy of the answer and returns it for
    // every GET of this path, so a repeated request gets the same wrong bytes.
    fake.on("GET", "/bkt/obj", [answer = wrong.answer](const testkit::ObjectRequest&) { return answer; });
    for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
      EnvList env = testkit::service_env(which, {fake.endpoint(), fake.region(), "AKCAT", "secret-cat"}, "0");
      struct Command {
        const char* name;
        std::vector<std::string> args;
        std::string range_prefix;  // how this command spells a range
      };
      // The same window is spelled 0-99999 for `cat` and bytes=0-99999 for `object download`.
      const std::vector<Command> commands = {
          {"cat", {"cat", "zib://bkt/obj"}, ""},
          {"object download", {"object", "download", "zib://bkt/obj", "--body", "-"}, "bytes="},
      };
      for (const Command& command : commands) {
        if (which == Executable::ZibCli && command.args[0] == "object") continue;  // no such group there
        SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + command.name + ": " + wrong.name);
        std::vector<std::string> args = command.args;
        // Adds, for example, --range and bytes=0-99999. With an empty range nothing is added and
        // the command asks for the whole object.
        if (!wrong.range.empty()) args.insert(args.end(), {wrong.range[0], command.range_prefix + wrong.range[1]});
        expect_refused_before_any_byte(testkit::run_json(which, std::move(args), env, home.path(), kRunLimit));
      }
    }
  }
}

TEST(RangedCat, ADriveAnswerWithOtherBytesIsRefusedBeforeAnyByteIsWritten) {
  for (const WrongAnswer& wrong : wrong_answers()) {
    SCOPED_TRACE(wrong.name);
    testkit::TempDir home;
    testkit::FakeDriveService fake;
    fake.add_access_key("AKCAT", "secret-cat");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
    // The stored file has the 200000 bytes that the Content-Range totals name, but holds 'a' where
    // the wrong answers hold 'X'.
    fake.model().put_file("i1", "s1", "obj", std::string(200000, 'a'));
    fake.on("GET", "/v1/instances/i1/spaces/s1/files/obj",
            [answer = wrong.answer](const testkit::RecordedRequest&) { return answer; });
    EnvList env =
        testkit::service_env(Executable::JovKelmorCli, {fake.base_url(), fake.region(), "AKCAT", "secret-cat"}, "0");
    std::vector<std::string> args = {"cat", "kelmor://i1/s1/obj"};
    // The drive's `cat` takes the window without a prefix, so the range goes in unchanged.
    args.insert(args.end(), wrong.range.begin(), wrong.range.end());
    expect_refused_before_any_byte(
        testkit::run_json(Executable::JovKelmorCli, std::move(args), std::move(env), home.path(), kRunLimit));
  }
}

// The asked bytes themselves still stream through.
TEST(RangedCat, TheAskedWindowIsWrittenAsItComes) {
  // Both programs read the same object and neither changes it, so one home and one fake are
  // enough.
  testkit::TempDir home;
  testkit::FakeObjectService fake;
  fake.add_access_key("AKCAT", "secret-cat");
  fake.create_bucket("bkt");
  std::string data;
  // The letters repeat every 26 bytes, so a window at a wrong offset shows: offset 0 holds 'a',
  // while offset 100 holds 'w' (100 % 26 is 22).
  for (int i = 0; i < 200000; ++i) data.push_back(static_cast<char>('a' + i % 26));
  fake.put_object("bkt", "obj", data);
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    EnvList env = testkit::service_env(which, {fake.endpoint(), fake.region(), "AKCAT", "secret-cat"}, "0");
    const CliRun ranged =
        testkit::run_json(which, {"cat", "zib://bkt/obj", "--range", "100-100099"}, env, home.path(), kRunLimit);
    EXPECT_EQ(ranged.exit_code, 0) << ranged.stderr_data.substr(0, 600);
    // Offsets 100 to 100099 inclusive are 100000 bytes, hence the substr arguments. The strings
    // are compared inside EXPECT_TRUE so that a failure prints the size received and not both
    // texts.
    EXPECT_TRUE(ranged.stdout_data == data.substr(100, 100000)) << ranged.stdout_data.size() << " bytes";
    // Without a range the same object must come through complete, all 200000 bytes.
    const CliRun whole = testkit::run_json(which, {"cat", "zib://bkt/obj"}, env, home.path(), kRunLimit);
    EXPECT_EQ(whole.exit_code, 0) << whole.stderr_data.substr(0, 600);
    EXPECT_TRUE(whole.stdout_data == data) << whole.stdout_data.size() << " bytes";
  }
}

}  // namespace
}  // namespace zib::uni::ranged_cat_e2e
