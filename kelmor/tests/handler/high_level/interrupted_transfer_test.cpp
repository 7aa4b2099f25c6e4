// `jov-kelmor-cli` as a child process against the shared fake drive service,
// stopped by a signal in the middle of a transfer, and the files a download
// leaves beside its destination: what survives, what is cleaned up, what the
// user is told.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_service/request_gate.hpp"
#include "testkit/temp_dir/file_helpers.hpp"

namespace zib::kelmor::handler {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::read_file;
using testing::write_file;

// Generous: the steps below move tens of megabytes through the fake.
constexpr std::chrono::milliseconds kSlowStep = std::chrono::minutes(5);

class InterruptedDriveTransfer : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
    fs::create_directories(home.path());
  }

  testkit::CliRunOptions options() const {
    testkit::CliRunOptions run;
    run.home = home.path();
    run.env = {{"KELMOR_ACCESS_KEY", "AKTEST"}, {"KELMOR_SECRET_KEY", "secret-key"},
               {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
               {"KELMOR_AUTH_MODE", "aksk"}, {"KELMOR_SECURITY_TOKEN", std::nullopt},
               {"KELMOR_ACCESS_TOKEN", std::nullopt}, {"KELMOR_MAX_RETRY_COUNT", "0"},
               {"ZIB_CONFIG_PATH", std::nullopt}, {"ZIB_CREDENTIALS_PATH", std::nullopt}};
    // A loaded machine can take long over a 64 MiB upload; the deadline only
    // bounds a hung child.
    run.timeout = kSlowStep;
    return run;
  }

  std::vector<std::string> cp_args(std::vector<std::string> args) const {
    args.insert(args.begin(), "cp");
    args.insert(args.end(), {"-o", "json"});
    return args;
  }

  testkit::CliRun cp(std::vector<std::string> args) {
    return testkit::run_cli(testkit::Executable::JovKelmorCli, cp_args(std::move(args)), options());
  }

  std::size_t requests_with(const std::string& method, const std::string& suffix) const {
    std::size_t count = 0;
    for (const auto& request : service.requests()) {
      if (request.method == method && request.path.ends_with(suffix)) ++count;
    }
    return count;
  }

  // The companion files of downloads in the test folder.
  std::vector<std::string> companions() const {
    std::vector<std::string> found;
    for (const auto& name : dir.entries()) {
      if (name.find(".kelmor-tmp-") != std::string::npos) found.push_back(name);
    }
    return found;
  }

  testkit::TempDir home;
};

// Ctrl-C and SIGTERM wind a download down alike.
TEST_F(InterruptedDriveTransfer, CtrlCOrSigtermDuringADownloadRemovesItsTemporaryFileAndKeepsTheOldFile) {
  const std::string content(4 << 20, 'd');
  service.model().put_file("i1", "s1", "big.bin", content);
  service.on("GET", "/v1/instances/i1/spaces/s1/files/big.bin", [this](const testkit::RecordedRequest& request) {
    testkit::FakeResponse reply = service.model().handle(request);
    reply.body_stall = 10s;  // half the body, then nothing for a while
    return reply;
  });
  const fs::path destination = dir.path() / "big.bin";
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    write_file(destination, "old content");

    testkit::BackgroundCli run(testkit::Executable::JovKelmorCli,
                               cp_args({"kelmor://i1/s1/big.bin", destination.string()}), options());
    ASSERT_TRUE(testkit::wait_until([&] {
      for (const auto& name : companions()) {
        std::error_code ec;
        if (fs::file_size(dir.path() / name, ec) > 0 && !ec) return true;
      }
      return false;
    })) << "no download began";
    ASSERT_TRUE(run.send_signal(signal_number));
    const testkit::CliRun ended = run.wait();

    EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
    EXPECT_EQ(ended.stderr_data,
              "Interrupted: jov-kelmor cp kelmor://i1/s1/big.bin " + destination.string() +
                  " stopped; its temporary files were removed; add --checkpoint to a rerun so that a large transfer "
                  "can resume after an interruption\n");
    EXPECT_EQ(read_file(destination), "old content");
    EXPECT_TRUE(companions().empty());
  }
}

TEST_F(InterruptedDriveTransfer, CtrlCDuringAMultipartUploadAbortsItUnlessACheckpointRecordsIt) {
  // Above the single-request limit without --checkpoint; with it, above the
  // threshold. Zeros, so that the file costs no disk.
  const fs::path source = dir.path() / "upload.bin";
  {
    write_file(source, "");
    fs::resize_file(source, (64ull << 20) + 1);
  }
  struct Case {
    std::vector<std::string> extra;
    std::size_t aborts;
    std::string advice;
  };
  const std::vector<Case> cases = {
      {{}, 1, "its temporary files were removed; add --checkpoint to a rerun so that a large transfer can resume "
              "after an interruption"},
      {{"--checkpoint", "--checkpoint-threshold", "1MB"}, 0, "what finished is kept; run the same command again to resume"},
  };
  for (const Case& c : cases) {
    auto gate = std::make_shared<testkit::RequestGate>();
    service.on("PUT", ".*:uploadPart", [gate](const testkit::RecordedRequest&) {
      gate->arrive(kSlowStep);
      return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "late", "x")};
    });
    const std::size_t aborts_before = requests_with("DELETE", ":abortMultipart");
    std::vector<std::string> args = {source.string(), "kelmor://i1/s1/up.bin"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // One part at a time: the first part reaches the fake without three
    // others competing for the link.
    std::vector<std::string> run_args = args;
    run_args.insert(run_args.end(), {"--multipart-concurrency", "1"});
    testkit::BackgroundCli run(testkit::Executable::JovKelmorCli, cp_args(run_args), options());
    ASSERT_TRUE(testkit::wait_until([&] { return gate->arrived(); }, kSlowStep)) << "no part was sent";
    ASSERT_TRUE(run.send_signal(SIGINT));
    const testkit::CliRun ended = run.wait();
    gate->open();

    EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
    EXPECT_EQ(ended.stderr_data, "Interrupted: jov-kelmor cp " + args[0] + " " + args[1] + " stopped; " + c.advice + "\n");
    EXPECT_EQ(requests_with("DELETE", ":abortMultipart") - aborts_before, c.aborts) << c.extra.size();
    EXPECT_EQ(service.model().open_upload_count(), 1 - c.aborts) << c.extra.size();
  }
  // The checkpointed upload's record stays for the rerun.
  std::size_t checkpoints = 0;
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("cp-") && name.ends_with(".json")) ++checkpoints;
  }
  EXPECT_EQ(checkpoints, 1u);
}

// The batch checkpoint is saved now and then, not after every file: when
// Ctrl-C stops a checkpointed folder download, what had finished is on
// record, and the rerun skips it and fetches only the rest.
TEST_F(InterruptedDriveTransfer, CtrlCDuringACheckpointedFolderDownloadLeavesTheFinishedFilesToTheRerun) {
  for (const char* name : {"a", "b", "c", "d"}) service.model().put_file("i1", "s1", std::string("d/") + name + ".txt", name);
  service.model().put_file("i1", "s1", "d/z.txt", "last");
  auto gate = std::make_shared<testkit::RequestGate>();
  auto held = std::make_shared<std::atomic<bool>>(true);
  service.on("GET", "/v1/instances/i1/spaces/s1/files/d/z.txt", [this, gate, held](const testkit::RecordedRequest& request) {
    if (held->exchange(false)) gate->arrive(kSlowStep);
    return service.model().handle(request);
  });
  const fs::path checkpoints = dir.path() / "ckpt";
  const auto recorded_keys = [&]() -> std::size_t {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(checkpoints, ec)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("cp-") || name.starts_with("cp-file-")) continue;
      const auto value = nlohmann::json::parse(read_file(entry.path()), nullptr, false);
      if (value.is_object() && value.contains("completed")) return value["completed"].size();
    }
    return 0;
  };
  const std::vector<std::string> args = {"--recursive", "--checkpoint", "--checkpoint-dir", checkpoints.string(),
                                         "--batch-concurrency", "1", "kelmor://i1/s1/d/", (dir.path() / "out").string()};
  {
    testkit::BackgroundCli run(testkit::Executable::JovKelmorCli, cp_args(args), options());
    ASSERT_TRUE(testkit::wait_until([&] { return gate->arrived() && recorded_keys() == 4; }, kSlowStep))
        << "the four finished files were not recorded";
    ASSERT_TRUE(run.send_signal(SIGINT));
    const testkit::CliRun ended = run.wait();
    gate->open();
    EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
  }
  EXPECT_EQ(recorded_keys(), 4u);

  const testkit::CliRun rerun = cp(args);
  ASSERT_EQ(rerun.exit_code, 0) << rerun.stderr_data;
  const auto data = nlohmann::json::parse(rerun.stdout_data)["data"];
  EXPECT_EQ(data["summary"], (nlohmann::json{{"failed", 0}, {"skipped", 4}, {"succeeded", 1}, {"total", 5}}));
  EXPECT_EQ(read_file(dir.path() / "out/z.txt"), "last");
  EXPECT_EQ(read_file(dir.path() / "out/a.txt"), "a");
  // The checkpoint stays after a run without failures: a later run skips
  // every file it lists and fetches nothing.
  EXPECT_EQ(recorded_keys(), 5u);
  const std::size_t before = service.requests().size();
  const testkit::CliRun third = cp(args);
  ASSERT_EQ(third.exit_code, 0) << third.stderr_data;
  EXPECT_EQ(nlohmann::json::parse(third.stdout_data)["data"]["summary"],
            (nlohmann::json{{"failed", 0}, {"skipped", 5}, {"succeeded", 0}, {"total", 5}}));
  const auto requests = service.requests();
  for (std::size_t i = before; i < requests.size(); ++i) {
    EXPECT_FALSE(requests[i].method == "GET" && requests[i].path.ends_with(".txt")) << requests[i].path;
  }
  EXPECT_EQ(recorded_keys(), 5u);
}

// Standard input at least the multipart threshold goes up in parts, and no
// checkpoint can record such an upload: Ctrl-C aborts it. The input is far
// longer than what the first part takes, so the pipe is still being written
// when the signal comes.
TEST_F(InterruptedDriveTransfer, CtrlCDuringAMultipartPutFromStandardInputAbortsTheUpload) {
  auto part = std::make_shared<testkit::RequestGate>();
  service.on("PUT", ".*:uploadPart", [part](const testkit::RecordedRequest&) {
    part->arrive(kSlowStep);
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "late", "x")};
  });
  testkit::CliRunOptions run_options = options();
  run_options.stdin_data = std::string(8 << 20, 'p');
  testkit::BackgroundCli run(testkit::Executable::JovKelmorCli,
                             {"put", "kelmor://i1/s1/streamed.bin", "--multipart-threshold", "1MB", "-o", "json"},
                             run_options);
  ASSERT_TRUE(testkit::wait_until([&] { return part->arrived(); }, kSlowStep)) << "no part was sent";
  ASSERT_EQ(service.model().open_upload_count(), 1u);
  ASSERT_TRUE(run.send_signal(SIGINT));
  const testkit::CliRun ended = run.wait();
  part->open();

  EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
  EXPECT_EQ(ended.stderr_data,
            "Interrupted: jov-kelmor put kelmor://i1/s1/streamed.bin stopped; its temporary files were removed\n");
  EXPECT_EQ(ended.stdout_data, "");
  EXPECT_EQ(requests_with("POST", ":initiateMultipart"), 1u);
  EXPECT_EQ(requests_with("DELETE", ":abortMultipart"), 1u);
  EXPECT_EQ(service.model().open_upload_count(), 0u);
  EXPECT_FALSE(service.model().file("i1", "s1", "streamed.bin"));
}

// cat writes straight to standard output: nothing to remove, nothing to
// resume, so the line only says what was stopped.
TEST_F(InterruptedDriveTransfer, CtrlCDuringACatEndsWithOneLine) {
  service.model().put_file("i1", "s1", "cat.bin", std::string(1 << 20, 'c'));
  auto begun = std::make_shared<std::atomic<bool>>(false);
  service.on("GET", "/v1/instances/i1/spaces/s1/files/cat.bin", [this, begun](const testkit::RecordedRequest& request) {
    testkit::FakeResponse reply = service.model().handle(request);
    reply.body_stall = 10s;  // half the body, then nothing for a while
    begun->store(true);
    return reply;
  });
  testkit::BackgroundCli run(testkit::Executable::JovKelmorCli, {"cat", "kelmor://i1/s1/cat.bin"}, options());
  ASSERT_TRUE(testkit::wait_until([&] { return begun->load(); }, kSlowStep)) << "no read began";
  ASSERT_TRUE(run.send_signal(SIGINT));
  const testkit::CliRun ended = run.wait();

  EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
  EXPECT_EQ(ended.stderr_data, "Interrupted: jov-kelmor cat kelmor://i1/s1/cat.bin stopped\n");
}

// The wind-down waits for the abort of the upload; a second Ctrl-C does not.
TEST_F(InterruptedDriveTransfer, ASecondCtrlCEndsAtOnce) {
  const fs::path source = dir.path() / "upload.bin";
  write_file(source, "");
  fs::resize_file(source, (64ull << 20) + 1);
  auto part = std::make_shared<testkit::RequestGate>();
  auto abort = std::make_shared<testkit::RequestGate>();
  service.on("PUT", ".*:uploadPart", [part](const testkit::RecordedRequest&) {
    part->arrive(kSlowStep);
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "late", "x")};
  });
  service.on("DELETE", ".*:abortMultipart", [abort](const testkit::RecordedRequest&) {
    abort->arrive(kSlowStep);
    return testkit::FakeResponse{204, {}, ""};
  });
  testkit::BackgroundCli run(testkit::Executable::JovKelmorCli,
                             cp_args({source.string(), "kelmor://i1/s1/up.bin", "--multipart-concurrency", "1"}),
                             options());
  ASSERT_TRUE(testkit::wait_until([&] { return part->arrived(); }, kSlowStep)) << "no part was sent";
  ASSERT_TRUE(run.send_signal(SIGINT));
  ASSERT_TRUE(testkit::wait_until([&] { return abort->arrived(); }, kSlowStep)) << "the upload was not aborted";
  ASSERT_TRUE(run.send_signal(SIGINT));
  const testkit::CliRun ended = run.wait();
  part->open();
  abort->open();
  EXPECT_EQ(ended.exit_code, 130);
  EXPECT_EQ(ended.stderr_data, "");
}

TEST_F(InterruptedDriveTransfer, ADownloadRemovesTheLeftoversOfKilledRunsAndKeepsThePermissionBits) {
  service.model().put_file("i1", "s1", "a.txt", "fresh");
  write_file(dir.path() / "a.txt", "stale");
  fs::permissions(dir.path() / "a.txt", fs::perms::owner_read | fs::perms::owner_write);
  const std::string leftover = ".a.txt.kelmor-tmp-" + std::to_string(testkit::ended_process_id()) + "-0123456789abcdef";
  write_file(dir.path() / leftover, "a killed run's bytes");
  const std::string running = ".a.txt.kelmor-tmp-" + std::to_string(::getpid()) + "-0123456789abcdef";
  write_file(dir.path() / running, "a running download's bytes");

  auto down = cp({"kelmor://i1/s1/a.txt", (dir.path() / "a.txt").string()});
  ASSERT_EQ(down.exit_code, 0) << down.stdout_data << down.stderr_data;
  EXPECT_EQ(read_file(dir.path() / "a.txt"), "fresh");
  EXPECT_EQ(testkit::mode_of(dir.path() / "a.txt"), 0600u);
  EXPECT_EQ(companions(), std::vector<std::string>{running});
}

}  // namespace
}  // namespace zib::kelmor::handler
