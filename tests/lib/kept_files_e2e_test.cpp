// The files the programs keep for themselves (checkpoints and their locks,
// reports, manifests), as the built executables meet them against the
// fakes: a FIFO planted under a kept name ends the command at once with an
// error naming the file, a drive sync killed again and again leaves no
// temporary checkpoint file behind once it runs to its end, and a report or
// manifest that a full disk cuts short never stands under its name.
//
// A full disk is a small tmpfs mounted for the child alone, in a mount
// namespace of its own (unshare); where that cannot be made, that test is
// skipped.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::kept_files_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::Executable;

// Generous: a run that is refused takes well under a second.
constexpr std::chrono::milliseconds kPromptDeadline{30'000};
constexpr std::size_t kObjectPart = 20 * 1024 * 1024;  // the object sets' part size of files up to 5 GiB

// The files in `folder` whose names start with `head` and end with `tail`.
std::vector<fs::path> kept_files_named(const fs::path& folder, const std::string& head, const std::string& tail) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(head) && name.ends_with(tail)) found.push_back(entry.path());
  }
  return found;
}

// The drive's batch checkpoints ("cp-{hash}.json", not a file's own).
std::vector<fs::path> drive_batch_checkpoints(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& path : kept_files_named(folder, "cp-", ".json")) {
    if (!path.filename().string().starts_with("cp-file-")) found.push_back(path);
  }
  return found;
}

// Both services, a home of the runs' own and a small tree to send.
struct KeptFiles : ::testing::Test {
  KeptFiles() {
    objects.add_access_key("AKKF", "secret-kf");
    objects.create_bucket("bkt");
    transfers = testkit::add_transfer_routes(objects);
    drive.add_access_key("AKKD", "secret-kd");
    drive.model().add_instance("i1", "main");
    drive.model().add_space("i1", "s1", "docs");
    fs::create_directories(tree);
    testkit::write_file_text(tree / "a.txt", "alpha");
    testkit::write_file_text(tree / "b.txt", "bravo");
  }

  testkit::EnvList env_of(Executable set) const {
    if (set == Executable::JovKelmorCli) {
      return testkit::service_env(set, {drive.base_url(), drive.region(), "AKKD", "secret-kd"}, "0");
    }
    return testkit::service_env(set, {objects.endpoint(), objects.region(), "AKKF", "secret-kf"}, "0");
  }

  CliRun run(Executable set, std::vector<std::string> args,
             std::chrono::milliseconds limit = std::chrono::milliseconds{120'000},
             std::function<void(int)> started = {}) const {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = env_of(set);
    options.timeout = limit;
    options.started = std::move(started);
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(set, std::move(args), std::move(options));
  }

  fs::path object_checkpoints() const { return home.path() / ".zib/checkpoints/jov-zib"; }
  fs::path drive_checkpoints() const { return home.path() / ".zib/checkpoints/jov-kelmor"; }

  // The command line of a resumable upload of one file of two parts.
  std::vector<std::string> object_upload_args() {
    if (!fs::exists(big)) testkit::write_file_text(big, std::string(kObjectPart + 1, 'k'));
    return {"cp", big.string(), "zib://bkt/big.bin", "--checkpoint", "--checkpoint-threshold", "1",
            "--multipart-concurrency", "1"};
  }

  // The checkpoint an upload refused at its second part leaves.
  fs::path object_checkpoint_left() {
    transfers->fail_parts({2});
    const CliRun failed = run(Executable::JovZibCli, object_upload_args());
    transfers->fail_parts({});
    EXPECT_NE(failed.exit_code, 0) << failed.stderr_data;
    const auto left = kept_files_named(object_checkpoints(), "cp-upload-", ".json");
    EXPECT_EQ(left.size(), 1u) << failed.stderr_data;
    return left.empty() ? fs::path() : left.front();
  }

  std::vector<std::string> drive_cp_args() const {
    return {"cp", tree.string(), "kelmor://i1/s1/tree/", "--recursive", "--checkpoint"};
  }
  std::vector<std::string> drive_sync_args() const { return {"sync", tree.string(), "kelmor://i1/s1/synced/"}; }

  // The batch checkpoint a drive run of `args` leaves, one of its uploads
  // refused so that the run keeps it. (A connection reset before any answer
  // is not enough: libcurl sends the request again by itself when the reset
  // connection was one it reused.)
  fs::path drive_checkpoint_left(const std::vector<std::string>& args) {
    drive.on("POST", ".*/files/(tree|synced)/b\\.txt", [](const testkit::RecordedRequest&) {
      return testkit::FakeResponse{403, {}, testkit::drive_error_body("AccessDenied", "refused", "kept-files")};
    });
    const CliRun failed = run(Executable::JovKelmorCli, args);
    EXPECT_NE(failed.exit_code, 0) << failed.stdout_data << failed.stderr_data;
    const auto left = drive_batch_checkpoints(drive_checkpoints());
    EXPECT_EQ(left.size(), 1u) << failed.stderr_data;
    return left.empty() ? fs::path() : left.front();
  }

  testkit::TempDir home;
  testkit::TempDir work;
  const fs::path tree = work.path() / "tree";
  const fs::path big = work.path() / "big.bin";
  testkit::FakeObjectService objects;
  std::shared_ptr<testkit::TransferRouteState> transfers;
  testkit::FakeDriveService drive;
};

// A FIFO under the name of a checkpoint, of a checkpoint's lock or of a
// report has no writer or reader on its other end: opened as a file, it
// would hold the run for ever. Each is refused at once, with its name.
TEST_F(KeptFiles, AFifoUnderAKeptNameEndsTheRunAtOnceNamingIt) {
  struct Case {
    std::string name;
    Executable set;
    // Makes what the run keeps, then gives the name to plant the FIFO at
    // and the command line that meets it.
    std::function<std::pair<fs::path, std::vector<std::string>>()> prepare;
  };
  const std::vector<Case> cases = {
      {"object upload checkpoint", Executable::JovZibCli,
       [&] {
         const fs::path checkpoint = object_checkpoint_left();
         fs::remove(checkpoint);
         return std::pair{checkpoint, object_upload_args()};
       }},
      {"object upload checkpoint lock", Executable::JovZibCli,
       [&] { return std::pair{fs::path(object_checkpoint_left().string() + ".lock"), object_upload_args()}; }},
      {"drive cp checkpoint", Executable::JovKelmorCli,
       [&] {
         const fs::path checkpoint = drive_checkpoint_left(drive_cp_args());
         fs::remove(checkpoint);
         return std::pair{checkpoint, drive_cp_args()};
       }},
      {"drive sync checkpoint", Executable::JovKelmorCli,
       [&] {
         const fs::path checkpoint = drive_checkpoint_left(drive_sync_args());
         fs::remove(checkpoint);
         return std::pair{checkpoint, drive_sync_args()};
       }},
      {"object batch report", Executable::JovZibCli,
       [&] {
         const fs::path report = work.path() / "object-report.csv";
         return std::pair{report, std::vector<std::string>{"cp", tree.string(), "zib://bkt/r/", "--recursive",
                                                           "--report-path", report.string()}};
       }},
      {"drive batch report", Executable::JovKelmorCli,
       [&] {
         const fs::path report = work.path() / "drive-report.csv";
         return std::pair{report, std::vector<std::string>{"cp", tree.string(), "kelmor://i1/s1/r/", "--recursive",
                                                           "--report-path", report.string()}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home.path() / ".zib");
    auto [fifo, args] = c.prepare();
    ASSERT_FALSE(fifo.empty());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;

    const CliRun met = run(c.set, args, kPromptDeadline);
    EXPECT_FALSE(met.timed_out) << "the run waited on the FIFO " << fifo;
    EXPECT_NE(met.exit_code, 0) << met.stdout_data << met.stderr_data;
    const std::string told = met.stdout_data + met.stderr_data;
    EXPECT_NE(told.find(fifo.string() + ": not a regular file"), std::string::npos) << told;
    struct stat still {};
    ASSERT_EQ(::lstat(fifo.c_str(), &still), 0);
    EXPECT_TRUE(S_ISFIFO(still.st_mode)) << "what was planted is left as it was";
    fs::remove(fifo);
  }
}

// A drive sync saves its checkpoint through a temporary file beside it; a
// run killed meanwhile leaves that file. Killed a hundred times at its
// first files, the sync then run to its end leaves no temporary file of
// its checkpoint, nor of one a killed writer left just as it does.
TEST_F(KeptFiles, AKilledDriveSyncLeavesNoTemporaryCheckpointFileOnceItRunsToItsEnd) {
  for (int i = 0; i < 6; ++i) drive.model().put_file("i1", "s1", "src/f" + std::to_string(i) + ".txt", "content");
  const fs::path down = work.path() / "down";
  const std::vector<std::string> args = {"sync", "kelmor://i1/s1/src/", down.string(), "--batch-concurrency", "1"};
  auto child = std::make_shared<std::atomic<int>>(0);
  auto downloads = std::make_shared<std::atomic<int>>(0);
  auto kill_at = std::make_shared<std::atomic<int>>(0);
  drive.on("GET", ".*/files/src/f.*", [this, child, downloads, kill_at](const testkit::RecordedRequest& request) {
    // The download after the first few finished: their records are being
    // saved just then.
    if (downloads->fetch_add(1) + 1 == kill_at->load() && child->load() > 0) ::kill(child->load(), SIGKILL);
    return drive.model().handle(request);
  });

  int killed = 0;
  for (int round = 0; round < 100; ++round) {
    fs::remove_all(down);
    downloads->store(0);
    kill_at->store(2 + round % 4);
    child->store(0);
    const CliRun stopped = run(Executable::JovKelmorCli, args, std::chrono::milliseconds{60'000},
                               [child](int pid) { child->store(pid); });
    ASSERT_FALSE(stopped.timed_out);
    killed += stopped.exit_code == 128 + SIGKILL;
  }
  EXPECT_GT(killed, 50) << "the runs were meant to be killed";
  const auto checkpoints = drive_batch_checkpoints(drive_checkpoints());
  ASSERT_EQ(checkpoints.size(), 1u);
  // What a writer killed before its rename leaves: a regular file under
  // the checkpoint's temporary name.
  const std::string left_name = "." + checkpoints.front().filename().string() + ".0123456789abcdef.tmp";
  testkit::write_file_text(drive_checkpoints() / left_name, "{\"comple");

  kill_at->store(0);
  const CliRun finished = run(Executable::JovKelmorCli, args);
  ASSERT_EQ(finished.exit_code, 0) << finished.stdout_data << finished.stderr_data;
  EXPECT_EQ(kept_files_named(drive_checkpoints(), ".cp-", ".tmp"), std::vector<fs::path>{});
  EXPECT_EQ(drive_batch_checkpoints(drive_checkpoints()), checkpoints);
}

// The executable run in a mount namespace of its own where `mount_dir` is
// a tmpfs with one page free; the names in `mount_dir` after the run are
// written to `listing`. Nullopt when no such namespace can be made.
std::optional<platform::ProcessResult> run_on_full_disk(Executable set, const testkit::EnvList& env,
                                                        const fs::path& home, const fs::path& mount_dir,
                                                        const fs::path& listing, std::vector<std::string> args) {
  const std::string script =
      "mount -t tmpfs -o size=64k none \"$0\" || exit 97; "
      "head -c 61440 /dev/zero > \"$0/filler\" || exit 97; "
      "\"$@\"; status=$?; ls -A \"$0\" > \"$KEPT_FILES_LISTING\"; exit $status";
  platform::ProcessLaunch spec;
  spec.argv = {"unshare", "-rm", "sh", "-c", script, mount_dir.string(), testkit::executable_path(set).string(),
               "--output", "json"};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.env_changes = env;
  spec.env_changes.emplace_back("HOME", home.string());
  spec.env_changes.emplace_back("KEPT_FILES_LISTING", listing.string());
  spec.timeout = std::chrono::milliseconds(120'000);
  auto finished = platform::run_process(spec);
  if (!finished || finished->exit_code == 97) return std::nullopt;
  return std::move(finished).value();
}

// A report or manifest longer than the disk holds fails the run, says that
// the file was not written, and leaves neither the file nor its temporary
// file: nothing cut short stands under the name a reader would open.
TEST_F(KeptFiles, AReportOrManifestCutByAFullDiskLeavesNoFileUnderItsName) {
  const fs::path many = work.path() / "many";
  fs::create_directories(many);
  for (int i = 0; i < 60; ++i) {
    testkit::write_file_text(many / ("a-file-with-a-rather-long-name-to-fill-report-rows-" + std::to_string(i) + ".txt"),
                             "x");
  }
  const fs::path mount_dir = work.path() / "full";
  fs::create_directories(mount_dir);
  const fs::path file = mount_dir / "kept.csv";
  struct Case {
    std::string name;
    Executable set;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"object report", Executable::JovZibCli,
       {"cp", many.string(), "zib://bkt/many/", "--recursive", "--report-path", file.string()}},
      {"object manifest", Executable::JovZibCli,
       {"cp", many.string(), "zib://bkt/many/", "--recursive", "--manifest-path", file.string()}},
      {"drive report", Executable::JovKelmorCli,
       {"cp", many.string(), "kelmor://i1/s1/many/", "--recursive", "--report-path", file.string()}},
      {"drive manifest", Executable::JovKelmorCli,
       {"cp", many.string(), "kelmor://i1/s1/many/", "--recursive", "--manifest-path", file.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path listing = work.path() / "listing.txt";
    fs::remove(listing);
    auto ran = run_on_full_disk(c.set, env_of(c.set), home.path(), mount_dir, listing, c.args);
    if (!ran) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    EXPECT_NE(ran->exit_code, 0) << ran->stdout_data << ran->stderr_data;
    const std::string told = ran->stdout_data + ran->stderr_data;
    EXPECT_NE(told.find(file.string() + " was not written"), std::string::npos) << told;
    EXPECT_EQ(testkit::read_file_text(listing), "filler\n") << told;
  }
}

}  // namespace
}  // namespace zib::uni::kept_files_e2e
