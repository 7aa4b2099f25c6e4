// `jov-kelmor-cli cp` end to end: the built executable as a child process
// against the shared fake drive service, through every route (upload,
// download, copy between drive locations, folder trees), with the
// overwrite strategies, the batch report and manifest files, the integrity
// checks of a download and every output format.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_lines.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testkit::CliRun;

// A file that cannot be opened reads as an empty string, so comparing the result with "" does not
// prove that the file exists. Tests that expect an empty file check for its existence separately.
std::string cp_read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void cp_write(const fs::path& path, const std::string& content) {
  // A bare name has no parent, and creating an empty path would be an error, hence the check.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // The stream is a temporary: it is flushed and closed at the end of this statement. Callers rely
  // on that when they start the child or set the modification time right afterwards, since a later
  // flush would change the time again.
  std::ofstream(path, std::ios::binary) << content;
}

// Sets a file's modification time, in milliseconds since the epoch.
void cp_set_mtime_ms(const fs::path& path, std::int64_t ms) {
  // Both the access and the modification time are set to the same moment.
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ms / 1000);
  // The remainder of the division becomes nanoseconds: 1'699'999'999'999 ms gives 1'699'999'999
  // seconds and 999'000'000 ns. This split needs a value that is not negative, as a negative
  // remainder would be an invalid nanosecond field.
  times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
  // An ASSERT needs a function returning void and leaves only this helper, so on failure the
  // calling test is marked failed but goes on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The common base of the overwrite tests. They place the other side a few milliseconds or seconds
// before or after it, so the comparison does not depend on when the test runs.
constexpr std::int64_t kCpTime = 1'700'000'000'000;

// Splits on line feeds only. A final line feed adds no empty line, a last line without one still
// counts, and empty text gives no lines: "a\nb\n" and "a\nb" both give two. A carriage return
// stays in its line.
std::vector<std::string> cp_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Gives each test its own fake service and two temporary folders, then runs the executable against
// them. A test normally goes from run() to data_of() for the reported result, and then looks at
// service.model(), the recorded requests or the local files to see what really happened.
class CpCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key pair must match the one environment() hands to the child, or the service and the
    // client would not agree on the credentials.
    service.add_access_key("AKTEST", "secret-key");
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
    service.model().add_space("i1", "s2", "archive");
    service.model().add_instance("i2", "other");
    // The second instance has a space named docs as well, so that name alone does not identify a
    // space; it has to be looked up within its instance.
    service.model().add_space("i2", "t1", "docs");
    fs::create_directories(home.path());
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> environment() const {
    // Endpoint and region are read from the running fake each time. The retry count of 1 is part
    // of what the tests assert: the number of part requests expected after injected resets follows
    // from it.
    return {{"KELMOR_ACCESS_KEY", "AKTEST"}, {"KELMOR_SECRET_KEY", "secret-key"},
                   {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
                   {"KELMOR_AUTH_MODE", "aksk"}, {"KELMOR_SECURITY_TOKEN", std::nullopt},
                   {"KELMOR_ACCESS_TOKEN", std::nullopt}, {"KELMOR_MAX_RETRY_COUNT", "1"},
                   {"ZIB_CONFIG_PATH", config_path},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt}};
  }

  // Arguments are taken by value because the subcommand goes in front and the output format at the
  // end. JSON is the default since data_of() can parse nothing else.
  CliRun run(std::vector<std::string> args, std::string format = "json") {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = environment();
    args.insert(args.begin(), "cp");
    args.push_back("-o");
    args.push_back(std::move(format));
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }

  // Runs `cp` with standard input and standard error on a pseudo-terminal
  // of 80 columns and standard output on a pipe; stderr_data is what the
  // terminal showed.
  CliRun run_on_terminal(const std::vector<std::string>& args) {
    testkit::TerminalRunOptions options;
    options.env = environment();
    options.env.emplace_back("HOME", home.path().string());
    // Standard output stays off the terminal so that the JSON envelope arrives whole, not mixed
    // with progress bars.
    options.stdout_on_terminal = false;
    options.columns = 80;
    options.keyboard = "";
    std::vector<std::string> full = {"cp"};
    full.insert(full.end(), args.begin(), args.end());
    full.insert(full.end(), {"-o", "json"});
    const auto run =
        testkit::run_on_terminal(testkit::executable_path(testkit::Executable::JovKelmorCli), full, options);
    // Repacked as a CliRun so that data_of() and the other checks work the same for terminal and
    // plain runs.
    CliRun result;
    result.exit_code = run.exit_code;
    result.stdout_data = run.stdout_data;
    result.stderr_data = run.terminal;
    return result;
  }

  // The data of a success envelope; fails the test on anything else.
  json data_of(const CliRun& result, int exit_code = 0) {
    EXPECT_EQ(result.exit_code, exit_code) << result.stdout_data << result.stderr_data;
    // Parsing without exceptions turns broken output into a discarded value, which is no object.
    // The test then fails with both streams printed instead of ending in a parse exception.
    json envelope = json::parse(result.stdout_data, nullptr, false);
    EXPECT_TRUE(envelope.is_object()) << result.stdout_data << result.stderr_data;
    // Callers index the returned null value; on a non-const json that gives further nulls, so
    // their comparisons fail one by one without a crash.
    if (!envelope.is_object()) return json();
    EXPECT_EQ(envelope["command"], "jov-kelmor cp");
    return envelope["data"];
  }

  // Requests of one method whose path ends with `suffix`.
  std::size_t count_requests(const std::string& method, const std::string& suffix = "") {
    std::size_t count = 0;
    for (const auto& request : service.requests()) {
      if (request.method == method && request.path.ends_with(suffix)) ++count;
    }
    return count;
  }

  // An empty name gives the work folder with a trailing separator, which the write failure test
  // uses to look for the folder in a message.
  fs::path local(const std::string& name) const { return work.path() / name; }

  testkit::FakeDriveService service;
  std::optional<std::string> config_path;  // none: the environment alone
  // Kept apart from the home folder, where generated reports and the configuration go. Several
  // tests compare work.entries() with an exact set to prove that no temporary file was left, and
  // anything else written here would break them.
  testkit::TempDir work;
  testkit::TempDir home;
};

// ---- one file up ----

TEST_F(CpCommand, UploadLandsWhereTheDestinationSays) {
  struct Case {
    std::string destination;
    std::string remote_path;
  };
  // The trailing slash decides, not what exists remotely: "dir" is stored as a file of that name,
  // while "notes/" gets the local name appended. A space with or without the slash counts as its
  // root.
  const std::vector<Case> cases = {
      {"kelmor://i1/s1/notes/", "notes/a.txt"},  // a folder: the file keeps its name
      {"kelmor://i1/s1/", "a.txt"},              // the space root
      {"kelmor://i1/s1", "a.txt"},               // the bare space
      {"kelmor://i1/s1/dir", "dir"},             // a file path, even without a folder there
  };
  cp_write(local("a.txt"), "alpha bytes");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    auto result = run({local("a.txt").string(), c.destination});
    json data = data_of(result);
    auto stored = service.model().file("i1", "s1", c.remote_path);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->content, "alpha bytes");
    EXPECT_EQ(data["operation"], "upload");
    EXPECT_EQ(data["status"], "succeeded");
    EXPECT_EQ(data["source"], local("a.txt").string());
    EXPECT_EQ(data["destination"], "kelmor://i1/s1/" + c.remote_path);
    EXPECT_EQ(data["size"], 11);
    // The tag must be the one the service gave the stored file, which ties the report to this very
    // upload.
    EXPECT_EQ(data["etag"], stored->etag);
    EXPECT_TRUE(data["request_id"].is_string());
  }
}

TEST_F(CpCommand, AnEmptyFileGoesUpAndComesBackEmpty) {
  cp_write(local("empty"), "");
  EXPECT_EQ(data_of(run({local("empty").string(), "kelmor://i1/s1/empty"}))["size"], 0);
  EXPECT_EQ(service.model().file("i1", "s1", "empty")->content, "");
  // The target starts with content, so a download that skipped the write because there were no
  // bytes would leave the old text behind and be noticed.
  cp_write(local("back"), "to be replaced");
  EXPECT_EQ(data_of(run({"kelmor://i1/s1/empty", local("back").string()}))["bytes"], 0);
  EXPECT_TRUE(fs::exists(local("back")));
  // The size is asked of the file system because cp_read() would give the same empty string for a
  // file that is not there.
  EXPECT_EQ(fs::file_size(local("back")), 0u);
}

TEST_F(CpCommand, CheckpointedUploadAtTheThresholdGoesInParts) {
  // The file is exactly as long as the threshold, which shows that the limit is inclusive: 4096
  // bytes against 4096 already take the multipart route, here with a single part.
  cp_write(local("big.bin"), std::string(4096, 'x'));
  json data = data_of(run({"--checkpoint", "--checkpoint-threshold", "4096", "--checkpoint-dir",
                           local("checkpoints").string(), local("big.bin").string(), "kelmor://i1/s1/big.bin"}));
  EXPECT_EQ(data["operation"], "multipart-upload");
  EXPECT_EQ(data["parts"], 1);
  EXPECT_EQ(data["checkpoint"]["enabled"], true);
  EXPECT_EQ(data["checkpoint"]["scope"], "multipart_upload");
  EXPECT_TRUE(data["checkpoint"]["path"].is_string());
  EXPECT_FALSE(fs::exists(data["checkpoint"]["path"].get<std::string>()));  // removed after success
  EXPECT_EQ(service.model().file("i1", "s1", "big.bin")->content, std::string(4096, 'x'));
  // An upload left open would mean that the parts were sent but never completed or aborted.
  EXPECT_EQ(service.model().open_upload_count(), 0u);
}

TEST_F(CpCommand, AConnectionResetOnAPartCostsOneRetryNotTheUpload) {
  cp_write(local("big.bin"), std::string(4096, 'r'));
  // The part goes out on a kept-alive connection, which the HTTP layer
  // itself tries once more on a fresh one when it dies unanswered; the
  // second reset hits that fresh connection, and only the client's own
  // retry carries the part.
  service.inject_reset("PUT", ".*:uploadPart");
  service.inject_reset("PUT", ".*:uploadPart");
  json data = data_of(run({"--checkpoint", "--checkpoint-threshold", "4096", "--checkpoint-dir",
                           local("checkpoints").string(), local("big.bin").string(), "kelmor://i1/s1/big.bin"}));
  EXPECT_EQ(data["operation"], "multipart-upload");
  EXPECT_EQ(service.model().file("i1", "s1", "big.bin")->content, std::string(4096, 'r'));
  // Two requests are reset and the third carries the part. A count of 2 would mean that a reset
  // was never met, and 4 that something was sent again without need.
  EXPECT_EQ(count_requests("PUT", ":uploadPart"), 3u);
  // Aborting would throw away the upload over a failure that a retry can cure.
  EXPECT_EQ(count_requests("DELETE", ":abortMultipart"), 0u);
  EXPECT_EQ(service.model().open_upload_count(), 0u);
}

TEST_F(CpCommand, ABandwidthLimitHoldsForUploadsAndDownloads) {
  // 200 KiB at 100 KiB per second take two seconds each way; only the lower
  // bound is checked, with room for the bucket's rounding.
  const std::string content(200 * 1024, 'b');
  cp_write(local("slow.bin"), content);
  // The measured time includes starting the process, so it can only be longer than the transfer
  // itself. That makes a lower bound meaningful and an upper one unreliable.
  const auto timed = [this](std::vector<std::string> args) {
    const auto started = std::chrono::steady_clock::now();
    data_of(run(std::move(args)));
    return std::chrono::steady_clock::now() - started;
  };
  // The upload comes first because the download below fetches the file it stored.
  EXPECT_GE(timed({"--bandwidth-limit", "100KB", local("slow.bin").string(), "kelmor://i1/s1/slow.bin"}),
            std::chrono::milliseconds(1800));
  EXPECT_EQ(service.model().file("i1", "s1", "slow.bin")->content, content);
  EXPECT_GE(timed({"--bandwidth-limit", "100KB", "kelmor://i1/s1/slow.bin", local("back.bin").string()}),
            std::chrono::milliseconds(1800));
  EXPECT_EQ(cp_read(local("back.bin")), content);
}

TEST_F(CpCommand, ByteProgressAtATerminalShowsHumanUnitsWithinTheWidth) {
  // 200 * 1024 is 204800 bytes. The bar has to show this as 200.00 KiB, and the raw number must
  // not appear in it.
  const std::string content(200 * 1024, 't');
  cp_write(local("shown.bin"), content);
  // The limit keeps each transfer on the screen long enough to be drawn; the
  // terminal here has 80 columns.
  struct Case {
    std::vector<std::string> args;
    std::string label;
  };
  // The order matters: the second case downloads what the first has uploaded.
  const std::vector<Case> cases = {
      {{"--checkpoint", "--checkpoint-threshold", "4096", "--checkpoint-dir", local("checkpoints").string(),
        local("shown.bin").string(), "kelmor://i1/s1/shown.bin"},
       "jov-kelmor cp upload ["},
      {{"kelmor://i1/s1/shown.bin", local("back.bin").string()}, "jov-kelmor cp download ["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"--progress", "--progress-granularity", "byte", "--bandwidth-limit", "100KB"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto result = run_on_terminal(args);
    data_of(result);
    // Without this flag the loop would pass when no bar was drawn, since lines without the label
    // are skipped.
    bool drawn = false;
    for (const auto& line : testkit::terminal_lines(result.stderr_data)) {
      if (line.find(c.label) == std::string::npos) continue;
      drawn = true;
      EXPECT_NE(line.find("/200.00 KiB ("), std::string::npos) << line;
      EXPECT_NE(line.find("/s, ETA "), std::string::npos) << line;
      EXPECT_EQ(line.find("204800"), std::string::npos) << line;
      // The limit is one less than the 80 columns, so the last column stays free and the terminal
      // has no reason to wrap the line.
      EXPECT_LE(line.size(), 79u) << line;  // plain ASCII: one column a byte
    }
    EXPECT_TRUE(drawn) << result.stderr_data;
  }
  EXPECT_EQ(cp_read(local("back.bin")), content);
}

// The error envelope a failed run leaves on standard error.
json error_envelope_of(const CliRun& result) {
  // Warnings may come before the envelope, so parsing starts at the first brace. It runs to the
  // end of the text: other output after the object, or a brace in an earlier message, makes the
  // parse fail and gives null, which the callers' is_object() checks report.
  const std::size_t start = result.stderr_data.find('{');
  if (start == std::string::npos) return json();
  json envelope = json::parse(result.stderr_data.substr(start), nullptr, false);
  return envelope.is_object() && envelope.contains("error") ? envelope["error"] : json();
}

// Only a failure the client would send again is classed as one to retry: a
// POST whose connection broke after it went out is not sent again (it may
// have taken effect), while a GET that keeps breaking is, until its retries
// run out.
TEST_F(CpCommand, OnlyAFailureTheClientWouldRetryIsClassedRetryable) {
  cp_write(local("note.txt"), "note");
  service.model().put_file("i1", "s1", "remote.txt", "remote");
  struct Case {
    std::string name;
    // Faults are injected just before each run, not while the table is built, so that one case's
    // resets cannot meet the requests of another.
    std::function<void()> inject;
    std::vector<std::string> args;
    std::string method;
    std::string path;
    int exit_code;
    std::string category;
    std::string display;
  };
  const std::vector<Case> cases = {
      {"POST reset", [this] { service.inject_reset("POST", ".*/files/note\\.txt$"); },
       {local("note.txt").string(), "kelmor://i1/s1/note.txt"}, "POST", "/files/note.txt", 1, "Unknown",
       "Unknown error: http error: "},
      {"GET reset on every attempt",
       [this] {
         // More resets are queued than the few attempts a single retry allows. Any left over match
         // only remote.txt, which nothing later in this test requests.
         for (int i = 0; i < 8; ++i) service.inject_reset("GET", ".*/files/remote\\.txt$");
       },
       {"kelmor://i1/s1/remote.txt", local("remote.txt").string()}, "GET", "/files/remote.txt", 8, "Retryable",
       "Transfer failed: http error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.inject();
    // The suffix narrows the count to the transfer itself, leaving out other requests made with
    // the same method.
    const std::size_t before = count_requests(c.method, c.path);
    auto result = run(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.stdout_data << result.stderr_data;
    const json error = error_envelope_of(result);
    ASSERT_TRUE(error.is_object()) << result.stderr_data;
    EXPECT_EQ(error["category"], c.category) << error.dump();
    EXPECT_NE(error["message"].get<std::string>().find(c.display), std::string::npos) << error.dump();
    // Only one reset is injected for the POST, so a second send would have got through and the run
    // would have exited with 0. The exact count and the exit code thus confirm each other.
    if (c.method == "POST") { EXPECT_EQ(count_requests(c.method, c.path), before + 1) << "a POST went out again"; }
  }
  // In a folder upload, the item's warning is not a retryable transfer
  // failure either.
  cp_write(local("up/a.txt"), "a");
  // The folder upload uses another path than the first case, so its reset can only hit this item.
  service.inject_reset("POST", ".*/files/up/a\\.txt$");
  auto folder = run({"--recursive", "--no-progress", local("up").string(), "kelmor://i1/s1/up/"});
  EXPECT_EQ(folder.exit_code, 1) << folder.stdout_data << folder.stderr_data;
  EXPECT_NE(folder.stderr_data.find("warn: upload failed"), std::string::npos) << folder.stderr_data;
  EXPECT_EQ(folder.stderr_data.find("Transfer failed"), std::string::npos) << folder.stderr_data;
}

// A download whose local write fails (here past the file size limit the
// child inherits, as a full disk would) names the file and the system's
// reason, is not fetched again and is no network failure to retry: an I/O
// error as the object sets class it.
TEST_F(CpCommand, ALocalWriteFailureOfADownloadIsAnIoErrorNotARetry) {
  // The content is 1 MiB, four times the 256 KiB limit set below, so the write has to fail part of
  // the way through the body.
  const std::string content(1 << 20, 'w');
  service.model().put_file("i1", "s1", "large.bin", content);
  struct Case {
    std::string name;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"whole file", {}},
      {"ranged", {"--checkpoint", "--checkpoint-threshold", "1", "--checkpoint-dir", local("ckpt").string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own destination, so the final check that no file exists cannot be affected
    // by the other case.
    const fs::path destination = local(c.name == "ranged" ? "ranged.bin" : "whole.bin");
    std::vector<std::string> args = c.extra;
    args.push_back("kelmor://i1/s1/large.bin");
    args.push_back(destination.string());
    const std::size_t before = count_requests("GET", "/files/large.bin");
    CliRun result;
    {
      // The limit holds only while the child runs; SIGXFSZ ignored, a write
      // past it fails with EFBIG instead of ending the process.
      rlimit saved{};
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
      // An ignored signal stays ignored across exec, so setting it here reaches the child. The old
      // handler is kept and put back after the run.
      auto* previous = std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = saved;
      // Only the soft limit is lowered. The hard limit stays as it was, which is what lets the
      // process raise the soft one again afterwards.
      small.rlim_cur = 256 * 1024;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      result = run(args);
      ::setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, previous);
    }
    // Exit code 8 is what the GET that kept breaking ends with in the test above; a failed local
    // write must not be mistaken for it.
    EXPECT_NE(result.exit_code, 8) << result.stderr_data;
    EXPECT_EQ(result.exit_code, 1) << result.stderr_data;  // EFBIG has no I/O kind of its own
    const json error = error_envelope_of(result);
    ASSERT_TRUE(error.is_object()) << result.stderr_data;
    EXPECT_NE(error["category"], "Retryable") << error.dump();
    const std::string message = error["message"].get<std::string>();
    EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
    // For the ranged route the message only has to name something inside the work folder, while
    // the whole-file route must name the destination itself.
    EXPECT_NE(message.find(c.name == "ranged" ? local("").string() : destination.string()), std::string::npos)
        << message;
    EXPECT_LE(count_requests("GET", "/files/large.bin"), before + 1) << "fetched again after a local failure";
    // The part that did fit below the limit must not remain under the final name, where it would
    // look like a finished download.
    EXPECT_FALSE(fs::exists(destination));
  }
}

// An upload's bar counts bytes in the default (part) unit too, as the
// object sets' bars do; a folder's also counts the files done.
TEST_F(CpCommand, AnUploadBarAtATerminalShowsBytesAndAFoldersFiles) {
  cp_write(local("one.bin"), std::string(200 * 1024, 'o'));
  // The two files add up to 200 KiB, the size of the single file above, so one search text finds
  // the bar of both cases. The second file lies in a subfolder to show that the total covers the
  // whole tree.
  cp_write(local("tree/a.bin"), std::string(100 * 1024, 'a'));
  cp_write(local("tree/sub/b.bin"), std::string(100 * 1024, 'b'));
  struct Case {
    std::vector<std::string> args;
    std::string files;  // what the folder's bar shows at its end
  };
  const std::vector<Case> cases = {
      {{"--checkpoint", "--checkpoint-threshold", "4096", "--checkpoint-dir", local("checkpoints").string(),
        local("one.bin").string(), "kelmor://i1/s1/one.bin"},
       ""},
      {{"--recursive", "--batch-concurrency", "1", local("tree").string(), "kelmor://i1/s1/tree/"}, "/2 files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.at(0));
    // The limit stretches 200 KiB over about two seconds, which gives the bar time to be drawn. No
    // granularity is passed, so the default unit is the one tested.
    std::vector<std::string> args = {"--progress", "--bandwidth-limit", "100KB"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto result = run_on_terminal(args);
    data_of(result);
    bool drawn = false;
    for (const auto& line : testkit::terminal_lines(result.stderr_data)) {
      // Only lines with the byte total are bars of interest; what follows applies to each of them,
      // and the flag makes sure there was at least one.
      if (line.find("/200.00 KiB (") == std::string::npos) continue;
      drawn = true;
      EXPECT_NE(line.find("/s, ETA "), std::string::npos) << line;
      if (!c.files.empty()) { EXPECT_NE(line.find(c.files), std::string::npos) << line; }
      EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_TRUE(drawn) << result.stderr_data;
  }
  EXPECT_EQ(service.model().file("i1", "s1", "tree/sub/b.bin")->content, std::string(100 * 1024, 'b'));
}

// A one-request download's bar counts bytes in either unit and moves as
// they arrive: the body stops half-way for a while, and the bar shows it.
TEST_F(CpCommand, ASingleDownloadBarMovesAsTheBytesArrive) {
  const std::string content(200 * 1024, 'h');
  service.model().put_file("i1", "s1", "held.bin", content);
  // The override lets the model build the real answer and adds only a pause to it, so status,
  // headers and content are the same as in an ordinary download.
  service.on("GET", "/v1/instances/i1/spaces/s1/files/held.bin", [this](const testkit::RecordedRequest& request) {
    testkit::FakeResponse reply = service.model().handle(request);
    reply.body_stall = std::chrono::seconds(3);
    return reply;
  });
  for (const std::string unit : {"part", "byte"}) {
    SCOPED_TRACE(unit);
    auto result = run_on_terminal(
        {"--progress", "--progress-granularity", unit, "kelmor://i1/s1/held.bin", local("held-" + unit).string()});
    data_of(result);
    bool part_way = false;
    for (const auto& line : testkit::terminal_lines(result.stderr_data)) {
      if (line.find("jov-kelmor cp download [") == std::string::npos) continue;
      // One line between empty and full is enough. How often the bar is redrawn depends on timing,
      // so the test does not count such lines.
      if (testkit::bar_shows_part_of(line, "200.00 KiB")) part_way = true;
    }
    EXPECT_TRUE(part_way) << result.stderr_data;
    // The pause must not damage the result: after it the rest of the body arrives and the file is
    // complete.
    EXPECT_EQ(cp_read(local("held-" + unit)), content);
  }
}

TEST_F(CpCommand, UploadOverwriteStrategies) {
  struct Case {
    std::vector<std::string> options;
    // Negative means that the remote copy is older. With -1 the remote time is 1'699'999'999'999
    // against 1'700'000'000'000 locally, and "newer" uploads; with 0 it does not.
    std::int64_t remote_age_ms;  // the remote update time minus the local modification time
    bool uploads;
  };
  // The first and last rows run against the times on purpose: --no-clobber skips although the
  // remote copy is older, and the default uploads although it is newer.
  const std::vector<Case> cases = {
      {{"--no-clobber"}, -100'000, false},
      {{"--overwrite-strategy", "newer"}, 0, false},  // equal times: the remote copy is current
      {{"--overwrite-strategy", "newer"}, -1, true},  // a millisecond older: replaced
      {{}, 100'000, true},                            // force by default
  };
  cp_write(local("a.txt"), "new");
  cp_set_mtime_ms(local("a.txt"), kCpTime);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "force" : c.options.back() + std::to_string(c.remote_age_ms));
    // Each round starts from the old content, because an earlier case may have replaced it and a
    // wrong upload would otherwise go unseen.
    service.model().put_file("i1", "s1", "a.txt", "old");
    service.model().set_updated_at("i1", "s1", "a.txt", kCpTime + c.remote_age_ms);
    const std::size_t puts_before = count_requests("PUT", "/a.txt") + count_requests("POST", "/a.txt");
    auto args = c.options;
    args.push_back(local("a.txt").string());
    args.push_back("kelmor://i1/s1/a.txt");
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(service.model().file("i1", "s1", "a.txt")->content, c.uploads ? "new" : "old");
    // Comparing requests as well as content catches an upload that was sent although the strategy
    // called for a skip.
    EXPECT_EQ(count_requests("PUT", "/a.txt") + count_requests("POST", "/a.txt") - puts_before, c.uploads ? 1u : 0u);
    EXPECT_EQ(result.stdout_data.empty(), !c.uploads);  // a skip prints nothing
  }
}

// ---- refusals before any transfer ----

TEST_F(CpCommand, RefusalsNameTheirCause) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  cp_write(local("a.txt"), "a");
  fs::create_directories(local("folder"));
  service.model().put_file("i1", "s1", "a.txt", "remote");
  const std::vector<Case> cases = {
      {{local("folder").string(), "kelmor://i1/s1/x"}, 6, "upload source must be a file: " + local("folder").string()},
      {{local("missing.txt").string(), "kelmor://i1/s1/x"}, 6, "upload source must be a file: "},
      {{local("a.txt").string(), local("b.txt").string()}, 6, "kelmor://instance/space"},
      {{"KELMOR://i1/s1/a.txt", local("b.txt").string()}, 6, "kelmor://instance/space"},  // the prefix is exact
      {{"--report-path", local("r.csv").string(), local("a.txt").string(), "kelmor://i1/s1/x"}, 6,
       "jov-kelmor cp: --report-path/--report-failures-only/--manifest-path/--no-manifest/--batch-concurrency/"
       "--list-concurrency are only valid for batch mode"},
      {{"--force", "--no-clobber", local("a.txt").string(), "kelmor://i1/s1/x"}, 6,
       "--force and --no-clobber cannot be used together"},
      {{"--bandwidth-limit", "fast", local("a.txt").string(), "kelmor://i1/s1/x"}, 6,
       "invalid bandwidth limit 'fast': expected <number>[B|KB|MB|GB|TB]"},
      {{"kelmor://i1/s1/folder/", local("out").string()}, 6, "target must be an Kelmor file path"},
      {{"kelmor://i1/s1/a.txt", "kelmor://i1/s1/a.txt"}, 6, "source and destination resolve to the same Kelmor file"},
      {{"kelmor://i1/s1/a.txt", "kelmor://i1/s1/"}, 6, "source and destination resolve to the same Kelmor file"},
      {{"kelmor://i1/s1/a.txt", "kelmor://main/s1/b.txt"}, 6,
       "jov-kelmor remote copy requires source and destination in the same instance"},
      {{"kelmor://i1/s1/none.txt", local("none.txt").string()}, 4, ""},
      {{"kelmor://i1/s1/none.txt", "kelmor://i1/s2/"}, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " -> " + c.args.back());
    // Reads are allowed, since a source may have to be looked up before the refusal. Only requests
    // that could change the drive are counted.
    const std::size_t writes_before = count_requests("PUT") + count_requests("POST");
    auto result = run(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "");
    // An empty expected message is found in every text, so the two rows for absent sources check
    // the exit code and the lack of writes only.
    EXPECT_NE(result.stderr_data.find(c.message), std::string::npos) << result.stderr_data;
    EXPECT_EQ(count_requests("PUT") + count_requests("POST"), writes_before);
  }
  // The refused command named this report, yet the options are rejected before the file is
  // created.
  EXPECT_FALSE(fs::exists(local("r.csv")));
  EXPECT_EQ(service.model().file("i1", "s1", "a.txt")->content, "remote");
}

// ---- one file down ----

TEST_F(CpCommand, DownloadIntoAFileOrAFolder) {
  service.model().put_file("i1", "s1", "docs/report.txt", "report body");
  fs::create_directories(local("into"));
  struct Case {
    std::string destination;
    fs::path lands_at;
    std::vector<std::string> options;
  };
  // An existing folder takes the file even without a trailing slash. With the slash, folders that
  // do not exist yet are created: new/deeper/ ends up holding report.txt. The last row sends the
  // download through the bandwidth limit and expects the same result.
  const std::vector<Case> cases = {
      {local("copy.txt").string(), local("copy.txt"), {}},
      {local("into").string(), local("into/report.txt"), {}},
      {local("new/deeper/").string(), local("new/deeper/report.txt"), {}},
      {local("paced.txt").string(), local("paced.txt"), {"--bandwidth-limit", "1MB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    auto args = c.options;
    args.push_back("kelmor://i1/s1/docs/report.txt");
    args.push_back(c.destination);
    json data = data_of(run(args));
    EXPECT_EQ(cp_read(c.lands_at), "report body");
    EXPECT_EQ(data["operation"], "download");
    EXPECT_EQ(data["source"], "kelmor://i1/s1/docs/report.txt");
    EXPECT_EQ(data["destination"], c.lands_at.string());
    EXPECT_EQ(data["bytes"], 11);
    EXPECT_EQ(data["resume_offset"], 0);
    // The whole object is compared, so an additional key such as a checkpoint path would fail
    // here.
    EXPECT_EQ(data["checkpoint"], (json{{"enabled", false}, {"scope", "range_download"}}));
    EXPECT_FALSE(data.contains("range_parts"));
  }
  // Nothing but the downloaded files is left in the folders.
  EXPECT_EQ(work.entries(), (std::set<std::string>{"copy.txt", "into", "new", "paced.txt"}));
}

TEST_F(CpCommand, CheckpointedDownloadChoosesRangesAtTheThreshold) {
  service.model().put_file("i1", "s1", "blob.bin", std::string(1000, 'b'));
  struct Case {
    std::string threshold;
    std::string operation;
  };
  // The file has 1000 bytes. A threshold of 1001 leaves it a plain download, and 1000 already
  // selects ranges, so the limit is inclusive as it is for uploads.
  for (const Case& c : std::vector<Case>{{"1001", "download"}, {"1000", "range-download"}}) {
    SCOPED_TRACE(c.threshold);
    json data = data_of(run({"--checkpoint", "--checkpoint-threshold", c.threshold, "kelmor://i1/s1/blob.bin",
                             local("blob-" + c.threshold).string()}));
    EXPECT_EQ(data["operation"], c.operation);
    EXPECT_EQ(data["checkpoint"]["enabled"], true);
    EXPECT_EQ(data["bytes"], 1000);
    // The two routes report different fields: ranges give a number of parts and no resume offset,
    // the plain route the reverse.
    if (c.operation == "range-download") {
      EXPECT_EQ(data["range_parts"], 1);
      EXPECT_FALSE(data.contains("resume_offset"));
    } else {
      EXPECT_EQ(data["resume_offset"], 0);
    }
    EXPECT_EQ(cp_read(local("blob-" + c.threshold)), std::string(1000, 'b'));
  }
  EXPECT_EQ(work.entries(), (std::set<std::string>{"blob-1000", "blob-1001"}));  // no range files left
}

TEST_F(CpCommand, FailedDownloadsLeaveTheOldFileIntact) {
  service.model().put_file("i1", "s1", "data.bin", "fresh content from the drive");
  struct Case {
    std::string name;
    std::function<void()> fault;
    std::vector<std::string> options;
  };
  // Each fault is set for ten downloads, so that a retry meets it again and the command has to
  // give up. The last row repeats the altered byte on the ranged route, which assembles the file
  // in its own way.
  const std::vector<Case> cases = {
      {"altered byte", [&] { service.model().corrupt_next_downloads(10); }, {}},
      {"cut body", [&] { service.model().cut_next_downloads(10, 5); }, {}},
      {"altered byte, ranged", [&] { service.model().corrupt_next_downloads(10); },
       {"--checkpoint", "--checkpoint-threshold", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so every round proves for itself that the old content survives
    // the failure.
    cp_write(local("data.bin"), "the old file");
    c.fault();
    auto args = c.options;
    args.push_back("kelmor://i1/s1/data.bin");
    args.push_back(local("data.bin").string());
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 8) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "");
    EXPECT_EQ(cp_read(local("data.bin")), "the old file");
    // Faults that were not used up would spill into the next case and into the clean download at
    // the end, so both counters are cleared.
    service.model().corrupt_next_downloads(0);
    service.model().cut_next_downloads(0, 0);
  }
  // No temporary or range file stays beside it.
  EXPECT_EQ(work.entries(), (std::set<std::string>{"data.bin"}));
  // Once the service answers cleanly the same command replaces the file.
  data_of(run({"kelmor://i1/s1/data.bin", local("data.bin").string()}));
  EXPECT_EQ(cp_read(local("data.bin")), "fresh content from the drive");
}

TEST_F(CpCommand, DownloadOfASourceChangedAfterItWasLookedAtIsAConflict) {
  service.model().put_file("i1", "s1", "a.txt", "first version");
  // The file changes at the moment the GET arrives, after cp has looked at it. The model then
  // judges the request against the second version and refuses it, so the conflict comes from the
  // condition sent with the request, not from a made-up answer.
  service.on("GET", "/v1/instances/i1/spaces/s1/files/a\\.txt", [&](const testkit::RecordedRequest& request) {
    service.model().put_file("i1", "s1", "a.txt", "second version");  // a writer got in between
    return service.model().handle(request);
  });
  auto result = run({"kelmor://i1/s1/a.txt", local("a.txt").string()});
  EXPECT_EQ(result.exit_code, 9) << result.stdout_data << result.stderr_data;
  EXPECT_EQ(count_requests("GET", "/a.txt"), 1u);  // a refused condition is not retried
  EXPECT_TRUE(work.entries().empty());              // and leaves no file behind
}

TEST_F(CpCommand, DownloadOverwriteStrategies) {
  service.model().put_file("i1", "s1", "a.txt", "remote");
  service.model().set_updated_at("i1", "s1", "a.txt", kCpTime);
  struct Case {
    std::vector<std::string> options;
    // The sign is the reverse of the upload test: here -1 means that the local file is a
    // millisecond older than the remote one, and "newer" therefore downloads.
    std::int64_t local_minus_remote_ms;
    bool downloads;
  };
  const std::vector<Case> cases = {
      {{"--no-clobber"}, -100'000, false},
      {{"--overwrite-strategy", "newer"}, 0, false},  // equal times: the local file is current
      {{"--overwrite-strategy", "newer"}, -1, true},
      {{"--force"}, 100'000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.back() + " " + std::to_string(c.local_minus_remote_ms));
    cp_write(local("a.txt"), "local");
    // The time has to be set after the write, which would otherwise stamp the file with the
    // current time and make it the newer side.
    cp_set_mtime_ms(local("a.txt"), kCpTime + c.local_minus_remote_ms);
    const std::size_t gets_before = count_requests("GET");
    auto args = c.options;
    args.push_back("kelmor://i1/s1/a.txt");
    args.push_back(local("a.txt").string());
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(cp_read(local("a.txt")), c.downloads ? "remote" : "local");
    // No suffix is given, so a GET of any path would count. A skip must therefore be decided
    // without one.
    EXPECT_EQ(count_requests("GET") - gets_before, c.downloads ? 1u : 0u);
    EXPECT_EQ(result.stdout_data.empty(), !c.downloads);
  }
}

// ---- one file between drive locations ----

TEST_F(CpCommand, RemoteCopyResolvesItsDestination) {
  service.model().put_file("i1", "s1", "docs/a.txt", "alpha");
  struct Case {
    std::string destination;
    std::string space;
    std::string path;
  };
  // A folder or a bare space takes the source's name, docs/a.txt becoming dir/a.txt and a.txt,
  // without its docs/ prefix. The last row copies within the same space under a new name.
  const std::vector<Case> cases = {
      {"kelmor://i1/s2/dir/", "s2", "dir/a.txt"},
      {"kelmor://i1/s2", "s2", "a.txt"},
      {"kelmor://i1/s1/docs/b.txt", "s1", "docs/b.txt"},
  };
  // Read once before the loop, since copying leaves the source as it is and each request must
  // carry this same tag.
  const std::string source_etag = service.model().file("i1", "s1", "docs/a.txt")->etag;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    json data = data_of(run({"kelmor://i1/s1/docs/a.txt", c.destination}));
    ASSERT_TRUE(service.model().file("i1", c.space, c.path).has_value());
    EXPECT_EQ(service.model().file("i1", c.space, c.path)->content, "alpha");
    EXPECT_EQ(data["operation"], "remote-copy");
    EXPECT_EQ(data["source"], "kelmor://i1/s1/docs/a.txt");
    EXPECT_EQ(data["destination"], "kelmor://i1/" + c.space + "/" + c.path);
    EXPECT_EQ(data["copy_to_file_path"], c.path);
    EXPECT_EQ(data["copy_status"], "Completed");
    EXPECT_TRUE(data["request_id"].is_string());
  }
  // Each copy was conditioned on the entity tag the source had when looked at.
  std::size_t copies = 0;
  for (const auto& request : service.requests()) {
    if (request.method != "POST" || !request.path.ends_with(":copy")) continue;
    ++copies;
    EXPECT_EQ(request.headers.get("x-fep-copy-source-if-match"), source_etag);
  }
  // Without this count the loop above would also pass if no copy request had been recorded.
  EXPECT_EQ(copies, cases.size());
}

TEST_F(CpCommand, RemoteCopyOverwriteStrategies) {
  service.model().put_file("i1", "s1", "a.txt", "source");
  service.model().set_updated_at("i1", "s1", "a.txt", 1'700'000'000'000);
  struct Case {
    std::vector<std::string> options;
    // An absolute time, unlike in the upload and download tests. The value 1 puts the destination
    // a millisecond after the epoch, and --no-clobber skips even so.
    std::int64_t destination_updated_at;
    bool copies;
  };
  const std::vector<Case> cases = {
      {{"--no-clobber"}, 1, false},
      {{"--overwrite-strategy", "newer"}, 1'700'000'000'000, false},  // equal times skip
      {{"--overwrite-strategy", "newer"}, 1'699'999'999'999, true},
      {{}, 1'800'000'000'000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.destination_updated_at));
    // The destination is restored for each case, as a copy in one round would leave "source" there
    // for the next.
    service.model().put_file("i1", "s2", "a.txt", "existing");
    service.model().set_updated_at("i1", "s2", "a.txt", c.destination_updated_at);
    const std::size_t heads_before = count_requests("HEAD");
    const std::size_t copies_before = count_requests("POST", ":copy");
    auto args = c.options;
    args.push_back("kelmor://i1/s1/a.txt");
    args.push_back("kelmor://i1/s2/a.txt");
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(service.model().file("i1", "s2", "a.txt")->content, c.copies ? "source" : "existing");
    EXPECT_EQ(count_requests("POST", ":copy") - copies_before, c.copies ? 1u : 0u);
    // The source is looked at in each case for its tag and time. The destination is looked at only
    // when a strategy depends on it, so a plain copy takes one HEAD and the others two.
    EXPECT_EQ(count_requests("HEAD") - heads_before, c.options.empty() ? 1u : 2u);
    EXPECT_EQ(result.stdout_data.empty(), !c.copies);
  }
}

TEST_F(CpCommand, RemoteCopyOfASourceChangedAfterItWasLookedAtIsAConflict) {
  service.model().put_file("i1", "s1", "a.txt", "first version");
  // The source is replaced when the copy request arrives, after its tag was read. The model sees
  // the outdated tag in the condition and refuses, which must leave the destination uncreated.
  service.on("POST", "/v1/instances/i1/spaces/s1/files/a\\.txt:copy", [&](const testkit::RecordedRequest& request) {
    service.model().put_file("i1", "s1", "a.txt", "second version");  // a writer got in between
    return service.model().handle(request);
  });
  auto result = run({"kelmor://i1/s1/a.txt", "kelmor://i1/s2/a.txt"});
  EXPECT_EQ(result.exit_code, 9) << result.stdout_data << result.stderr_data;
  EXPECT_FALSE(service.model().file("i1", "s2", "a.txt").has_value());
}

TEST_F(CpCommand, ByNameSendsEveryRequestToTheIdentifiers) {
  service.model().put_file("i1", "s1", "a.txt", "alpha");
  // The names map to identifiers step by step: main is i1, and within it docs is s1 and archive is
  // s2. The envelope shows the identifiers, so the names given do not appear in it.
  json data = data_of(run({"--by-name", "kelmor://main/docs/a.txt", "kelmor://main/archive/b.txt"}));
  EXPECT_EQ(data["source"], "kelmor://i1/s1/a.txt");
  EXPECT_EQ(data["destination"], "kelmor://i1/s2/b.txt");
  EXPECT_EQ(service.model().file("i1", "s2", "b.txt")->content, "alpha");
}

// ---- folder trees ----

class CpRecursive : public CpCommand {
 protected:
  void SetUp() override {
    CpCommand::SetUp();
    cp_write(local("tree/a.txt"), "a");
    cp_write(local("tree/sub/b.txt"), "bb");
    cp_write(local("tree/sub/c.log"), "ccc");
  }
  // Lists the folder under the temporary home where reports go when no path is given. Until a run
  // creates that folder the error code overload yields no entries instead of throwing, so the
  // result is simply empty.
  std::vector<fs::path> report_files() const {
    std::vector<fs::path> files;
    const fs::path dir = home.path() / ".zib/reports/jov-kelmor";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) files.push_back(entry.path());
    // Directory order is not specified, so the names are sorted to give a stable result.
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(CpRecursive, UploadWritesTheReportAndTheManifest) {
  // The out folder does not exist yet: the command has to create it for both files.
  json data = data_of(run({"--recursive", "--report-path", local("out/report.csv").string(), "--manifest-path",
                           local("out/manifest.csv").string(), local("tree").string(), "kelmor://i1/s1/up/"}));
  EXPECT_EQ(data["operation"], "recursive-copy");
  EXPECT_EQ(data["status"], "succeeded");
  EXPECT_EQ(data["source"], local("tree").string());
  EXPECT_EQ(data["destination"], "kelmor://i1/s1/up/");
  EXPECT_EQ(data["report_path"], local("out/report.csv").string());
  EXPECT_EQ(data["manifest_path"], local("out/manifest.csv").string());
  EXPECT_EQ(data["summary"], (json{{"failed", 0}, {"skipped", 0}, {"succeeded", 3}, {"total", 3}}));
  EXPECT_EQ(service.model().file("i1", "s1", "up/sub/c.log")->content, "ccc");

  auto report = cp_lines(cp_read(local("out/report.csv")));
  // One header and one row for each of the three files.
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[0], "command,operation,source,destination,status,error");
  // Items may finish in any order, so the rows are compared as a set and not by position.
  std::set<std::string> rows(report.begin() + 1, report.end());
  EXPECT_TRUE(rows.count("jov-kelmor cp,upload," + local("tree/sub/b.txt").string() +
                         ",kelmor://i1/s1/up/sub/b.txt,succeeded,"))
      << cp_read(local("out/report.csv"));

  auto manifest = cp_lines(cp_read(local("out/manifest.csv")));
  ASSERT_EQ(manifest.size(), 4u);
  EXPECT_EQ(manifest[0], "command,operation,source,destination,size,etag,crc64");
  std::set<std::string> planned(manifest.begin() + 1, manifest.end());
  bool found = false;
  for (const auto& row : planned) {
    // Only the start of the row is checked, up to the size of 3 bytes; the tag and checksum
    // columns after it are left open.
    if (row.starts_with("jov-kelmor cp,upload," + local("tree/sub/c.log").string() +
                        ",kelmor://i1/s1/up/sub/c.log,3,")) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << cp_read(local("out/manifest.csv"));
  EXPECT_TRUE(report_files().empty());  // explicit paths: nothing in the reports folder
}

TEST_F(CpRecursive, DefaultsAndStreamingEngine) {
  // Without paths both files go to the reports folder under generated names.
  json planned = data_of(run({"--recursive", local("tree").string(), "kelmor://i1/s1/up/"}));
  ASSERT_TRUE(planned["report_path"].is_string());
  ASSERT_TRUE(planned["manifest_path"].is_string());
  EXPECT_TRUE(fs::exists(planned["report_path"].get<std::string>()));
  EXPECT_TRUE(fs::exists(planned["manifest_path"].get<std::string>()));
  // One report and one manifest. The next run adds only a report, which makes three and also shows
  // that generated names do not overwrite earlier files.
  EXPECT_EQ(report_files().size(), 2u);

  // --no-manifest: a report still, no manifest.
  json streamed = data_of(run({"--recursive", "--no-manifest", local("tree").string(), "kelmor://i1/s1/again/"}));
  EXPECT_TRUE(streamed["manifest_path"].is_null());
  ASSERT_TRUE(streamed["report_path"].is_string());
  EXPECT_EQ(cp_lines(cp_read(streamed["report_path"].get<std::string>())).size(), 4u);
  EXPECT_EQ(report_files().size(), 3u);
  EXPECT_EQ(service.model().file("i1", "s1", "again/sub/b.txt")->content, "bb");
}

TEST_F(CpRecursive, ListEchoAnnouncesThePlanOnStandardError) {
  // The progress bar is turned off so that the discovery message is what remains to be searched
  // for. At a terminal it appears without being asked for.
  auto echoed = run_on_terminal({"--recursive", "--no-progress", local("tree").string(), "kelmor://i1/s1/up/"});
  data_of(echoed);
  EXPECT_NE(echoed.stderr_data.find("3 file(s) discovered"), std::string::npos) << echoed.stderr_data;
  auto silenced = run_on_terminal(
      {"--recursive", "--no-progress", "--no-list-echo", local("tree").string(), "kelmor://i1/s1/again/"});
  data_of(silenced);
  EXPECT_EQ(silenced.stderr_data.find("discovered"), std::string::npos) << silenced.stderr_data;
  // Away from a terminal, an asked-for echo is written as plain lines,
  // never redrawn; without the flag nothing is written.
  auto plain = run({"--recursive", "--list-echo", local("tree").string(), "kelmor://i1/s1/third/"});
  data_of(plain);
  EXPECT_NE(plain.stderr_data.find("3 file(s) discovered"), std::string::npos) << plain.stderr_data;
  // A carriage return would mean that a line was redrawn, which makes no sense in a log or a pipe.
  EXPECT_EQ(plain.stderr_data.find('\r'), std::string::npos) << plain.stderr_data;
  auto unasked = run({"--recursive", local("tree").string(), "kelmor://i1/s1/fourth/"});
  data_of(unasked);
  EXPECT_EQ(unasked.stderr_data, "");
}

TEST_F(CpRecursive, AllSkippedIsASuccessAndFailuresOnlyKeepsTheHeader) {
  // This first run puts the three files in place, so the second one finds each of them present and
  // skips it.
  data_of(run({"--recursive", local("tree").string(), "kelmor://i1/s1/up/"}));
  json data = data_of(run({"--recursive", "--no-clobber", "--report-failures-only", "--report-path",
                           local("failures.csv").string(), local("tree").string(), "kelmor://i1/s1/up/"}));
  EXPECT_EQ(data["status"], "succeeded");
  EXPECT_EQ(data["summary"], (json{{"failed", 0}, {"skipped", 3}, {"succeeded", 0}, {"total", 3}}));
  // Skipped items are not failures, so no row is left. The header is still written, and a reader
  // of the file can tell an empty report from one that was never made.
  EXPECT_EQ(cp_read(local("failures.csv")), "command,operation,source,destination,status,error\n");
}

TEST_F(CpRecursive, OneFailedItemIsAPartialFailure) {
  service.model().put_file("i1", "s1", "tree/a.txt", "a");
  service.model().put_file("i1", "s1", "tree/sub/b.txt", "b");
  // A folder where the download needs a file: that item cannot land.
  cp_write(local("down/sub/b.txt/keep"), "in the way");
  // Both engines must treat the failure alike: with a manifest the plan is made first, and with
  // --no-manifest the items are streamed.
  for (const bool streaming : {false, true}) {
    SCOPED_TRACE(streaming ? "streaming" : "planning");
    std::vector<std::string> args = {"--recursive", "--report-failures-only", "--report-path",
                                     local("failed.csv").string()};
    if (streaming) args.push_back("--no-manifest");
    args.push_back("kelmor://i1/s1/tree/");
    args.push_back(local("down").string());
    // Exit code 1 with an envelope: the batch ran to its end, and the other file was still copied.
    json data = data_of(run(args), 1);
    EXPECT_EQ(data["status"], "partial_failure");
    EXPECT_EQ(data["summary"]["failed"], 1);
    EXPECT_EQ(data["summary"]["succeeded"], 1);
    EXPECT_EQ(cp_read(local("down/a.txt")), "a");
    auto rows = cp_lines(cp_read(local("failed.csv")));
    // The header and the failed item; the file that succeeded is left out by
    // --report-failures-only.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].starts_with("jov-kelmor cp,download,kelmor://i1/s1/tree/sub/b.txt,")) << rows[1];
    EXPECT_NE(rows[1].find(",failed,"), std::string::npos) << rows[1];
    // Removed so that the second round has to download it again; otherwise its content check would
    // pass on the first round's file.
    fs::remove(local("down/a.txt"));
  }
}

TEST_F(CpRecursive, EachFailedItemIsToldOnStandardError) {
  // Two uploads whose POST is reset (the retry loop does not send a POST
  // again). libcurl itself sends a request once more on a fresh connection
  // when a reused one dies before any answer, so each upload is reset on
  // that second connection too.
  for (int attempt = 0; attempt < 2; ++attempt) {
    service.inject_reset("POST", ".*/up/a\\.txt$");
    service.inject_reset("POST", ".*/up/sub/b\\.txt$");
  }
  auto result = run({"--recursive", "--no-progress", local("tree").string(), "kelmor://i1/s1/up/"});
  json data = data_of(result, 1);
  // The third file, c.log, meets no reset. Two failures out of three show that one failed item
  // does not stop the rest.
  EXPECT_EQ(data["summary"]["failed"], 2);
  std::vector<std::string> warnings;
  for (const auto& line : cp_lines(result.stderr_data)) {
    if (line.starts_with("warn: ")) warnings.push_back(line);
  }
  ASSERT_EQ(warnings.size(), 2u) << result.stderr_data;
  // The uploads can fail in either order. Sorting puts tree/a.txt before tree/sub/b.txt, which the
  // two checks by index rely on.
  std::sort(warnings.begin(), warnings.end());
  EXPECT_NE(warnings[0].find("source=" + local("tree/a.txt").string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("source=" + local("tree/sub/b.txt").string()), std::string::npos) << warnings[1];
  for (const auto& warning : warnings) {
    EXPECT_NE(warning.find("upload failed"), std::string::npos) << warning;
    EXPECT_NE(warning.find("Connection reset"), std::string::npos) << warning;
  }
}

TEST_F(CpRecursive, RemoteTreeCopy) {
  service.model().put_file("i1", "s1", "tree/a.txt", "a");
  service.model().put_file("i1", "s1", "tree/sub/b.txt", "b");
  json data = data_of(run({"--recursive", "--manifest-path", local("m.csv").string(), "kelmor://i1/s1/tree/",
                           "kelmor://i1/s2/copy/"}));
  EXPECT_EQ(data["summary"]["succeeded"], 2);
  EXPECT_EQ(service.model().file("i1", "s2", "copy/sub/b.txt")->content, "b");
  // One header and two planned copies.
  EXPECT_EQ(cp_lines(cp_read(local("m.csv"))).size(), 3u);
}

TEST_F(CpRecursive, AnUnsupportedReportFormatFailsBeforeOrAfterTheTransfer) {
  // Must be set before run(), which passes the path to the child through environment(). The other
  // tests leave it empty and run without a configuration file.
  config_path = (home.path() / "config.toml").string();
  cp_write(*config_path, "[default]\nbatch_report_format = \"json\"\n");
  const std::string message = "unsupported batch_report_format 'json': only csv is supported";
  auto streamed = run({"--recursive", "--no-manifest", local("tree").string(), "kelmor://i1/s1/streamed/"});
  EXPECT_EQ(streamed.exit_code, 6) << streamed.stdout_data << streamed.stderr_data;
  EXPECT_NE(streamed.stderr_data.find(message), std::string::npos) << streamed.stderr_data;
  // The streaming engine checks the format before it starts, so the first file of the tree was not
  // sent.
  EXPECT_FALSE(service.model().file("i1", "s1", "streamed/a.txt").has_value());  // nothing sent

  auto planned = run({"--recursive", local("tree").string(), "kelmor://i1/s1/planned/"});
  EXPECT_EQ(planned.exit_code, 6) << planned.stdout_data << planned.stderr_data;
  EXPECT_NE(planned.stderr_data.find(message), std::string::npos) << planned.stderr_data;
  EXPECT_EQ(planned.stdout_data, "");
  // With a manifest the same error comes up only after the copies are done, and they are not
  // undone.
  EXPECT_TRUE(service.model().file("i1", "s1", "planned/a.txt").has_value());  // what was copied stays
}

TEST_F(CpRecursive, AReportOrManifestThatCannotBeWrittenIsTheCommandsError) {
  cp_write(local("blocker"), "a plain file where a folder is needed");
  for (const std::string option : {"--report-path", "--manifest-path"}) {
    SCOPED_TRACE(option);
    // Cuts the word between the leading dashes and the next one: "--report-path" gives "report"
    // and "--manifest-path" gives "manifest". Each case thus uploads to a folder of its own, and
    // the final check cannot be met by the other case's files.
    const std::string prefix = option.substr(2, option.find('-', 2) - 2);
    auto result = run({"--recursive", option, local("blocker/out.csv").string(), local("tree").string(),
                       "kelmor://i1/s1/" + prefix + "/"});
    // "Not a directory" is of no I/O kind with an exit code of its own.
    EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
    // The report's folder would have to be blocker, which is a plain file, so creating it fails
    // whatever rights the test runs with.
    EXPECT_NE(result.stderr_data.find("IO error: create folder " + local("blocker").string()), std::string::npos)
        << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "");  // no envelope
    EXPECT_TRUE(service.model().file("i1", "s1", prefix + "/a.txt").has_value());  // the transfer ran
  }
}

// ---- every output format ----

TEST_F(CpCommand, EveryOutputFormatCarriesTheResult) {
  service.model().put_file("i1", "s1", "a.txt", "alpha");
  struct Case {
    std::string format;
    std::string expected;
  };
  // Each row looks for the operation in the form that format gives it. The table row checks only
  // the label, without the value beside it.
  const std::vector<Case> cases = {
      {"json", "\"operation\": \"remote-copy\""},
      {"yaml", "operation: remote-copy"},
      {"xml", "<operation>remote-copy</operation>"},
      {"table", "| operation "},
      {"csv", "operation,remote-copy"},
      {"markdown", "remote-copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // The destination carries the name of the format, so each run creates a different file and the
    // output must mention that one.
    auto result = run({"kelmor://i1/s1/a.txt", "kelmor://i1/s2/" + c.format + ".txt"}, c.format);
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
    EXPECT_NE(result.stdout_data.find(c.expected), std::string::npos) << result.stdout_data;
    EXPECT_NE(result.stdout_data.find("kelmor://i1/s2/" + c.format + ".txt"), std::string::npos)
        << result.stdout_data;
    EXPECT_TRUE(service.model().file("i1", "s2", c.format + ".txt").has_value());
  }
}

}  // namespace
}  // namespace zib::kelmor
