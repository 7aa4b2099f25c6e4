#include "testkit/binary_runner/binary_runner.hpp"

#include <cstdlib>
#include <system_error>

#include "platform/env/environment.hpp"
#include "platform/process/process.hpp"

namespace zib::testkit {
namespace {

// A folder made for one run and removed with everything in it afterwards.
class ScratchHome {
 public:
  ScratchHome() {
    const auto base = platform::env::get_bytes("TMPDIR").value_or("/tmp");
    std::string pattern = (std::filesystem::path(base.empty() ? "/tmp" : base) /
                           "zib-cli-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchHome() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::string_view executable_name(Executable which) {
  switch (which) {
    case Executable::JovKelmorCli: return "jov-kelmor-cli";
    case Executable::JovZibCli: return "jov-zib-cli";
    case Executable::ZibCli: return "zib-cli";
  }
  return "jov-kelmor-cli";
}

std::filesystem::path executable_path(Executable which) {
  switch (which) {
    case Executable::JovKelmorCli: return ZIB_JOV_KELMOR_CLI_PATH;
    case Executable::JovZibCli: return ZIB_JOV_ZIB_CLI_PATH;
    case Executable::ZibCli: return ZIB_ZIB_CLI_PATH;
  }
  return ZIB_JOV_KELMOR_CLI_PATH;
}

CliRun run_cli(Executable which, std::vector<std::string> args, CliRunOptions options) {
  std::optional<ScratchHome> scratch;
  if (!options.home) {
    scratch.emplace();
    if (scratch->path().empty()) {
      return CliRun{-1, false, "", "could not create a temporary HOME folder"};
    }
  }

  platform::ProcessSpec spec;
  spec.argv.reserve(args.size() + 1);
  spec.argv.push_back(executable_path(which).string());
  for (auto& argument : args) spec.argv.push_back(std::move(argument));
  spec.stdin_data = std::move(options.stdin_data);
  spec.timeout = options.timeout;
  spec.working_directory = std::move(options.working_directory);
  spec.env_changes.emplace_back("HOME", (options.home ? *options.home : scratch->path()).string());
  for (auto& change : options.env) spec.env_changes.push_back(std::move(change));

  auto finished = platform::run_process(spec);
  if (!finished) return CliRun{-1, false, "", finished.error().message};
  return CliRun{finished->exit_code, finished->timed_out, std::move(finished->stdout_data),
                std::move(finished->stderr_data)};
}

}  // namespace zib::testkit
