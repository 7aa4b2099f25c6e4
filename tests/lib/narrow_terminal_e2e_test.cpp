// The three sets at an 80-column terminal, against the loopback fakes: a
// table keeps whole the column a person came for (the key, the path, the
// report path) and narrows the others first; log lines written while a bar
// is shown each take a line of their own, with the bar drawn again below
// them; a bar's last drawing shows every item it counted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/display_width.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_lines.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::narrow_terminal_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::EnvList;
using testkit::Executable;

// Runs the real executables against in-process fakes and checks the text a terminal ends up
// showing. Each test builds one Services, fills the fakes or the work folder, starts an executable
// through on_terminal, and splits what was shown with terminal_lines. The table tests put standard
// output alone on the terminal; the bar tests put standard error alone there, so that bars and log
// lines meet on one screen. The helpers then search those lines, and drawn_lines puts the whole
// screen into failure messages. kColumns is both the width given to the terminal and the limit the
// lines are measured against.
constexpr unsigned short kColumns = 80;

// Makes the missing parent folders first, so a test can name a deep path straight away. The
// temporary stream closes at the end of its statement, so the content is on disk before an
// executable is started to read it.
void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The world of one test: both fakes, a HOME folder and a work folder. Runs made through the same
// object share all of it, so what one run leaves in HOME or on a fake is there for the next.
struct Services {
  Services() {
    // Both fakes know the same key pair that env() hands to the executables. The bucket and the
    // space are made here because the commands in the tests address bkt and i1/s1 without creating
    // them.
    object.add_access_key("AKNT", "secret-nt");
    object.create_bucket("bkt");
    transfers = testkit::add_transfer_routes(object);
    drive.add_access_key("AKNT", "secret-nt");
    drive.model().add_instance("i1", "main");
    drive.model().add_space("i1", "s1", "docs");
  }

  EnvList env(Executable which) const {
    // The drive executable is pointed at the drive fake, the other two at the object fake, by the
    // addresses the fakes report at run time.
    EnvList env = which == Executable::JovKelmorCli
                      ? testkit::service_env(which, {drive.base_url(), drive.region(), "AKNT", "secret-nt"}, "1")
                      : testkit::service_env(which, {object.endpoint(), object.region(), "AKNT", "secret-nt"}, "1");
    // HOME leads to a temporary folder, so settings in the home of whoever runs the tests stay out
    // of the result. NO_COLOR asks for plain output; colour codes between the characters would
    // break the text searches below.
    env.emplace_back("HOME", home.path().string());
    env.emplace_back("NO_COLOR", "1");
    return env;
  }

  // Standard output (and standard error, unless `stderr_on_terminal` is
  // false) on an 80-column terminal.
  testkit::TerminalRun on_terminal(Executable which, std::vector<std::string> args, bool stdout_on_terminal = true,
                                   bool stderr_on_terminal = true) const {
    testkit::TerminalRunOptions options;
    // A stream kept off the terminal is still captured, in stdout_data or stderr_data, which is
    // where the tests look for the reason when a run fails.
    options.env = env(which);
    options.stdout_on_terminal = stdout_on_terminal;
    options.stderr_on_terminal = stderr_on_terminal;
    options.columns = kColumns;
    return testkit::run_on_terminal(testkit::executable_path(which), args, options);
  }

  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService object;
  std::shared_ptr<testkit::TransferRouteState> transfers;
  testkit::FakeDriveService drive;
};

std::string drawn_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

bool has_line_holding(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& line : lines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// Whether a drawn cell holds `text` whole: "| {text}", then only the
// padding up to the cell's end.
bool has_whole_cell(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines) {
    // The space after the text is part of the search, so a longer value that merely begins with it
    // doesn't match.
    const auto at = line.find("| " + text + " ");
    if (at == std::string::npos) continue;
    // The scan starts just behind the text: `at` is the bar, at + 1 the space, at + 2 the first
    // character. In "| a.txt   |" it starts at 0 + 2 + 5 = 7, skips the padding and stops on the
    // bar at 10, so the cell is whole. Any other character there means the cell holds more than
    // the text, and the search goes on with the next line.
    const auto rest = line.find_first_not_of(' ', at + 2 + text.size());
    if (rest != std::string::npos && line[rest] == '|') return true;
  }
  return false;
}

TEST(NarrowTerminal, AListingKeepsTheKeyOrPathWholeAndNarrowsTheOtherColumns) {
  Services services;
  // 30 columns: room for it once the other columns narrow, none before.
  const std::string key = "tree/big/2026-12-19-dump.tar.gz";
  // The same key goes to both fakes, so one expected cell serves all three executables.
  services.object.put_object("bkt", key, std::string(2048, 'x'));
  services.drive.model().put_file("i1", "s1", key, std::string(2048, 'x'));
  struct Case {
    Executable which;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {Executable::JovZibCli, {"ls", "zib://bkt/tree/big/", "-o", "table"}},
      {Executable::ZibCli, {"--endpoint", services.object.endpoint(), "ls", "zib://bkt/tree/big/", "-o", "table"}},
      {Executable::JovKelmorCli, {"ls", "kelmor://i1/s1/tree/big/", "-o", "table"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testkit::executable_name(c.which)));
    // Standard error stays off the terminal, so the drawn lines are those of standard output and a
    // stray message can't be measured as part of the table.
    const auto shown = services.on_terminal(c.which, c.args, true, false);
    ASSERT_EQ(shown.exit_code, 0) << shown.stderr_data << shown.terminal;
    const auto lines = testkit::terminal_lines(shown.terminal);
    // The limit is on display columns, not bytes: the ellipsis of a cut cell takes three bytes in
    // UTF-8 but one column, so size() would reject lines that fit.
    for (const auto& line : lines) EXPECT_LE(platform::display_width(line), kColumns) << line;
    EXPECT_TRUE(has_whole_cell(lines, key)) << drawn_lines(lines);
    // The ellipsis proves that the width was really short. Without this check the test would also
    // pass if every column had fitted and nothing had to be narrowed.
    EXPECT_TRUE(has_line_holding(lines, "\u2026")) << "another column gave way\n" << drawn_lines(lines);
  }
}

TEST(NarrowTerminal, ABatchSummaryKeepsItsReportPathWhole) {
  Services services;
  for (int i = 0; i < 3; ++i) write_file(services.work.path() / "tree" / ("f" + std::to_string(i) + ".txt"), "x");
  struct Case {
    Executable which;
    std::string destination;
  };
  const std::vector<Case> cases = {
      {Executable::JovZibCli, "zib://bkt/up-zib/"},
      {Executable::ZibCli, "zib://bkt/up-compat/"},
      {Executable::JovKelmorCli, "kelmor://i1/s1/up-drive/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testkit::executable_name(c.which)));
    // Wider than the value column gets while the field column stays whole,
    // narrower than what it leaves at its least.
    const fs::path report = services.work.path() / "nightly-reports" / ("cp-" + c.destination.substr(0, 3) + "-night.csv");
    std::vector<std::string> args = {"cp", (services.work.path() / "tree").string(), c.destination, "--recursive",
                                     "--no-progress", "--report-path", report.string()};
    // The endpoint option belongs before the subcommand, hence the insert at the front. The other
    // two executables get their address from the environment alone.
    if (c.which == Executable::ZibCli) args.insert(args.begin(), {"--endpoint", services.object.endpoint()});
    const auto shown = services.on_terminal(c.which, args, true, false);
    ASSERT_EQ(shown.exit_code, 0) << shown.stderr_data << shown.terminal;
    ASSERT_TRUE(fs::exists(report)) << shown.terminal;
    const auto lines = testkit::terminal_lines(shown.terminal);
    for (const auto& line : lines) EXPECT_LE(platform::display_width(line), kColumns) << line;
    EXPECT_TRUE(has_whole_cell(lines, report.string())) << report << "\n" << drawn_lines(lines);
  }
}

TEST(NarrowTerminal, APartLineWrittenUnderABarTakesALineOfItsOwn) {
  Services services;
  constexpr std::size_t kPart = 20 * 1024 * 1024;
  const fs::path big = services.work.path() / "big.bin";
  // One byte over two parts: 2 * 20971520 + 1 = 41943041 bytes, sent as two full parts and a last
  // one of a single byte. That is where the three part lines expected below come from.
  write_file(big, std::string(2 * kPart + 1, 'b'));
  const auto shown = services.on_terminal(
      Executable::JovZibCli,
      {"cp", big.string(), "zib://bkt/big.bin", "--checkpoint", "--checkpoint-threshold", "1", "--progress",
       "--multipart-concurrency", "1"},
      false, true);
  ASSERT_EQ(shown.exit_code, 0) << shown.stdout_data << shown.terminal;
  const auto lines = testkit::terminal_lines(shown.terminal);
  std::size_t part_lines = 0;
  for (const auto& line : lines) {
    const auto at = line.find("progress operation=upload-part");
    if (at == std::string::npos) {
      // A part line cut in two, by wrapping or by a bar drawn into it, would leave its tail on a
      // line without the operation text. Finding status=done there gives it away.
      EXPECT_EQ(line.find("status=done"), std::string::npos) << line;
      continue;
    }
    ++part_lines;
    EXPECT_EQ(at, 0u) << "nothing of the bar before the line\n" << drawn_lines(lines);
    // Together with the check for position 0 this pins both ends of the line, so leftovers of a
    // longer bar can't hide behind the shorter text.
    EXPECT_TRUE(line.ends_with(" status=done")) << "nothing of the bar after the line\n" << drawn_lines(lines);
  }
  EXPECT_EQ(part_lines, 3u) << drawn_lines(lines);
  // The bar comes back below the last part line.
  std::size_t last_part = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each match overwrites the index, so the last part line wins, and the search for the bar
    // starts on the line below it.
    if (lines[i].starts_with("progress operation=")) last_part = i;
  }
  bool bar_after = false;
  for (std::size_t i = last_part + 1; i < lines.size(); ++i) bar_after |= lines[i].find("] ") != std::string::npos;
  EXPECT_TRUE(bar_after) << drawn_lines(lines);
  for (const auto& line : lines) EXPECT_LE(platform::display_width(line), kColumns) << line;
  EXPECT_EQ(services.object.object("bkt", "big.bin")->size(), 2 * kPart + 1);
}

// A failed item's warning, written while the batch bar is drawn, takes a
// line of its own too.
TEST(NarrowTerminal, AFailureWarningWrittenUnderABatchBarTakesALineOfItsOwn) {
  Services services;
  const fs::path tree = services.work.path() / "batch";
  for (int i = 0; i < 6; ++i) write_file(tree / ("f" + std::to_string(i) + ".txt"), std::string(100, 'x'));
  // The path is a pattern, so the dot is escaped. One of the six uploads is refused and the other
  // five go through, which is why exactly one warning is expected.
  services.object.on("PUT", "/bkt/warned/f3\\.txt", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply denied;
    denied.status = 403;
    denied.headers = {{"Content-Type", "application/xml"}};
    denied.body = "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>";
    return denied;
  });
  const auto shown = services.on_terminal(
      Executable::JovZibCli,
      {"cp", tree.string(), "zib://bkt/warned/", "--recursive", "--progress", "--batch-concurrency", "1"}, false, true);
  // One item fails by design, so success is not asked for; the test is about what was drawn.
  ASSERT_NE(shown.exit_code, -1) << shown.terminal;
  const auto lines = testkit::terminal_lines(shown.terminal);
  std::size_t warnings = 0;
  for (const auto& line : lines) {
    const auto at = line.find("warn:");
    if (at == std::string::npos) continue;
    ++warnings;
    EXPECT_EQ(at, 0u) << "nothing of the bar before the warning\n" << drawn_lines(lines);
    EXPECT_EQ(line.find("jov-zib cp ["), std::string::npos) << "nothing of the bar after the warning\n"
                                                             << drawn_lines(lines);
  }
  EXPECT_EQ(warnings, 1u) << drawn_lines(lines);
  // The bar comes back below the warning; a log line itself may wrap.
  EXPECT_TRUE(lines.back().starts_with("jov-zib cp [")) << drawn_lines(lines);
  for (const auto& line : lines) {
    // Warnings are left out of the width check because their text may be longer than the terminal
    // is wide; the bar has to fit.
    if (!line.starts_with("warn:")) {
      EXPECT_LE(platform::display_width(line), kColumns) << line;
    }
  }
}

// The note about an upload an interrupted run left, written when a batch
// item meets it while the batch bar is drawn, takes a line of its own.
TEST(NarrowTerminal, ALeftUploadNoteWrittenUnderABatchBarTakesALineOfItsOwn) {
  Services services;
  constexpr std::size_t kPart = 20 * 1024 * 1024;
  const fs::path tree = services.work.path() / "left";
  write_file(tree / "a.txt", "a");
  write_file(tree / "big.bin", std::string(kPart + 1, 'l'));
  write_file(tree / "c.txt", "c");
  // big.bin is one byte over a part, so it goes up as two parts. The first is accepted and the
  // second refused, which leaves an upload begun but not completed.
  services.transfers->fail_parts({2});
  const auto interrupted = services.on_terminal(
      Executable::JovZibCli,
      {"cp", (tree / "big.bin").string(), "zib://bkt/left/big.bin", "--checkpoint", "--checkpoint-threshold", "1",
       "--multipart-concurrency", "1", "--no-progress"},
      false, false);
  // The rest of the test depends on this failure: had the first run finished, there would be no
  // left upload for the second to report.
  ASSERT_NE(interrupted.exit_code, 0) << interrupted.stderr_data;
  // Lifted before the second run, which has to upload the same file to its end.
  services.transfers->fail_parts({});

  const auto shown = services.on_terminal(
      Executable::JovZibCli,
      {"cp", tree.string(), "zib://bkt/left/", "--recursive", "--progress", "--batch-concurrency", "1"}, false, true);
  ASSERT_EQ(shown.exit_code, 0) << shown.terminal;
  const auto lines = testkit::terminal_lines(shown.terminal);
  std::size_t notes = 0;
  for (const auto& line : lines) {
    const auto at = line.find("warn: an interrupted resumable upload");
    if (at == std::string::npos) continue;
    ++notes;
    EXPECT_EQ(at, 0u) << "nothing of the bar before the note\n" << drawn_lines(lines);
  }
  EXPECT_EQ(notes, 1u) << drawn_lines(lines);
  for (const auto& line : lines) {
    // The label anywhere but at the start means the bar was drawn behind other text instead of on
    // a line of its own.
    if (line.find("jov-zib cp [") != std::string::npos) {
      EXPECT_TRUE(line.starts_with("jov-zib cp [")) << "the bar drawn after a note's text\n" << drawn_lines(lines);
    }
  }
  // The whole file arrived, 20971520 + 1 bytes, despite the upload left by the first run.
  EXPECT_EQ(services.object.object("bkt", "left/big.bin")->size(), kPart + 1);
}

// The last drawing of a bar before it is cleared: the line that held "] ".
std::string last_bar_line(const std::vector<std::string>& lines, const std::string& label) {
  std::string last;
  for (const auto& line : lines) {
    // Later matches replace earlier ones, so the last drawing is returned. With no match the
    // result is empty, and the caller's search for the final count then fails as it should.
    if (line.find(label) != std::string::npos && line.find("] ") != std::string::npos) last = line;
  }
  return last;
}

TEST(NarrowTerminal, ADriveFolderDownloadBarEndsAtEveryFileItCounted) {
  Services services;
  services.drive.model().put_file("i1", "s1", "one/a.txt", "alpha");
  services.drive.model().put_file("i1", "s1", "three/a.txt", "a");
  services.drive.model().put_file("i1", "s1", "three/b.txt", "bb");
  services.drive.model().put_file("i1", "s1", "three/c.txt", "ccc");
  struct Case {
    std::vector<std::string> args;
    std::string label;
    std::string end;
  };
  // A common stem; each case adds its own ending, so the two downloads land in separate folders.
  const std::string local = (services.work.path() / "down").string();
  const std::vector<Case> cases = {
      {{"cp", "kelmor://i1/s1/one/", local + "-one", "--recursive", "--progress"}, "jov-kelmor cp download", "] 1/1 "},
      {{"sync", "kelmor://i1/s1/three/", local + "-three", "--progress"}, "jov-kelmor sync download", "] 3/3 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.at(1));
    const auto shown = services.on_terminal(Executable::JovKelmorCli, c.args, false, true);
    ASSERT_EQ(shown.exit_code, 0) << shown.stdout_data << shown.terminal;
    const auto lines = testkit::terminal_lines(shown.terminal);
    const std::string last = last_bar_line(lines, c.label);
    // The counts follow from the files put above: one under one/, three under three/. A bar
    // cleared before its last redraw would stop at a lower count, such as 2/3.
    EXPECT_NE(last.find(c.end), std::string::npos) << last << "\n" << drawn_lines(lines);
    for (const auto& line : lines) EXPECT_LE(platform::display_width(line), kColumns) << line;
  }
}

// The object sets' sync bar counts files; its last drawing shows all of
// them, on a bar filled by their bytes.
TEST(NarrowTerminal, AnObjectSyncBarEndsAtEveryFileItCounted) {
  Services services;
  const fs::path tree = services.work.path() / "sync";
  // Very uneven sizes: a.bin holds 3000 of the 3030 bytes. A bar filled by bytes is nearly full
  // after that file alone while the count says 1/3, so the last drawing must have both the full
  // bar and 3/3.
  write_file(tree / "a.bin", std::string(3000, 'a'));
  write_file(tree / "b.bin", std::string(10, 'b'));
  write_file(tree / "c.bin", std::string(20, 'c'));
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    // Each executable syncs to a prefix of its own. On a shared one the second run would meet the
    // files the first had already stored.
    std::vector<std::string> args = {"sync", tree.string(),
                                     "zib://bkt/synced-" + std::string(testkit::executable_name(which)) + "/",
                                     "--progress"};
    if (which == Executable::ZibCli) args.insert(args.begin(), {"--endpoint", services.object.endpoint()});
    const auto shown = services.on_terminal(which, args, false, true);
    ASSERT_EQ(shown.exit_code, 0) << shown.stdout_data << shown.terminal;
    const auto lines = testkit::terminal_lines(shown.terminal);
    // The label leaves out the program name, so it fits the bars of both executables.
    const std::string last = last_bar_line(lines, " sync");
    EXPECT_NE(last.find("[==============================] 3/3 files"), std::string::npos) << last << "\n"
                                                                                         << drawn_lines(lines);
    for (const auto& line : lines) EXPECT_LE(platform::display_width(line), kColumns) << line;
  }
}

}  // namespace
}  // namespace zib::uni::narrow_terminal_e2e
