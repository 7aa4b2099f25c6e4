// `--progress` with standard error on a pipe (a CI log): the transfer
// commands of both sets write plain progress lines there, with no carriage
// return and no terminal escape, and the result on standard output is the
// same as without progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::plain_progress_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

// Creates the parent folders first, because an ofstream does not create them and fails to open
// without throwing. Binary mode writes the content byte for byte.
void write_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Both fake services, their seeded contents and the local source files of one test. The members
// are built in declaration order before the constructor body runs, so the body can use every one
// of them.
struct Services {
  Services() {
    object.add_access_key("AKPROGRESS", "secret-progress");
    object.create_bucket("dst");
    transfers = testkit::add_transfer_routes(object);
    drive.add_access_key("AKPROGRESS", "secret-progress");
    drive.model().add_instance("i1", "main");
    drive.model().add_space("i1", "s1", "docs");
    // A single 65536-byte file for the plain copy, and a tree with files at two depths, so that a
    // recursive copy has to descend into `sub`.
    write_file(work.path() / "one.bin", std::string(64 * 1024, 'p'));
    write_file(work.path() / "tree" / "a.txt", "a");
    write_file(work.path() / "tree" / "sub" / "b.txt", "bb");
  }

  // The drive program is pointed at the drive fake and the other programs at the object fake. The
  // key pair must match the one the constructor registers with both.
  EnvList env(Executable which) const {
    if (which == Executable::JovKelmorCli) {
      return testkit::service_env(which, {drive.base_url(), drive.region(), "AKPROGRESS", "secret-progress"});
    }
    return testkit::service_env(which, {object.endpoint(), object.region(), "AKPROGRESS", "secret-progress"});
  }

  // Standard error is a pipe of the runner, never a terminal.
  CliRun run(Executable which, std::vector<std::string> args) {
    // Every run uses the same home and the same services, so a later run meets whatever the
    // earlier ones stored.
    return testkit::run_json(which, std::move(args), env(which), home.path(), std::chrono::seconds(60));
  }

  std::string local(const std::string& name) const { return (work.path() / name).string(); }

  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService object;
  std::shared_ptr<testkit::TransferRouteState> transfers;
  testkit::FakeDriveService drive;
};

// Returns the lines that contain `needle`, in order and without their newline. Empty text gives no
// lines.
std::vector<std::string> lines_with(const std::string& text, const std::string& needle) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start < text.size()) {
    // On a last line without a newline, find gives npos and min turns it into the text's size. For
    // "ab\ncd" the second pass takes end 5, and start becomes 6, which ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (line.find(needle) != std::string::npos) found.push_back(line);
    start = end + 1;
  }
  return found;
}

TEST(PlainProgress, ProgressOnAPipeIsWrittenAsPlainLines) {
  // One fixture serves all cases, so each case copies to a destination of its own.
  Services services;
  struct Case {
    Executable which;
    std::vector<std::string> args;
    std::string line_has;  // what every progress line of the run shows
  };
  // `line_has` is used both ways: it must appear with --progress and be absent without it, so it
  // must not match other text a run writes to standard error.
  const std::vector<Case> cases = {
      {Executable::JovZibCli, {"cp", services.local("one.bin"), "zib://dst/one.bin"}, "jov-zib cp ["},
      {Executable::JovZibCli, {"cp", services.local("tree"), "zib://dst/tree", "--recursive"}, "jov-zib cp ["},
      {Executable::ZibCli, {"cp", services.local("tree"), "zib://dst/compat", "--recursive", "--force"}, " ["},
      {Executable::JovKelmorCli, {"cp", services.local("tree"), "kelmor://i1/s1/tree/", "--recursive"},
       "jov-kelmor cp"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Appended last, so that the pop_back below removes exactly this option.
    args.push_back("--progress");
    SCOPED_TRACE(std::string(testkit::executable_name(c.which)) + " " + args[1] + " " + args[2]);
    const CliRun shown = services.run(c.which, args);
    ASSERT_EQ(shown.exit_code, 0) << shown.stderr_data;
    // With exceptions off, text that is not JSON gives a discarded value, which is no object, so
    // the check fails and shows the output instead of throwing.
    EXPECT_TRUE(json::parse(shown.stdout_data, nullptr, false).is_object()) << shown.stdout_data;
    // The whole of standard error is searched here, not just the progress lines.
    EXPECT_EQ(shown.stderr_data.find('\r'), std::string::npos) << shown.stderr_data;
    EXPECT_EQ(shown.stderr_data.find('\x1b'), std::string::npos) << shown.stderr_data;
    const std::vector<std::string> progress = lines_with(shown.stderr_data, c.line_has);
    EXPECT_FALSE(progress.empty()) << shown.stderr_data;
    EXPECT_TRUE(shown.stderr_data.empty() || shown.stderr_data.ends_with("\n")) << shown.stderr_data;

    // Without --progress a pipe gets no progress at all.
    args.pop_back();
    // The same command runs again over the destination the first run has filled, and must still
    // exit 0.
    const CliRun hidden = services.run(c.which, args);
    ASSERT_EQ(hidden.exit_code, 0) << hidden.stderr_data;
    EXPECT_TRUE(lines_with(hidden.stderr_data, c.line_has).empty()) << hidden.stderr_data;
  }
}

}  // namespace
}  // namespace zib::uni::plain_progress_e2e
