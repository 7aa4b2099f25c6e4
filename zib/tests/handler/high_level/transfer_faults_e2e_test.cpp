// jov-zib-cli and zib-cli as child processes against the shared fake
// object service when a transfer does not go as planned: Ctrl-C in the
// middle of a batch, a disk that fills up or cannot be written, a ranged
// download that fails part-way. What the user is told, and what the bars
// show.
//
// A full or read-only disk is a small tmpfs mounted for the child alone,
// in a mount namespace of its own (unshare); where that cannot be made,
// those tests are skipped.

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/fake_service/request_gate.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler::transfer_faults_e2e {
namespace {

namespace fs = std::filesystem;

struct TransferFaults : ::testing::Test {
  TransferFaults() {
    fake.add_access_key("AKTF", "secret-tf");
    fake.create_bucket("bkt");
    transfers = testkit::add_transfer_routes(fake);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> env() const {
    return {{"ZIB_CONFIG_PATH", std::nullopt},       {"ZIB_CREDENTIALS_PATH", std::nullopt},
            {"ZIB_PROFILE", std::nullopt},           {"ZIB_AUTH_MODE", std::nullopt},
            {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"},
            {"ZIB_ENDPOINT", fake.endpoint()},       {"ZIB_REGION", fake.region()},
            {"ZIB_ACCESS_KEY", "AKTF"},              {"ZIB_SECRET_KEY", "secret-tf"},
            {"ZIB_MAX_RETRY_COUNT", "0"}};
  }

  testkit::CliRunOptions options() const {
    testkit::CliRunOptions run;
    run.home = home.path();
    run.env = env();
    return run;
  }

  testkit::CliRun jov_zib(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(testkit::Executable::JovZibCli, std::move(args), options());
  }

  // jov-zib-cli with `mount_dir` a tmpfs of its own, mounted with
  // `mount_options` ("size=256k"; ",ro" is applied after `prepare`, a shell
  // command run in the fresh mount). Nullopt when no namespace can be made.
  std::optional<platform::ProcessResult> jov_zib_on_own_mount(const fs::path& mount_dir,
                                                               const std::string& mount_options, bool read_only,
                                                               const std::string& prepare,
                                                               std::vector<std::string> args) const {
    std::string script = "mount -t tmpfs -o " + mount_options + " none \"$0\" || exit 97; " + prepare + "; " +
                         (read_only ? "mount -o remount,ro \"$0\" || exit 97; " : "") + "exec \"$@\"";
    platform::ProcessLaunch spec;
    spec.argv = {"unshare", "-rm", "sh", "-c", script, mount_dir.string(),
                 testkit::executable_path(testkit::Executable::JovZibCli).string(), "--output", "json"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.env_changes = env();
    spec.env_changes.emplace_back("HOME", home.path().string());
    spec.timeout = std::chrono::milliseconds(120'000);
    auto finished = platform::run_process(spec);
    if (!finished || finished->exit_code == 97) return std::nullopt;
    return std::move(finished).value();
  }

  static std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
  }

  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

// The last bar line a plain-line log (standard error on a pipe) got.
std::string last_bar_line(const std::string& log, const std::string& prefix) {
  std::string last;
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find('\n', start);
    const std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.starts_with(prefix)) last = line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return last;
}

// The object sets keep no record of a batch's finished files: the line
// says that a rerun copies them again and names the options that skip
// them, and the bar stays at the files that were done. A rerun with
// --no-clobber does skip them.
TEST_F(TransferFaults, CtrlCInARecursiveUploadSaysWhatARerunDoesAndTheBarStaysAtTheFilesDone) {
  struct Case {
    bool checkpoint;
    std::string advice;
  };
  const std::vector<Case> cases = {
      {false,
       "its temporary files were removed; the same command run again copies every file again: add --no-clobber to "
       "skip the files already copied, or use sync to copy only what differs"},
      {true,
       "the same command run again copies every file again (add --no-clobber to skip the files already copied, or "
       "use sync to copy only what differs); a large file's finished parts are kept and reused"},
  };
  const fs::path source = work.path() / "up";
  fs::create_directories(source);
  for (int i = 1; i <= 6; ++i) testkit::write_file_text(source / ("f" + std::to_string(i) + ".txt"), "file " + std::to_string(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checkpoint ? "--checkpoint" : "no checkpoint");
    const std::string prefix = c.checkpoint ? "ck/" : "plain/";
    // Two uploads pass; the third is held until the run was stopped.
    auto gate = std::make_shared<testkit::RequestGate>();
    auto puts = std::make_shared<std::atomic<int>>(0);
    auto done_keys = std::make_shared<std::set<std::string>>();
    auto keys_mutex = std::make_shared<std::mutex>();
    fake.observe_requests([=](const testkit::ObjectRequest& request) {
      if (request.received.method != "PUT") return;
      if (puts->fetch_add(1) >= 2) {
        gate->arrive();
        return;
      }
      const std::lock_guard lock(*keys_mutex);
      done_keys->insert(request.key);
    });
    std::vector<std::string> args = {"--output", "json", "cp", source.string(), "zib://bkt/" + prefix, "--recursive",
                                     "--batch-concurrency", "1", "--progress"};
    if (c.checkpoint) args.push_back("--checkpoint");
    testkit::BackgroundCli run(testkit::Executable::JovZibCli, args, options());
    ASSERT_TRUE(testkit::wait_until([&] { return gate->arrived(); })) << "the third upload never began";
    ASSERT_TRUE(run.send_signal(SIGINT));
    const testkit::CliRun ended = run.wait();
    gate->open();
    fake.observe_requests({});

    EXPECT_EQ(ended.exit_code, 130) << ended.stderr_data;
    EXPECT_NE(ended.stderr_data.find("Interrupted: jov-zib cp " + source.string() + " zib://bkt/" + prefix +
                                     " stopped; " + c.advice + "\n"),
              std::string::npos)
        << ended.stderr_data;
    const std::string bar = last_bar_line(ended.stderr_data, "jov-zib cp [");
    EXPECT_NE(bar.find("] 2/6 files"), std::string::npos) << ended.stderr_data;

    // The advice holds: with --no-clobber the files already there are not
    // sent again.
    fake.clear_log();
    std::vector<std::string> rerun = {"cp", source.string(), "zib://bkt/" + prefix, "--recursive", "--no-clobber"};
    if (c.checkpoint) rerun.push_back("--checkpoint");
    const testkit::CliRun again = jov_zib(rerun);
    EXPECT_EQ(again.exit_code, 0) << again.stdout_data << again.stderr_data;
    std::size_t sent = 0;
    for (const auto& request : fake.requests()) {
      if (request.received.method != "PUT") continue;
      ++sent;
      EXPECT_EQ(done_keys->count(request.key), 0u) << request.key;
    }
    EXPECT_GE(sent, 3u);
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(fake.object("bkt", prefix + "f" + std::to_string(i) + ".txt"), "file " + std::to_string(i));
    }
  }
}

// The compatibility set's bars carry its own command names.
TEST_F(TransferFaults, TheCompatibilitySetsBarsCarryItsOwnName) {
  testkit::CliRunOptions run_options = options();
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"endpoint", fake.endpoint()}, {"region", fake.region()},
           {"access_key_id", "AKTF"}, {"secret_access_key", "secret-tf"}}) {
    ASSERT_EQ(testkit::run_cli(testkit::Executable::ZibCli, {"config", "set", name, value}, run_options).exit_code, 0)
        << name;
  }
  testkit::write_file_text(work.path() / "one.txt", "one");
  fs::create_directories(work.path() / "tree");
  testkit::write_file_text(work.path() / "tree" / "a.txt", "a");
  struct BarCase {
    std::vector<std::string> args;
    std::string bar;
  };
  const std::vector<BarCase> cases = {
      {{"cp", (work.path() / "one.txt").string(), "zib://bkt/one.txt", "--progress"}, "zib cp ["},
      {{"cp", (work.path() / "tree").string(), "zib://bkt/tree/", "--recursive", "--progress"}, "zib cp ["},
      {{"mv", "zib://bkt/tree/", "zib://bkt/moved/", "--recursive", "--progress", "--force", "--confirm",
        "zib://bkt/tree/"},
       "zib mv delete-source ["},
      {{"rm", "zib://bkt/moved/", "--recursive", "--progress", "--force", "--confirm", "zib://bkt/moved/"},
       "zib rm ["},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const testkit::CliRun run = testkit::run_cli(testkit::Executable::ZibCli, c.args, run_options);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
    EXPECT_NE(run.stderr_data.find(c.bar), std::string::npos) << run.stderr_data;
    EXPECT_EQ(run.stderr_data.find("jov-zib"), std::string::npos) << run.stderr_data;
  }
}

// A download that the disk cannot hold names the system's reason and the
// file, as an I/O error, and leaves nothing behind.
TEST_F(TransferFaults, ADownloadToAFullDiskSaysNoSpaceLeftAndNamesTheFile) {
  fake.put_object("bkt", "big.bin", std::string(1 << 20, 'b'));
  const fs::path mount = work.path() / "small";
  fs::create_directories(mount);
  const auto run = jov_zib_on_own_mount(mount, "size=256k", false, "true",
                                        {"cp", "zib://bkt/big.bin", (mount / "big.bin").string()});
  if (!run) GTEST_SKIP() << "no mount namespace can be made here (unshare -rm)";
  EXPECT_EQ(run->exit_code, 1) << run->stdout_data << run->stderr_data;
  const std::string shown = run->stdout_data + run->stderr_data;
  EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
  EXPECT_NE(shown.find((mount / "big.bin").string() + ".zib-partial-"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("local write failed"), std::string::npos) << shown;
}

// Every item of a recursive download fails for one local reason (the
// destination cannot be written): one warning tells it in full, one line
// counts the rest.
TEST_F(TransferFaults, ARecursiveDownloadToAReadOnlyFolderWarnsOnce) {
  for (int i = 1; i <= 20; ++i) fake.put_object("bkt", "t/f" + std::to_string(i), "object " + std::to_string(i));
  fake.put_object("bkt", "t/sub/deeper", "deeper");
  const fs::path mount = work.path() / "readonly";
  fs::create_directories(mount);
  const auto run = jov_zib_on_own_mount(mount, "size=1m", true, "mkdir \"$0/dest\"",
                                        {"cp", "zib://bkt/t/", (mount / "dest").string(), "--recursive"});
  if (!run) GTEST_SKIP() << "no mount namespace can be made here (unshare -rm)";
  EXPECT_NE(run->exit_code, 0) << run->stdout_data << run->stderr_data;
  EXPECT_EQ(count_of(run->stderr_data, "warn: copy failed"), 1u) << run->stderr_data;
  EXPECT_NE(run->stderr_data.find("Read-only file system"), std::string::npos) << run->stderr_data;
  EXPECT_NE(run->stderr_data.find("warn: 20 more item(s) failed for the same reason: Read-only file system\n"),
            std::string::npos)
      << run->stderr_data;
}

// A failed ranged download keeps its data file only when a finished range
// makes it worth resuming, and then says where it is.
TEST_F(TransferFaults, AFailedRangedDownloadSaysWhereItsFinishedRangesAreKept) {
  constexpr std::uint64_t MiB = 1 << 20;
  fake.put_object("bkt", "big.bin", std::string(41 * MiB, 'r'));  // three ranges of 20 MiB at most
  struct Case {
    std::uint64_t failing_offset;
    bool kept;
  };
  for (const Case c : {Case{40 * MiB, true}, Case{0, false}}) {
    SCOPED_TRACE(c.failing_offset);
    const fs::path folder = work.path() / (c.kept ? "kept" : "gone");
    fs::create_directories(folder);
    transfers->fail_ranges_at({c.failing_offset});
    const auto run = jov_zib({"cp", "zib://bkt/big.bin", (folder / "big.bin").string(), "--checkpoint",
                              "--checkpoint-threshold", "1MB", "--multipart-concurrency", "1"});
    EXPECT_NE(run.exit_code, 0);
    std::vector<fs::path> data_files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".data") data_files.push_back(entry.path());
    }
    if (c.kept) {
      ASSERT_EQ(data_files.size(), 1u);
      EXPECT_NE(run.stderr_data.find("note: " + std::to_string(40 * MiB) + " bytes of 'zib://bkt/big.bin' already "
                                     "downloaded are kept in " + data_files[0].string() +
                                     " for the same command to resume"),
                std::string::npos)
          << run.stderr_data;
    } else {
      EXPECT_TRUE(data_files.empty());
      EXPECT_EQ(run.stderr_data.find("note: "), std::string::npos) << run.stderr_data;
    }
  }
}

// Saying no, or nothing (end of input), at the confirmation prompt of a
// destructive command cancels it: the envelope says so and suggests
// answering yes, not checking the arguments; the message starts on a line
// of its own after a Ctrl-D.
TEST_F(TransferFaults, CancellingAtTheConfirmationPromptSaysTheUserCancelled) {
  fake.put_object("bkt", "keep.txt", "kept");
  struct Case {
    std::string typed;
    std::string received;
  };
  for (const Case& c : {Case{"no\n", "no"}, Case{"", ""}}) {
    SCOPED_TRACE(c.received);
    testkit::TerminalRunOptions options;
    options.env = env();
    options.env.emplace_back("HOME", home.path().string());
    options.keyboard = c.typed;
    const auto run = testkit::run_on_terminal(testkit::executable_path(testkit::Executable::JovZibCli),
                                              {"-o", "json", "rm", "zib://bkt/keep.txt"}, options);
    const std::string& screen = run.terminal;
    EXPECT_EQ(run.exit_code, 6) << screen;
    EXPECT_NE(screen.find("Type 'yes' to proceed: "), std::string::npos) << screen;
    EXPECT_NE(screen.find("operation cancelled by user (received '" + c.received + "')"), std::string::npos) << screen;
    EXPECT_NE(screen.find("the command was cancelled at its confirmation prompt"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("validate command arguments"), std::string::npos) << screen;
    EXPECT_EQ(fake.object("bkt", "keep.txt"), "kept");
    if (!c.typed.empty()) continue;  // a typed answer's line end is echoed
    // Whatever follows the prompt is on a line of its own.
    const std::size_t prompt_end = screen.find("Type 'yes' to proceed: ") + std::string("Type 'yes' to proceed: ").size();
    const std::string after = screen.substr(prompt_end, screen.find('{', prompt_end) - prompt_end);
    EXPECT_NE(after.find('\n'), std::string::npos) << screen;
  }
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer_faults_e2e
