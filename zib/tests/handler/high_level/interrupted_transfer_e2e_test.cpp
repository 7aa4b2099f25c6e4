// jov-zib-cli as a child process against the shared fake object service,
// stopped by a signal in the middle of a download, and the partial files a
// download leaves beside its destination: what survives, what is cleaned
// up, what the user is told.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_service/request_gate.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler::interrupted_transfer_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test gets a new fixture with its own fake service, holding one access key and one bucket,
// and two separate temporary folders: home for the command line tool and work for the local files
// being copied. Tests of an interruption start the tool in the background, wait for evidence that
// data is moving, send the signal, and only then check exit code, standard error and what is left
// on disk or at the service. Signalling earlier could stop the tool before it had anything to
// clean up.
struct ObjectTransfers : ::testing::Test {
  ObjectTransfers() {
    fake.add_access_key("AKIT", "secret-it");
    fake.create_bucket("bkt");
    transfers = testkit::add_transfer_routes(fake);
  }

  testkit::CliRunOptions options() const {
    testkit::CliRunOptions run;
    run.home = home.path();
    // The endpoint and region are read from the running fake, and the key pair has to match the
    // one registered in the constructor.
    run.env = {{"ZIB_CONFIG_PATH", std::nullopt},       {"ZIB_CREDENTIALS_PATH", std::nullopt},
               {"ZIB_PROFILE", std::nullopt},           {"ZIB_AUTH_MODE", std::nullopt},
               {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"},
               {"ZIB_ENDPOINT", fake.endpoint()},       {"ZIB_REGION", fake.region()},
               {"ZIB_ACCESS_KEY", "AKIT"},              {"ZIB_SECRET_KEY", "secret-it"},
               {"ZIB_MAX_RETRY_COUNT", "0"}};
    return run;
  }

  // The arguments are taken by value and prefixed, so {"a", "b"} becomes --output json cp a b.
  // Blocking and background runs both build their command line here.
  static std::vector<std::string> cp_args(std::vector<std::string> args) {
    args.insert(args.begin(), {"--output", "json", "cp"});
    return args;
  }

  testkit::CliRun cp(std::vector<std::string> args) const {
    return testkit::run_cli(testkit::Executable::JovZibCli, cp_args(std::move(args)), options());
  }

  // Partial files anywhere below the work folder.
  std::vector<std::string> partials() const {
    // Only file names are returned, so a caller that needs the file must join the name to the
    // folder it expects. The order is that of the directory walk, which is unspecified.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".zib-partial-") != std::string::npos) found.push_back(name);
    }
    return found;
  }

  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

// Ctrl-C and SIGTERM wind a download down alike.
TEST_F(ObjectTransfers, CtrlCOrSigtermDuringADownloadRemovesItsPartialFileAndKeepsTheOldFile) {
  // 4 MiB, so the half sent before the stall is 2 MiB: enough for the partial file to have bytes
  // in it while the download is still far from complete.
  const std::string content(4 << 20, 'z');
  fake.put_object("bkt", "big.bin", content);
  fake.on("GET", "/bkt/big\\.bin", [&content](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply{200, {{"etag", "\"any\""}}, content};
    reply.body_stall = 10s;  // half the body, then nothing for a while
    return reply;
  });
  const fs::path destination = work.path() / "big.bin";
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    // Written again for each signal, so the second round does not depend on what the first one
    // left.
    testkit::write_file_text(destination, "old content");

    testkit::BackgroundCli run(testkit::Executable::JovZibCli,
                               cp_args({"zib://bkt/big.bin", destination.string()}), options());
    // An existing partial file is not enough; it must hold bytes, which shows that the body has
    // begun to arrive.
    ASSERT_TRUE(testkit::wait_until([&] {
      for (const auto& name : partials()) {
        std::error_code ec;
        // The file may vanish between the listing and this call, hence the overload that does not
        // throw. On failure it returns the largest possible value, which is also above zero, so
        // the error code has to be checked too.
        if (fs::file_size(work.path() / name, ec) > 0 && !ec) return true;
      }
      return false;
    })) << "no download began";
    ASSERT_TRUE(run.send_signal(signal_number));
    const testkit::CliRun ended = run.wait();

    // 130 is 128 plus 2, the number of SIGINT. SIGTERM is 15 and would give 143 by the same shell
    // convention, but the tool is expected to report 130 for both.
    EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
    // The whole of standard error is compared, so one extra line fails the test. The message is
    // plain text even though the run asks for JSON output.
    EXPECT_EQ(ended.stderr_data, "Interrupted: jov-zib cp zib://bkt/big.bin " + destination.string() +
                                     " stopped; its temporary files were removed; add --checkpoint to a rerun so "
                                     "that a large transfer can resume after an interruption\n");
    EXPECT_EQ(testkit::read_file_text(destination), "old content");
    EXPECT_TRUE(partials().empty());
  }
}

TEST_F(ObjectTransfers, CtrlCDuringARecursiveDownloadEndsWithOneLine) {
  const std::string stalled(4 << 20, 's');
  fake.put_object("bkt", "t/0-stalled.bin", stalled);
  // With a concurrency of 2 and one object stalled, these forty small files give the run other
  // work in progress or waiting when the signal comes; still, just one line may be printed.
  for (int i = 1; i <= 40; ++i) fake.put_object("bkt", "t/f" + std::to_string(i), "small " + std::to_string(i));
  fake.on("GET", "/bkt/t/0-stalled\\.bin", [&stalled](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply{200, {{"etag", "\"any\""}}, stalled};
    reply.body_stall = 10s;
    return reply;
  });
  const fs::path destination = work.path() / "tree";
  testkit::BackgroundCli run(
      testkit::Executable::JovZibCli,
      cp_args({"zib://bkt/t/", destination.string(), "--recursive", "--batch-concurrency", "2"}), options());
  ASSERT_TRUE(testkit::wait_until([&] {
    for (const auto& name : partials()) {
      std::error_code ec;
      // The partial file lies beside its destination, here inside the tree folder, so the name is
      // joined to that folder and not to the work folder.
      if (fs::file_size(destination / name, ec) > 0 && !ec) return true;
    }
    return false;
  })) << "no download began";
  ASSERT_TRUE(run.send_signal(SIGINT));
  const testkit::CliRun ended = run.wait();

  EXPECT_EQ(ended.exit_code, 130) << ended.stdout_data;
  EXPECT_EQ(ended.stderr_data, "Interrupted: jov-zib cp zib://bkt/t/ " + destination.string() +
                                   " stopped; its temporary files were removed; the same command run again copies "
                                   "every file again: add --no-clobber to skip the files already copied, or use sync "
                                   "to copy only what differs\n");
  EXPECT_TRUE(partials().empty());
  // The stalled object never completed, so nothing may appear under its final name.
  EXPECT_FALSE(fs::exists(destination / "0-stalled.bin"));
}

// cat writes straight to standard output: nothing to remove, nothing to
// resume, so the line only says what was stopped. Both sets.
TEST_F(ObjectTransfers, CtrlCDuringACatEndsWithOneLine) {
  struct Case {
    testkit::Executable set;
    std::string key;
    std::string line;
  };
  const std::vector<Case> cases = {
      {testkit::Executable::JovZibCli, "jov.bin", "Interrupted: jov-zib cat zib://bkt/jov.bin stopped\n"},
      {testkit::Executable::ZibCli, "compat.bin", "Interrupted: zib cat zib://bkt/compat.bin stopped\n"},
  };
  // Each read sends half its body, then nothing for a while.
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> begun;
  // cat leaves no partial file to poll for, so the start of a read is noticed at the service: each
  // route sets a flag of its own, looked up by key.
  for (const Case& c : cases) {
    const std::string content(1 << 20, 'c');
    fake.put_object("bkt", c.key, content);
    auto flag = std::make_shared<std::atomic<bool>>(false);
    begun[c.key] = flag;
    // For "jov.bin" the part before the dot is "jov", giving /bkt/jov\.bin; the dot is escaped
    // because the route is a pattern.
    const std::string route = "/bkt/" + c.key.substr(0, c.key.find('.')) + "\\.bin";
    // The flag and the content are captured by value because both are locals of this loop pass,
    // while the handler runs later.
    fake.on("GET", route, [flag, content](const testkit::ObjectRequest&) {
      flag->store(true);
      testkit::ObjectReply reply{200, {{"etag", "\"any\""}}, content};
      reply.body_stall = 10s;
      return reply;
    });
  }
  const testkit::CliRunOptions run_options = options();
  // These settings must be stored before the cat runs below. The same run options, and so the same
  // home folder, serve both steps.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"endpoint", fake.endpoint()}, {"region", fake.region()},
           {"access_key_id", "AKIT"}, {"secret_access_key", "secret-it"}}) {
    ASSERT_EQ(testkit::run_cli(testkit::Executable::ZibCli, {"config", "set", name, value}, run_options).exit_code, 0)
        << name;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testkit::BackgroundCli run(c.set, {"cat", "zib://bkt/" + c.key}, run_options);
    ASSERT_TRUE(testkit::wait_until([&] { return begun.at(c.key)->load(); })) << "no read began";
    ASSERT_TRUE(run.send_signal(SIGINT));
    const testkit::CliRun ended = run.wait();

    EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
    EXPECT_EQ(ended.stderr_data, c.line);
  }
}

// Keys "t/a" and "t/a/b": the folder a/ is already there, so the download
// of "a" cannot be renamed into place; its partial file must not stay.
TEST_F(ObjectTransfers, AFailedRenameLeavesNoPartialFile) {
  fake.put_object("bkt", "t/a", "file a");
  fake.put_object("bkt", "t/a/b", "file b");
  fs::create_directories(work.path() / "dest/a");
  // A file inside makes the folder non-empty, so it can't give way to the download of "a" by a
  // plain directory removal.
  testkit::write_file_text(work.path() / "dest/a/x", "local");
  const auto run = cp({"zib://bkt/t/", (work.path() / "dest").string(), "--recursive"});
  EXPECT_NE(run.exit_code, 0) << run.stdout_data;
  // One failed item must not hold back the other: "a/b" still arrives although the run as a whole
  // reports failure.
  EXPECT_EQ(testkit::read_file_text(work.path() / "dest/a/b"), "file b");
  EXPECT_TRUE(partials().empty());
}

// An upload from standard input has no checkpoint: Ctrl-C aborts it.
TEST_F(ObjectTransfers, CtrlCDuringAMultipartPutAbortsTheUpload) {
  auto gate = std::make_shared<testkit::RequestGate>();
  fake.observe_requests([gate](const testkit::ObjectRequest& request) {
    for (const auto& [name, value] : request.query) {
      // A part upload is a PUT with a partNumber in its query, so the request that creates the
      // upload does not trip the gate.
      if (request.received.method == "PUT" && name == "partNumber") gate->arrive();
    }
  });
  testkit::CliRunOptions run_options = options();
  // 3 MiB is above the 1MB threshold given below, so the put is sent in parts.
  run_options.stdin_data = std::string(3 << 20, 'p');
  testkit::BackgroundCli run(testkit::Executable::JovZibCli,
                             {"--output", "json", "put", "zib://bkt/streamed.bin", "--multipart-threshold", "1MB"},
                             run_options);
  ASSERT_TRUE(testkit::wait_until([&] { return gate->arrived(); })) << "no part was sent";
  ASSERT_TRUE(run.send_signal(SIGINT));
  const testkit::CliRun ended = run.wait();
  // Opened only once the child has ended, so the gate is closed for the whole time between the
  // first part and the exit.
  gate->open();

  EXPECT_EQ(ended.exit_code, 130) << ended.stdout_data;
  EXPECT_EQ(ended.stderr_data, "Interrupted: jov-zib put zib://bkt/streamed.bin stopped; its temporary files were removed\n");
  // An abort is a DELETE carrying the uploadId. Exactly one is expected: none would leave the
  // parts stored at the service, and two would mean the cleanup ran twice.
  std::size_t aborts = 0;
  for (const auto& request : fake.requests()) {
    for (const auto& [name, value] : request.query) {
      if (request.received.method == "DELETE" && name == "uploadId") ++aborts;
    }
  }
  EXPECT_EQ(aborts, 1u);
  EXPECT_FALSE(fake.object("bkt", "streamed.bin"));
}

// A checkpoint records the upload, so Ctrl-C keeps it for the rerun.
TEST_F(ObjectTransfers, CtrlCDuringACheckpointedUploadKeepsItsUploadAndCheckpoint) {
  const fs::path source = work.path() / "upload.bin";
  testkit::write_file_text(source, std::string(3 << 20, 'u'));
  auto gate = std::make_shared<testkit::RequestGate>();
  fake.observe_requests([gate](const testkit::ObjectRequest& request) {
    for (const auto& [name, value] : request.query) {
      if (request.received.method == "PUT" && name == "partNumber") gate->arrive();
    }
  });
  testkit::BackgroundCli run(testkit::Executable::JovZibCli,
                             cp_args({source.string(), "zib://bkt/up.bin", "--checkpoint", "--checkpoint-threshold",
                                      "1MB"}),
                             options());
  ASSERT_TRUE(testkit::wait_until([&] { return gate->arrived(); })) << "no part was sent";
  ASSERT_TRUE(run.send_signal(SIGINT));
  const testkit::CliRun ended = run.wait();
  gate->open();

  EXPECT_EQ(ended.exit_code, 130) << ended.stdout_data;
  EXPECT_EQ(ended.stderr_data, "Interrupted: jov-zib cp " + source.string() +
                                   " zib://bkt/up.bin stopped; what finished is kept; run the same command again to "
                                   "resume\n");
  // An abort would be a DELETE, and after it the upload named in the checkpoint could no longer be
  // continued.
  for (const auto& request : fake.requests()) EXPECT_NE(request.received.method, "DELETE");
  // The source file is in the work folder, so the search of home finds only what the tool itself
  // wrote there.
  std::size_t checkpoints = 0;
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    if (entry.path().extension() == ".json") ++checkpoints;
  }
  EXPECT_EQ(checkpoints, 1u);
}

TEST_F(ObjectTransfers, ADownloadRemovesTheLeftoversOfKilledRunsAndKeepsThePermissionBits) {
  fake.put_object("bkt", "a.txt", "fresh");
  const fs::path destination = work.path() / "a.txt";
  testkit::write_file_text(destination, "stale");
  fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_write);
  // The name is the destination's name, the marker, a process id and a suffix. The two files
  // planted here differ only in the process id, so that alone must decide which one is removed.
  const std::string leftover = "a.txt.zib-partial-" + std::to_string(testkit::ended_process_id()) + "-0123456789abcdef";
  testkit::write_file_text(work.path() / leftover, "a killed run's bytes");
  // The test's own process is certainly alive while the child runs, so this file must count as
  // belonging to a download in progress.
  const std::string running = "a.txt.zib-partial-" + std::to_string(::getpid()) + "-0123456789abcdef";
  testkit::write_file_text(work.path() / running, "a running download's bytes");

  const auto run = cp({"zib://bkt/a.txt", destination.string()});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_EQ(testkit::read_file_text(destination), "fresh");
  // Owner read 0400 plus owner write 0200 is 0600. The finished download replaces the old file, so
  // its mode has to be carried over on purpose.
  EXPECT_EQ(testkit::mode_of(destination), 0600u);
  // Comparing the full list checks three things at once: the ended process's file is gone, the
  // live one's stays, and this download left none of its own.
  EXPECT_EQ(partials(), std::vector<std::string>{running});
}

}  // namespace
}  // namespace zib::jovzib::handler::interrupted_transfer_e2e
