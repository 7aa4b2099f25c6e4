/*
 * Runs real child processes through run_process and checks what comes back: the exit code,
 * captured output, dropped byte counts, and whether a timeout, a cancellation or an output limit
 * ended the run. A ProcessLaunch describes the run; failure to start is an error, while a child
 * that started gives a ProcessResult however it ended. The helpers build launches from an argument
 * list or a shell script and unwrap results. Tests involving a second process wait for a marker
 * file or poll with a deadline instead of trusting a fixed delay. They rely on /bin/sh, common
 * command line tools and /proc.
 */
#include "platform/process/process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/env/environment.hpp"
#include "platform/process/current_executable.hpp"
#include "testkit/process_state/process_state.hpp"

namespace zib::platform {
namespace {

using namespace std::chrono_literals;

// Owns a new folder for one test and removes it with its contents at the end of the scope. Declare
// it before whatever uses the path, so that it is destroyed last.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zib-process-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real
    // path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    // Resolves symbolic links, since a temporary directory may be reached through one and the
    // working directory test compares this path with what pwd prints.
    path_ = std::filesystem::canonical(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    // The overload taking an error code reports a failed removal there instead of throwing from a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path write_file(const std::string& name, const std::string& content,
                                   mode_t mode) const {
    const auto file = path_ / name;
    // The temporary stream is closed at the end of this statement. The content is then on file
    // before the mode changes, and no write handle is left open that would make the system refuse
    // to execute the script.
    std::ofstream(file) << content;
    ::chmod(file.c_str(), mode);
    return file;
  }

 private:
  std::filesystem::path path_;
};

// For runs that must start. If one does not, the failure is recorded and an empty result returned,
// so the caller goes on to its own checks without dereferencing an error.
ProcessResult run_ok(ProcessLaunch spec) {
  auto result = run_process(spec);
  EXPECT_TRUE(result) << (result ? "" : result.error().message);
  return result ? std::move(*result) : ProcessResult{};
}

ProcessLaunch command(std::vector<std::string> argv) {
  ProcessLaunch spec;
  spec.argv = std::move(argv);
  return spec;
}

ProcessLaunch shell(std::string script) { return command({"/bin/sh", "-c", std::move(script)}); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(RunProcess, ExitCodesAndSignals) {
  struct Case {
    const char* script;
    int exit_code;
  };
  // A child ended by a signal reports 128 plus the signal number, as shells do: 143 for SIGTERM,
  // which is 15, and 137 for SIGKILL, which is 9. $$ is the shell's own process id, so it is the
  // direct child that dies.
  for (const Case& c : {Case{"exit 0", 0}, Case{"exit 3", 3}, Case{"exit 255", 255},
                        Case{"kill -TERM $$", 128 + SIGTERM}, Case{"kill -KILL $$", 128 + SIGKILL}}) {
    auto result = run_ok(shell(c.script));
    EXPECT_EQ(result.exit_code, c.exit_code) << c.script;
    EXPECT_FALSE(result.timed_out);
  }
}

TEST(RunProcess, ArgumentsReachTheProgramLiterally) {
  const std::vector<std::string> tricky = {"a b", "$HOME", "; echo injected", "'\"", "", "*"};
  // The word after the script becomes $0; without it the first tricky argument would be taken for
  // $0 and missing from "$@". printf repeats its format per argument, so the brackets show where
  // each one begins and ends.
  ProcessLaunch spec = command({"/bin/sh", "-c", "printf '[%s]\\n' \"$@\"", "sh"});
  spec.argv.insert(spec.argv.end(), tricky.begin(), tricky.end());
  auto result = run_ok(spec);
  EXPECT_EQ(result.stdout_data, "[a b]\n[$HOME]\n[; echo injected]\n['\"]\n[]\n[*]\n");
  EXPECT_EQ(result.stderr_data, "");
}

// These sizes are far beyond what a pipe buffers, so a parent reading one stream to its end before
// the other would block forever against a child stuck writing. Standard error adds up to 3000000 +
// 100000 bytes.
TEST(RunProcess, LargeOutputOnBothPipesDoesNotDeadlock) {
  // stderr fills first while nothing is written to stdout, then the reverse.
  auto result = run_ok(shell("head -c 3000000 /dev/zero >&2; head -c 2500000 /dev/zero; "
                             "head -c 100000 /dev/zero >&2"));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_data.size(), 2500000u);
  EXPECT_EQ(result.stderr_data.size(), 3100000u);
}

// Past a limit an output is cut: standard error here is read to its end
// and dropped while the child finishes; an endless standard output stops
// the child.
TEST(RunProcess, OutputLimitsCutTheStreams) {
  ProcessLaunch drained = shell("head -c 3000000 /dev/zero >&2; printf done");
  // The flag says whether passing the limit stops the child. With false the rest is still read but
  // only counted: 3000000 written less 1000 kept gives 2999000 dropped.
  drained.stderr_limit = OutputLimit{1000, false};
  drained.timeout = 60s;
  auto finished = run_ok(drained);
  EXPECT_EQ(finished.exit_code, 0);
  EXPECT_FALSE(finished.stopped_at_output_limit);
  EXPECT_EQ(finished.stdout_data, "done");
  EXPECT_EQ(finished.stdout_dropped, 0u);
  EXPECT_EQ(finished.stderr_data.size(), 1000u);
  EXPECT_EQ(finished.stderr_dropped, 2999000u);

  ProcessLaunch endless = shell("yes");
  endless.stdout_limit = OutputLimit{100000, true};
  // Only a safety net: yes never ends by itself, and timed_out staying false proves that the limit
  // ended the run.
  endless.timeout = 60s;
  auto stopped = run_ok(endless);
  EXPECT_TRUE(stopped.stopped_at_output_limit);
  EXPECT_FALSE(stopped.timed_out);
  EXPECT_EQ(stopped.exit_code, 128 + SIGKILL);
  EXPECT_EQ(stopped.stdout_data.size(), 100000u);
  // How much was read beyond the limit before the kill depends on timing, so only a lower bound
  // can be checked.
  EXPECT_GT(stopped.stdout_dropped, 0u);
}

TEST(RunProcess, StandardInput) {
  std::string big;
  // 800000 bytes of changing digits, so that lost or reordered chunks show, followed by 3 MiB of
  // one letter. cat echoes while it reads, so input and output must be served together or both
  // sides block.
  for (int i = 0; i < 400000; ++i) big += std::to_string(i % 10) + "\n";
  big += std::string(3 * 1024 * 1024, 'z');

  struct Case {
    std::optional<std::string> input;
    std::string expected;
  };
  // With no input given, cat must still meet the end of its input, or the run would never finish.
  for (const Case& c : {Case{"hello\nworld", "hello\nworld"}, Case{"", ""}, Case{std::nullopt, ""},
                        Case{big, big}}) {
    ProcessLaunch spec = command({"cat"});
    spec.stdin_data = c.input;
    auto result = run_ok(spec);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.stdout_data.size(), c.expected.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(result.stdout_data == c.expected);
  }
}

TEST(RunProcess, ChildThatIgnoresItsInputDoesNotHurtUs) {
  // The shell closes its standard input at once. 8 MiB cannot fit in the pipe, so the parent is
  // still writing when the last reader goes away.
  ProcessLaunch spec = shell("exec <&-; echo done");
  spec.stdin_data = std::string(8 * 1024 * 1024, 'x');
  auto result = run_ok(spec);  // this process survives the broken pipe
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_data, "done\n");

  // A parent that ignores SIGPIPE does not pass that on: `yes` dies quietly.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  auto piped = run_ok(shell("yes | head -c 5"));
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(piped.stdout_data, "y\ny\ny");
  EXPECT_EQ(piped.stderr_data, "");
}

TEST(RunProcess, EnvironmentChangesApplyOnlyToTheChild) {
  auto keep = env::EnvGuard::set("ZIB_PROCESS_TEST_KEEP", "kept");
  auto drop = env::EnvGuard::set("ZIB_PROCESS_TEST_DROP", "dropped");
  ProcessLaunch spec = command({"env"});
  // Changes apply in order, so the later value for the same name wins, and nullopt removes a
  // variable. Only the first = in a line of env separates name from value, so "a = b" must arrive
  // whole.
  spec.env_changes = {{"ZIB_PROCESS_TEST_DROP", std::nullopt},
                      {"ZIB_PROCESS_TEST_NEW", "first"},
                      {"ZIB_PROCESS_TEST_NEW", "a = b"},
                      {"ZIB_PROCESS_TEST_EMPTY", ""}};
  auto result = run_ok(spec);

  const auto lines = lines_of(result.stdout_data);
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("ZIB_PROCESS_TEST_KEEP=kept"));
  EXPECT_TRUE(has("ZIB_PROCESS_TEST_NEW=a = b"));
  EXPECT_FALSE(has("ZIB_PROCESS_TEST_NEW=first"));
  EXPECT_TRUE(has("ZIB_PROCESS_TEST_EMPTY="));
  EXPECT_EQ(result.stdout_data.find("ZIB_PROCESS_TEST_DROP"), std::string::npos);

  // The parent's own environment must be unchanged after the run.
  EXPECT_EQ(env::get("ZIB_PROCESS_TEST_DROP"), "dropped");
  EXPECT_FALSE(env::is_set("ZIB_PROCESS_TEST_NEW"));
}

TEST(RunProcess, ProgramIsLookedUpOnTheChildsPath) {
  TempFolder folder;
  folder.write_file("zib-hello", "#!/bin/sh\necho \"hello $1\"\n", 0755);
  ProcessLaunch spec = command({"zib-hello", "there"});
  // The lookup has to pass over a folder that does not exist and an empty entry, which by
  // convention means the current directory, before it reaches the script's folder. The parent's
  // PATH does not contain that folder.
  spec.env_changes = {{"PATH", "/nonexistent::" + folder.path().string()}};
  auto result = run_ok(spec);
  EXPECT_EQ(result.stdout_data, "hello there\n");
}

TEST(RunProcess, WorkingDirectory) {
  TempFolder folder;
  ProcessLaunch spec = command({"pwd"});
  spec.working_directory = folder.path();
  EXPECT_EQ(run_ok(spec).stdout_data, folder.path().string() + "\n");

  spec.working_directory = folder.path() / "missing";
  // A missing working directory counts as a failure to start, so it comes back as an error naming
  // the folder and not as an exit code.
  auto result = run_process(spec);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::NotFound);
  EXPECT_NE(result.error().message.find("missing"), std::string::npos);
}

TEST(RunProcess, ProgramsThatCannotStart) {
  TempFolder folder;
  const auto not_executable = folder.write_file("data.txt", "echo no\n", 0644);
  folder.write_file("zib-not-executable", "echo no\n", 0644);

  struct Case {
    std::vector<std::string> argv;
    std::optional<std::string> path;
    IoErrorKind kind;
  };
  // A program that exists but may not be executed gives PermissionDenied, also when it is found
  // through PATH, so it can be told from one that is absent. The length 8 keeps the NUL inside the
  // last argument; exec takes C strings and would cut it there, so it is refused as InvalidInput.
  const std::vector<Case> cases = {
      {{"zib-no-such-program-anywhere"}, std::nullopt, IoErrorKind::NotFound},
      {{"/nonexistent/folder/program"}, std::nullopt, IoErrorKind::NotFound},
      {{not_executable.string()}, std::nullopt, IoErrorKind::PermissionDenied},
      {{folder.path().string()}, std::nullopt, IoErrorKind::PermissionDenied},
      {{"zib-not-executable"}, folder.path().string(), IoErrorKind::PermissionDenied},
      {{"sh"}, "", IoErrorKind::NotFound},
      {{}, std::nullopt, IoErrorKind::InvalidInput},
      {{"/bin/echo", std::string("nul\0byte", 8)}, std::nullopt, IoErrorKind::InvalidInput},
  };
  for (const auto& c : cases) {
    ProcessLaunch spec = command(c.argv);
    // Without a path of its own, a case searches the PATH inherited from this process.
    if (c.path) spec.env_changes = {{"PATH", *c.path}};
    auto result = run_process(spec);
    ASSERT_FALSE(result) << (c.argv.empty() ? "(empty)" : c.argv[0]);
    EXPECT_EQ(result.error().kind, c.kind) << result.error().message;
    if (!c.argv.empty()) {
      EXPECT_NE(result.error().message.find(c.argv[0]), std::string::npos);
    }
  }

  ProcessLaunch bad_variable = command({"/bin/true"});
  // An = in the name would make the entry A=B=x, which reads back as A with the value B=x.
  bad_variable.env_changes = {{"A=B", "x"}};
  auto result = run_process(bad_variable);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::InvalidInput);
}

TEST(RunProcess, TimeoutKillsTheWholeGroup) {
  // The background sleep inherits the standard output pipe. Killing the shell alone would leave
  // that pipe open for the full 30 seconds, so finishing under 25 shows that the whole group was
  // killed.
  ProcessLaunch spec = shell("sleep 30 & echo $!; wait");
  spec.timeout = 2s;
  const auto started = std::chrono::steady_clock::now();
  auto result = run_ok(spec);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 25s) << "the run waited for the background child";
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.exit_code, 128 + SIGKILL);

  // Must stop the test here, because stoi throws on empty text.
  ASSERT_FALSE(result.stdout_data.empty()) << "the background child's id was never printed";
  const pid_t grandchild = std::stoi(result.stdout_data);
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // A killed process can stay visible until it is reaped, so its absence is polled for and not
  // expected at once.
  while (!testkit::process_is_gone(grandchild) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(testkit::process_is_gone(grandchild)) << grandchild;
}

TEST(RunProcess, TimeoutAlsoCoversAChildWithClosedOutputs) {
  // Both pipes reach their end almost immediately, so the deadline must also cover waiting for the
  // exit, not just reading.
  ProcessLaunch spec = shell("exec >/dev/null 2>&1; sleep 30");
  spec.timeout = 300ms;
  const auto started = std::chrono::steady_clock::now();
  auto result = run_ok(spec);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_TRUE(result.timed_out);

  ProcessLaunch quick = shell("echo fast");
  quick.timeout = 10s;
  auto fast = run_ok(quick);
  EXPECT_FALSE(fast.timed_out);
  EXPECT_EQ(fast.exit_code, 0);
  EXPECT_EQ(fast.stdout_data, "fast\n");
}

// A cancelled run kills the child's group at once, also a child that has
// closed its outputs; a run whose token is never cancelled is not touched.
TEST(RunProcess, CancellingKillsTheWholeGroup) {
  TempFolder folder;
  const std::string started = (folder.path() / "started").string();
  // Each script writes its file once running (the first its background
  // child's process id); the run is cancelled only then.
  const struct {
    std::string script;
    bool background_child;
  } cases[] = {{"sleep 30 & echo $! > " + started + "; wait", true},
               {"exec >/dev/null 2>&1; echo > " + started + "; sleep 30", false}};
  for (const auto& [script, background_child] : cases) {
    SCOPED_TRACE(script);
    // Both cases use the same marker; left over from the first, it would trigger the second
    // cancellation before its script was running.
    std::filesystem::remove(started);
    ProcessLaunch spec = shell(script);
    CancellationToken cancel;
    // The spec and the thread each hold a copy of the token, and cancelling through one copy must
    // reach the other.
    spec.cancel = cancel;
    std::thread canceller([cancel, started] {
      // The deadline lets the thread cancel and end even if the marker never appears, so join
      // cannot wait forever on it.
      const auto deadline = std::chrono::steady_clock::now() + 60s;
      while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
      }
      cancel.cancel();
    });
    auto result = run_ok(spec);
    // Joined before the assertion below that may leave the test, since destroying a joinable
    // thread terminates the program.
    canceller.join();
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 128 + SIGKILL);
    if (!background_child) continue;
    std::ifstream written(started);
    std::string grandchild_text;
    std::getline(written, grandchild_text);
    ASSERT_FALSE(grandchild_text.empty()) << "the background child's id was never written";
    const pid_t grandchild = std::stoi(grandchild_text);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!testkit::process_is_gone(grandchild) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(testkit::process_is_gone(grandchild)) << grandchild;
  }

  ProcessLaunch quick = shell("echo fast");
  quick.cancel = CancellationToken();
  auto fast = run_ok(quick);
  EXPECT_FALSE(fast.cancelled);
  EXPECT_EQ(fast.stdout_data, "fast\n");
}

TEST(RunProcess, ChildSeesOnlyItsStandardStreams) {
  TempFolder folder;
  const auto marker = folder.write_file("inherited-marker", "x", 0644);
  // An ordinary descriptor survives exec, so it would show up in the child if the launch did not
  // keep it out.
  const int leaked = ::open(marker.c_str(), O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(leaked, 0);
  // The listing shows the target of each descriptor: a file by its path, a pipe as pipe:[number].
  auto result = run_ok(shell("ls -l /proc/$$/fd"));
  ::close(leaked);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_data.find("inherited-marker"), std::string::npos) << result.stdout_data;
  // Standard output and error are our pipes; no other pipe of ours leaks in.
  std::size_t pipes = 0;
  for (auto at = result.stdout_data.find("pipe:"); at != std::string::npos;
       at = result.stdout_data.find("pipe:", at + 1)) {
    ++pipes;
  }
  // Standard input was given no data and is not a pipe, which leaves two.
  EXPECT_EQ(pipes, 2u) << result.stdout_data;
}

TEST(RunProcess, ConcurrentRunsDoNotHoldEachOthersPipes) {
  // A long child started from another thread must not keep the pipes of the
  // quick ones open, or they would wait for it: the quick runs end while it
  // still runs (it is cancelled only after them).
  TempFolder folder;
  const std::string started = (folder.path() / "started").string();
  ProcessLaunch long_run = shell("echo > " + started + "; sleep 60");
  CancellationToken cancel;
  long_run.cancel = cancel;
  std::atomic<bool> long_run_ended{false};
  // Captures locals by reference, so the thread must be joined before this scope ends.
  std::thread slow([&] {
    run_ok(long_run);
    long_run_ended = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  // Not an ASSERT: returning here would destroy the joinable thread and terminate the program.
  EXPECT_TRUE(std::filesystem::exists(started)) << "the long child never started";
  std::vector<std::thread> quick;
  for (int i = 0; i < 8; ++i) {
    quick.emplace_back([i] {
      auto result = run_ok(command({"echo", std::to_string(i)}));
      EXPECT_EQ(result.stdout_data, std::to_string(i) + "\n");
    });
  }
  for (auto& thread : quick) thread.join();
  // The flag is set only after the long run has returned, so false here means it was still going
  // when the last quick run ended.
  EXPECT_FALSE(long_run_ended) << "the quick runs waited for the long one";
  // Cancel before joining, or the join would sit out the rest of the 60 second sleep.
  cancel.cancel();
  slow.join();
}

TEST(CurrentExecutable, NamesThisTestProgram) {
  const auto path = current_executable_path();
  EXPECT_TRUE(path.is_absolute());
  // The name is that of the built test binary, so renaming the build target means changing it
  // here.
  EXPECT_EQ(path.filename(), "zib_core_platform_tests");
  // Compares the identity of the files, not the spelling of the paths, after following the /proc
  // link.
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
}  // namespace zib::platform
