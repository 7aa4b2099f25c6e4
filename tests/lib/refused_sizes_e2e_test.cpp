// Sizes no file can have, as a listing entry or a HEAD answer announces
// them: a negative one, 2^64-1 (the bits of -1) and 2^64 (past 64 bits).
// Each is refused as the parse error it is, the same kind in both sets:
// never shown, summed, read as 0, wrapped, or taken for an unknown size.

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

namespace zib::uni::refused_sizes_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

// Passed to each CLI run below; a run that exceeds it comes back with timed_out set, which the
// shared check reports as its own failure.
constexpr std::chrono::seconds kRunLimit{60};
// What the object sets give for a listing entry of a negative size.
constexpr int kParseError = 6;

const std::vector<std::string>& impossible_sizes() {
  // Kept as text because the last value fits no 64-bit integer type. The fakes splice each string
  // unchanged into a header or a JSON body, and the same string is then searched for in stderr.
  static const std::vector<std::string> sizes = {"-5", "18446744073709551615", "18446744073709551616"};
  return sizes;
}

// The run ended as a parse error naming the size, printed nothing and left
// nothing in `folder`.
void expect_parse_error(const CliRun& result, const std::string& size, const fs::path& folder) {
  // EXPECT rather than ASSERT, so one wrong result still lets the other checks and the remaining
  // loop rounds run.
  EXPECT_FALSE(result.timed_out) << "the run did not end";
  EXPECT_EQ(result.exit_code, kParseError) << result.stderr_data.substr(0, 600);
  // The exit code alone could come from some other parse failure. Finding the exact digits in
  // stderr ties the error to the announced size.
  EXPECT_NE(result.stderr_data.find(size), std::string::npos) << result.stderr_data.substr(0, 600);
  EXPECT_EQ(result.stdout_data, "");
  // is_empty throws when the path does not exist, so callers must create the folder before the
  // run. A leftover partial or temporary file fails this as much as a finished download does.
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written";
}

// --- the drive ---------------------------------------------------------------

struct DriveSide {
  DriveSide() {
    fake.add_access_key("AKSIZES", "secret-sizes");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
    // The content must stay five bytes long: announce() looks for "Size":5 in the listing to find
    // this entry.
    fake.model().put_file("i1", "s1", "obj.bin", "12345");
    // A valid two-byte neighbour. Since stdout must be empty, a listing that shows or sums this
    // entry while rejecting obj.bin fails too.
    fake.model().put_file("i1", "s1", "ok.txt", "ok");
  }

  CliRun run(std::vector<std::string> args) {
    EnvList env = testkit::service_env(Executable::JovKelmorCli,
                                       {fake.base_url(), fake.region(), "AKSIZES", "secret-sizes"}, "0");
    return testkit::run_json(Executable::JovKelmorCli, std::move(args), std::move(env), home.path(), kRunLimit);
  }

  // Every answer about obj.bin gives `size` instead of its own.
  void announce(const std::string& size) {
    // The handler runs after announce() has returned, so it holds its own copy of the size. It
    // also holds `this`, so the DriveSide must stay where it is while the fake serves requests.
    const auto header_size = [this, size](const testkit::RecordedRequest& request) {
      testkit::FakeResponse answer = fake.model().handle(request);
      for (auto& [name, value] : answer.headers) {
        // The model's answer is otherwise kept, so the size header is the one thing wrong with it.
        if (name == "x-fep-file-size") value = size;
      }
      return answer;
    };
    fake.on("HEAD", "/v1/instances/i1/spaces/s1/files/obj\\.bin", header_size);
    fake.on("GET", "/v1/instances/i1/spaces/s1/files/obj\\.bin", header_size);
    fake.on("GET", "/v1/instances/i1/spaces/s1/files", [this, size](const testkit::RecordedRequest& request) {
      testkit::FakeResponse answer = fake.model().handle(request);
      // Rewrites the first match only. With "-5" the entry turns from "Size":5 into "Size":-5,
      // while ok.txt keeps its 2. If the text is not found, the listing goes out valid and the
      // test fails for want of an error.
      const std::string own = "\"Size\":5";
      if (const auto at = answer.body.find(own); at != std::string::npos) {
        answer.body.replace(at, own.size(), "\"Size\":" + size);
      }
      return answer;
    });
  }

  testkit::TempDir home;
  testkit::FakeDriveService fake;
};

TEST(RefusedSizes, ADriveListingEntryOfAnImpossibleSizeIsNeitherShownNorSummed) {
  for (const std::string& size : impossible_sizes()) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"ls", "kelmor://i1/s1/"},
                                                 std::vector<std::string>{"du", "kelmor://i1/s1/"}}) {
      SCOPED_TRACE(args[0] + " " + size);
      DriveSide side;
      side.announce(size);
      // Neither ls nor du is given this folder; it exists so that the shared check has an empty
      // directory to look at.
      const fs::path folder = side.home / "down";
      fs::create_directories(folder);
      expect_parse_error(side.run(args), size, folder);
    }
  }
}

TEST(RefusedSizes, ADriveHeadOfAnImpossibleSizeIsAParseErrorNotZero) {
  for (const std::string& size : impossible_sizes()) {
    DriveSide side;
    side.announce(size);
    const fs::path folder = side.home / "down";
    fs::create_directories(folder);
    // The plain and the checkpointed copy share one side and one folder. That works because each
    // run must leave the folder empty; a file left by the first would fail the second as well.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--checkpoint", "--checkpoint-threshold", "1"}}) {
      SCOPED_TRACE("cp " + size + (extra.empty() ? "" : " checkpointed"));
      std::vector<std::string> args = {"cp", "kelmor://i1/s1/obj.bin", (folder / "obj.bin").string()};
      args.insert(args.end(), extra.begin(), extra.end());
      expect_parse_error(side.run(args), size, folder);
    }
    SCOPED_TRACE("stat " + size);
    expect_parse_error(side.run({"stat", "kelmor://i1/s1/obj.bin"}), size, folder);
  }
}

// --- the object sets -----------------------------------------------------------

struct ObjectSide {
  ObjectSide() {
    fake.add_access_key("AKSIZES", "secret-sizes");
    fake.create_bucket("bkt");
    fake.put_object("bkt", "obj.bin", "12345");
  }

  CliRun run(Executable which, std::vector<std::string> args) {
    EnvList env = testkit::service_env(which, {fake.endpoint(), fake.region(), "AKSIZES", "secret-sizes"}, "0");
    return testkit::run_json(which, std::move(args), std::move(env), home.path(), kRunLimit);
  }

  // The HEAD of obj.bin announces `size` as its Content-Length.
  void announce(const std::string& size) {
    // Unlike the drive's handlers, this one builds the whole reply itself, without asking the fake
    // for the stored object, so the real length of 5 appears nowhere in it.
    fake.on("HEAD", "/bkt/obj\\.bin", [size](const testkit::ObjectRequest&) {
      testkit::ObjectReply reply;
      reply.headers = {{"ETag", "\"etag-1\""},
                       {"Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT"},
                       {"Content-Length", size}};
      return reply;
    });
  }

  // Counts GETs for any path since the fake was created, so a single run is measured as a
  // difference between two calls. HEAD requests are left out, as the client needs one to learn the
  // size.
  std::size_t gets() const {
    std::size_t count = 0;
    for (const auto& request : fake.requests()) count += request.received.method == "GET" ? 1 : 0;
    return count;
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

TEST(RefusedSizes, AnObjectHeadOfAnImpossibleSizeIsAParseErrorBeforeAnyDownload) {
  // A negative Content-Length is no HTTP the client reads at all.
  for (const std::string& size : {std::string("18446744073709551615"), std::string("18446744073709551616")}) {
    for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
      ObjectSide side;
      side.announce(size);
      const fs::path folder = side.home / "down";
      fs::create_directories(folder);
      for (const std::vector<std::string>& extra :
           {std::vector<std::string>{}, std::vector<std::string>{"--checkpoint", "--checkpoint-threshold", "1"}}) {
        SCOPED_TRACE(std::string(testkit::executable_name(which)) + " cp " + size +
                     (extra.empty() ? "" : " checkpointed"));
        std::vector<std::string> args = {"cp", "zib://bkt/obj.bin", (folder / "obj.bin").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // Taken anew before each run, because both copies talk to the same fake and its request
        // record carries over.
        const std::size_t gets_before = side.gets();
        expect_parse_error(side.run(which, args), size, folder);
        // An empty folder would not reveal a download that was started and then discarded; an
        // unchanged GET count does.
        EXPECT_EQ(side.gets(), gets_before) << "nothing is fetched";
      }
    }
  }
}

}  // namespace
}  // namespace zib::uni::refused_sizes_e2e
