#pragma once

// Runs one of the built executables as a child process, the way a person or
// an agent would, and hands back what it printed and its exit code.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib::testkit {

enum class Executable { JovKelmorCli, JovZibCli, ZibCli };

struct CliRunOptions {
  // Applied on top of this process's environment, after HOME: a value sets
  // the variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // The child's HOME. nullopt: a fresh temporary folder, created for the run
  // and removed afterwards.
  std::optional<std::filesystem::path> home;
  // The child's working folder; nullopt: this process's.
  std::optional<std::filesystem::path> working_directory;
  // The child's standard input; nullopt: /dev/null.
  std::optional<std::string> stdin_data;
  // The child's whole process group is killed when this passes.
  std::chrono::milliseconds timeout{60'000};
  // Called with the child's process id once it runs (to signal it).
  std::function<void(int pid)> started;
};

struct CliRun {
  // The exit status (128 + signal when killed); -1 when the executable could
  // not be started, with the reason in stderr_data.
  int exit_code = -1;
  bool timed_out = false;
  std::string stdout_data;
  std::string stderr_data;
};

// "jov-kelmor-cli", "jov-zib-cli" or "zib-cli".
std::string_view executable_name(Executable which);

// Where the build put the executable.
std::filesystem::path executable_path(Executable which);

CliRun run_cli(Executable which, std::vector<std::string> args, CliRunOptions options = {});

// Runs the executable once per argument list, a few runs at a time, each
// with a copy of `options`; the results in the order of `lines`. For walks over many help pages or records that would otherwise
// wait for one child after the other.
std::vector<CliRun> run_cli_each(Executable which, const std::vector<std::vector<std::string>>& lines,
                                 const CliRunOptions& options = {});

// Runs the executable on a thread of its own, so that the test can act on
// it (send it a signal) while it runs.
class BackgroundCli {
 public:
  BackgroundCli(Executable which, std::vector<std::string> args, CliRunOptions options = {});
  // Waits for the run to end.
  ~BackgroundCli();
  BackgroundCli(const BackgroundCli&) = delete;
  BackgroundCli& operator=(const BackgroundCli&) = delete;

  // Sends `signal_number` to the child once it runs (waiting up to
  // `deadline` for it to start); false when it never ran or has ended.
  bool send_signal(int signal_number, std::chrono::milliseconds deadline = std::chrono::seconds(60));
  // Waits for the run to end; its result.
  CliRun wait();

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::thread runner_;
};

// Polls `condition` every few milliseconds until it holds or `deadline`
// passes; whether it held.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::seconds(60));

}  // namespace zib::testkit
