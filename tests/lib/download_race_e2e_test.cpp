// Two runs of one checkpointed download into one file, at once. Both fill
// the same data file beside the destination; the first to finish moves it
// into place. The other one then finds its data file gone: it succeeds or
// says that another run finished the same file, and the file is whole.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::download_race_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr int kRounds = 100;
constexpr std::chrono::seconds kRunLimit{120};
// How long the service holds a download's answer for the other run's
// request to arrive; only a run that never asks waits this long.
constexpr std::chrono::seconds kPairingLimit{30};
constexpr const char* kFinishedByAnother = "another run finished the same file";

std::string content() {
  std::string data;
  for (std::size_t i = 0; i < 4096; ++i) data.push_back(static_cast<char>('a' + i * 7 % 26));
  return data;
}


// Holds each download answer until the round's two downloads have both
// asked, so that both runs have the shared data file open before either
// can finish; then both are answered at once and race to the rename.
class Pairing {
 public:
  void arrived() {
    std::unique_lock lock(mutex_);
    ++asked_;
    changed_.notify_all();
    changed_.wait_for(lock, kPairingLimit, [this] { return asked_ >= 2; });
  }
  void next_round() {
    const std::lock_guard lock(mutex_);
    asked_ = 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int asked_ = 0;
};

struct RaceRun {
  Executable which;
  std::vector<std::string> args;
  EnvList env;
};

void expect_one_file_whatever_the_order(const std::function<RaceRun(const fs::path& local)>& make_run, Pairing& pairing,
                                        const fs::path& home) {
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pairing.next_round();
    const fs::path folder = home / ("round-" + std::to_string(round));
    fs::create_directories(folder);
    const fs::path local = folder / "obj.bin";
    const RaceRun run = make_run(local);
    std::vector<std::unique_ptr<testkit::BackgroundCli>> runs;
    for (int i = 0; i < 2; ++i) {
      testkit::CliRunOptions options;
      options.env = run.env;
      options.home = home;
      options.timeout = kRunLimit;
      runs.push_back(std::make_unique<testkit::BackgroundCli>(run.which, run.args, std::move(options)));
    }
    for (auto& background : runs) {
      const CliRun result = background->wait();
      ASSERT_FALSE(result.timed_out);
      if (result.exit_code == 0) continue;
      ++lost;
      EXPECT_EQ(result.exit_code, 9) << "a conflict with the other run";
      EXPECT_NE(result.stderr_data.find(kFinishedByAnother), std::string::npos) << result.stderr_data.substr(0, 600);
      EXPECT_EQ(result.stderr_data.find("No such file or directory"), std::string::npos)
          << result.stderr_data.substr(0, 600);
    }
    const std::optional<std::string> kept = testkit::read_file_if_present(local);
    ASSERT_TRUE(kept == content()) << "the file is whole: "
                                   << (kept ? std::to_string(kept->size()) + " bytes" : std::string("missing"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"obj.bin"}) << "no data file or range marker is left";
  }
  std::cerr << lost << " of " << kRounds << " rounds had a run that found the file finished by the other\n";
}

TEST(DownloadRace, TwoObjectDownloadsIntoOneFileLeaveItWholeAndTheLaterOneSaysSo) {
  testkit::TempDir home;
  testkit::FakeObjectService fake;
  fake.add_access_key("AKRACE", "secret-race");
  fake.create_bucket("bkt");
  const auto object = [](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply;  // the HTTP layer cuts an asked range out
    reply.headers = {{"ETag", "\"etag-1\""}, {"Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT"}};
    reply.body = content();
    return reply;
  };
  fake.on("HEAD", "/bkt/obj\\.bin", object);
  Pairing pairing;
  fake.on("GET", "/bkt/obj\\.bin", [&pairing, object](const testkit::ObjectRequest& request) {
    pairing.arrived();
    return object(request);
  });
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    const fs::path checkpoints = home / "ckpt";
    expect_one_file_whatever_the_order(
        [&](const fs::path& local) {
          return RaceRun{which,
                         {"--output", "json", "cp", "zib://bkt/obj.bin", local.string(), "--checkpoint",
                          "--checkpoint-threshold", "1", "--checkpoint-dir", checkpoints.string()},
                         testkit::service_env(which, {fake.endpoint(), fake.region(), "AKRACE", "secret-race"}, "0")};
        },
        pairing, home.path() / std::string(testkit::executable_name(which)));
  }
}

TEST(DownloadRace, TwoDriveDownloadsIntoOneFileLeaveItWholeAndTheLaterOneSaysSo) {
  testkit::TempDir home;
  testkit::FakeDriveService fake;
  fake.add_access_key("AKRACE", "secret-race");
  fake.model().add_instance("i1", "main");
  fake.model().add_space("i1", "s1", "docs");
  fake.model().put_file("i1", "s1", "obj.bin", content());
  Pairing pairing;
  fake.on("GET", "/v1/instances/i1/spaces/s1/files/obj\\.bin",
          [&pairing, &fake](const testkit::RecordedRequest& request) {
            pairing.arrived();
            return fake.model().handle(request);
          });
  const fs::path checkpoints = home / "ckpt";
  expect_one_file_whatever_the_order(
      [&](const fs::path& local) {
        return RaceRun{Executable::JovKelmorCli,
                       {"--output", "json", "cp", "kelmor://i1/s1/obj.bin", local.string(), "--checkpoint",
                        "--checkpoint-threshold", "1", "--checkpoint-dir", checkpoints.string()},
                       testkit::service_env(Executable::JovKelmorCli,
                                            {fake.base_url(), fake.region(), "AKRACE", "secret-race"}, "0")};
      },
      pairing, home.path() / "drive");
}

}  // namespace
}  // namespace zib::uni::download_race_e2e
