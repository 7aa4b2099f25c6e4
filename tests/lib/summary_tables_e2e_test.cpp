// The end-of-run summary of a recursive upload that made many requests, as
// each set prints it: on a terminal the table fits the terminal and the
// request ids show as a count and the first few; JSON and CSV keep every id.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/text/display_width.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_lines.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::summary_tables_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

// Uploads a generated tree with each of three executables against fake services and compares the
// closing summary in JSON, on a terminal, in CSV and in markdown; a second test lists one very
// long key under different COLUMNS values. Services owns the fakes, the home folder and the source
// tree, and its piped and on_terminal methods start an executable with the environment from env.
// The tree is written once, when Services is constructed, and shared by the uploads. Each upload
// goes to a destination with its own run number, so no run meets files left by an earlier one.
constexpr std::size_t kFiles = 40;
constexpr unsigned short kTerminalColumns = 120;

// An ofstream does not create missing folders, so the parents are made first. The temporary stream
// closes at the end of its statement, so the content is written out before an executable reads it.
void write_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

struct Services {
  // Both fakes accept the same key pair, which is why env can hand the same credentials to every
  // executable. The tree gets file-0.txt to file-39.txt, each with its own content.
  Services() {
    object.add_access_key("AKSUM", "secret-sum");
    object.create_bucket("dst");
    transfers = testkit::add_transfer_routes(object);
    drive.add_access_key("AKSUM", "secret-sum");
    drive.model().add_instance("i1", "main");
    drive.model().add_space("i1", "s1", "docs");
    for (std::size_t i = 0; i < kFiles; ++i) {
      write_file(work.path() / "tree" / ("file-" + std::to_string(i) + ".txt"), "content " + std::to_string(i));
    }
  }

  // Only the drive executable is pointed at the drive fake; the other two share the object fake.
  // HOME is added here so that terminal runs, which set no home in their options, also use the
  // temporary folder.
  EnvList env(Executable which) const {
    EnvList env = which == Executable::JovKelmorCli
                      ? testkit::service_env(which, {drive.base_url(), drive.region(), "AKSUM", "secret-sum"})
                      : testkit::service_env(which, {object.endpoint(), object.region(), "AKSUM", "secret-sum"});
    env.emplace_back("HOME", home.path().string());
    return env;
  }

  CliRun piped(Executable which, std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.env = env(which);
    options.home = home.path();
    return testkit::run_cli(which, std::move(args), std::move(options));
  }

  testkit::TerminalRun on_terminal(Executable which, std::vector<std::string> args) {
    testkit::TerminalRunOptions options;
    options.env = env(which);
    // Standard error stays off the terminal, so the captured terminal text holds the summary alone
    // and messages can be reported separately.
    options.stderr_on_terminal = false;
    options.columns = kTerminalColumns;
    return testkit::run_on_terminal(testkit::executable_path(which), args, options);
  }

  // Members are destroyed in reverse order, so the fakes go away before the two temporary folders.
  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService object;
  std::shared_ptr<testkit::TransferRouteState> transfers;
  testkit::FakeDriveService drive;
};

struct Upload {
  Executable which;
  std::string destination;  // a new folder for each run gets "-<n>"
};

std::vector<std::string> upload_args(const Services& services, const Upload& upload, int run) {
  return {"cp", (services.work.path() / "tree").string(), upload.destination + std::to_string(run) + "/",
          "--recursive", "--no-progress"};
}

// Text that is no JSON, or an envelope without the list, gives an empty vector, so the caller's
// size check fails and prints the output.
std::vector<std::string> ids_of(const json& envelope) {
  std::vector<std::string> ids;
  const json* list = &envelope;
  for (const char* key : {"data", "service_request_ids"}) {
    // This check has to come before the lookup below: operator[] on a const json value requires
    // the key to exist.
    if (!list->is_object() || !list->contains(key)) return ids;
    list = &(*list)[key];
  }
  for (const auto& id : *list) ids.push_back(id.get<std::string>());
  return ids;
}

TEST(SummaryTables, ARecursiveUploadSummaryFitsTheTerminalAndKeepsEveryIdForPrograms) {
  Services services;
  const std::vector<Upload> uploads = {
      {Executable::JovZibCli, "zib://dst/zib-up-"},
      {Executable::ZibCli, "zib://dst/compat-up-"},
      {Executable::JovKelmorCli, "kelmor://i1/s1/drive-up-"},
  };
  for (const Upload& upload : uploads) {
    SCOPED_TRACE(std::string(testkit::executable_name(upload.which)));
    std::vector<std::string> args = upload_args(services, upload, 1);
    // The output option goes in front of "cp", as a global option. The terminal run below passes
    // none and so shows the default format.
    args.insert(args.begin(), {"--output", "json"});
    const CliRun as_json = services.piped(upload.which, args);
    ASSERT_EQ(as_json.exit_code, 0) << as_json.stderr_data << as_json.stdout_data;
    const std::vector<std::string> ids = ids_of(json::parse(as_json.stdout_data, nullptr, false));
    // At least one id per file is required, not exactly 40, since a run may make further requests.
    ASSERT_GE(ids.size(), kFiles) << "every upload request's id is in the JSON\n" << as_json.stdout_data;

    const testkit::TerminalRun shown = services.on_terminal(upload.which, upload_args(services, upload, 2));
    ASSERT_EQ(shown.exit_code, 0) << shown.stderr_data << shown.terminal;
    const std::vector<std::string> lines = testkit::terminal_lines(shown.terminal);
    ASSERT_FALSE(lines.empty());
    bool short_form = false;
    for (const auto& line : lines) {
      // The width is counted in display columns, not bytes, because a table may hold characters of
      // several bytes.
      EXPECT_LE(platform::display_width(line), kTerminalColumns) << line;
      // One matching line is enough. It looks like "| service_request_ids | 42 items: ", with any
      // amount of padding before the second bar.
      short_form |= std::regex_search(line, std::regex(R"(\| service_request_ids +\| \d+ items: )"));
    }
    EXPECT_TRUE(short_form) << shown.terminal;
    // A limit on height as well, so a table that fits the width by wrapping the ids over many
    // lines fails.
    EXPECT_LT(lines.size(), 60u) << shown.terminal;

    args = upload_args(services, upload, 3);
    args.insert(args.begin(), {"--output", "csv"});
    const CliRun as_csv = services.piped(upload.which, args);
    ASSERT_EQ(as_csv.exit_code, 0) << as_csv.stderr_data;
    // The leading newline anchors the search to the start of a row, so the name inside another
    // cell does not match.
    const auto row = as_csv.stdout_data.find("\nservice_request_ids,");
    ASSERT_NE(row, std::string::npos) << as_csv.stdout_data;
    // Takes the row without its newlines: with row at 10 and the next newline at 50, it copies 39
    // characters from 11. If no newline follows, the length is huge and substr stops at the end.
    const std::string ids_row = as_csv.stdout_data.substr(row + 1, as_csv.stdout_data.find('\n', row + 1) - row - 1);
    std::size_t separators = 0;
    // Ids are joined by a comma and a space, so 40 ids have 39 separators; hence the "+ 1" below.
    for (auto at = ids_row.find(", "); at != std::string::npos; at = ids_row.find(", ", at + 2)) ++separators;
    EXPECT_GE(separators + 1, kFiles) << "CSV keeps every id\n" << ids_row;
    EXPECT_EQ(as_csv.stdout_data.find("items: "), std::string::npos) << as_csv.stdout_data;

    args = upload_args(services, upload, 4);
    // Markdown is expected in the short form even on a pipe, unlike JSON and CSV.
    args.insert(args.begin(), {"--output", "markdown"});
    const CliRun as_markdown = services.piped(upload.which, args);
    ASSERT_EQ(as_markdown.exit_code, 0) << as_markdown.stderr_data;
    EXPECT_TRUE(std::regex_search(as_markdown.stdout_data, std::regex(R"(\n\d+ items: )"))) << as_markdown.stdout_data;
    EXPECT_EQ(as_markdown.stdout_data.find("\n- fake-"), std::string::npos) << as_markdown.stdout_data;
  }
}

// A table as wide as its widest cell on a pipe; cut to COLUMNS (or the
// terminal's own width) on a terminal.
TEST(SummaryTables, ColumnsDecidesTheWidthOnATerminalOnly) {
  Services services;
  // The key is 308 characters long, wider than every width used below. The bucket and the key's
  // folder are both named "dst".
  const std::string long_key = "dst/" + std::string(300, 'k') + ".txt";
  services.object.put_object("dst", long_key, "x");
  const std::vector<std::string> args = {"ls", "zib://dst/dst/"};
  for (const unsigned short columns : {60, 100}) {
    testkit::TerminalRunOptions options;
    options.env = services.env(Executable::JovZibCli);
    options.env.emplace_back("COLUMNS", std::to_string(columns));
    options.stderr_on_terminal = false;
    // The terminal itself is 200 columns wide, so lines within 60 or 100 show that COLUMNS took
    // precedence.
    options.columns = 200;
    const auto shown = testkit::run_on_terminal(testkit::executable_path(Executable::JovZibCli), args, options);
    ASSERT_EQ(shown.exit_code, 0) << shown.stderr_data << shown.terminal;
    for (const auto& line : testkit::terminal_lines(shown.terminal)) {
      EXPECT_LE(platform::display_width(line), columns) << line;
    }
    // The ellipsis must appear, or a table that left the key out would pass the width check too.
    EXPECT_NE(shown.terminal.find("\u2026"), std::string::npos) << shown.terminal;
  }
  std::vector<std::string> piped_args = args;
  // The table format is named so that the pipe gets a table whatever its default is. The key must
  // then be found whole, in one unbroken piece.
  piped_args.insert(piped_args.begin(), {"--output", "table"});
  const CliRun piped = services.piped(Executable::JovZibCli, piped_args);
  ASSERT_EQ(piped.exit_code, 0) << piped.stderr_data;
  EXPECT_NE(piped.stdout_data.find(long_key), std::string::npos) << piped.stdout_data;
}

}  // namespace
}  // namespace zib::uni::summary_tables_e2e
