// The traversal spinner of du and find through the built executables
// against the loopback fake object service: drawn on standard error at a
// terminal and ended with the count of what was traversed, turned on and
// off by --list-echo, --no-list-echo, --progress, --no-progress and
// --quiet, written as plain lines when standard error is a pipe and asked
// for, and absent from a pipe otherwise.

#include <gtest/gtest.h>

#include <algorithm>

#include "testkit/binary_runner/terminal_lines.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

using testkit::Executable;

// Four objects on three levels, three of them ending in .txt and three below docs/. The expected
// counts of the tests rest on this tree, so adding an object changes them.
struct TreeService {
  TreeService() {
    cli.fake.put_object("bkt", "top.txt", "t");
    cli.fake.put_object("bkt", "docs/a.txt", "alpha");
    cli.fake.put_object("bkt", "docs/b.log", "bee");
    cli.fake.put_object("bkt", "docs/deep/c.txt", "sea");
  }

  // Standard error on a terminal, standard output on a pipe.
  testkit::TerminalRun on_terminal(Executable which, std::vector<std::string> args) const {
    testkit::TerminalRunOptions options;
    options.env = cli.environment();
    options.env.emplace_back("HOME", cli.home.path().string());
    options.env.emplace_back("NO_COLOR", "1");
    // With standard output on a pipe, the JSON report can be parsed by itself and the terminal
    // text holds only what went to standard error.
    options.stdout_on_terminal = false;
    // The output option has to stand before the command word, so it goes in at the front.
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_on_terminal(testkit::executable_path(which), args, options);
  }

  ObjectCli cli;
};

// "{set word} du" as the set shows its commands.
std::string shown_label(Executable which, std::string_view command) {
  return std::string(which == Executable::ZibCli ? "zib " : "jov-zib ") + std::string(command);
}

std::vector<std::string> spinner_lines(const std::vector<std::string>& lines, std::string_view label) {
  std::vector<std::string> found;
  for (const auto& line : lines) {
    // The label must open the line and be followed by a space, so "zib du" does not match a line
    // that begins with "jov-zib du". Asking for "traversing" as well leaves out other messages
    // under the same label.
    if (line.starts_with(std::string(label) + " ") && line.find("traversing") != std::string::npos) {
      found.push_back(line);
    }
  }
  return found;
}

// What du's report counts as traversed: its objects and directories.
std::uint64_t du_traversed(const std::string& out) {
  const auto envelope = nlohmann::json::parse(out, nullptr, false);
  // Output that cannot be read as a report counts as 0, which then fails the caller's comparison
  // instead of throwing.
  if (!envelope.is_object() || !envelope.contains("data")) return 0;
  return envelope["data"].value("object_count", 0ull) + envelope["data"].value("directory_count", 0ull);
}

TEST(TraversalSpinnerE2e, DuAtATerminalShowsTheSpinnerAndEndsWithTheItemsTraversed) {
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(which == Executable::ZibCli ? "zib-cli" : "jov-zib-cli");
    const TreeService service;
    const auto run = service.on_terminal(which, {"du", "zib://bkt/"});
    ASSERT_EQ(run.exit_code, 0) << run.terminal;
    const auto drawn = spinner_lines(testkit::terminal_lines(run.terminal), shown_label(which, "du"));
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(drawn.empty()) << run.terminal;
    const std::uint64_t traversed = du_traversed(run.stdout_data);
    // The four objects are the lower bound; directories that du reports are added on top.
    EXPECT_GE(traversed, 4u) << run.stdout_data;
    // The last line must repeat the very number that the report gives, so spinner and report
    // cannot drift apart.
    EXPECT_TRUE(drawn.back().ends_with(std::to_string(traversed) + " item(s) traversed")) << drawn.back();
    // The report stays on standard output, whole.
    EXPECT_EQ(run.terminal.find("\"object_count\""), std::string::npos);
  }
}

TEST(TraversalSpinnerE2e, FindAtATerminalShowsTheSpinnerAndEndsWithTheMatches) {
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(which == Executable::ZibCli ? "zib-cli" : "jov-zib-cli");
    const TreeService service;
    const auto run = service.on_terminal(which, {"find", "zib://bkt/", "--name", "*.txt"});
    ASSERT_EQ(run.exit_code, 0) << run.terminal;
    const auto drawn = spinner_lines(testkit::terminal_lines(run.terminal), shown_label(which, "find"));
    ASSERT_FALSE(drawn.empty()) << run.terminal;
    // The pattern matches top.txt, docs/a.txt and docs/deep/c.txt. The number is that of the
    // matches, since docs/b.log is the fourth object and is not counted. The leading space keeps a
    // number such as 13 from passing.
    EXPECT_TRUE(drawn.back().ends_with(" 3 item(s) traversed")) << drawn.back();
    const auto envelope = nlohmann::json::parse(run.stdout_data, nullptr, false);
    EXPECT_EQ(envelope["data"]["matches"].size(), 3u) << run.stdout_data;
  }
}

TEST(TraversalSpinnerE2e, AtATerminalTheSwitchesAndQuietTurnTheSpinnerOff) {
  // The last two entries show that --quiet wins over a switch that asks for the spinner.
  const std::vector<std::vector<std::string>> off = {
      {"--no-list-echo"}, {"--no-progress"}, {"--quiet"}, {"--quiet", "--list-echo"}, {"--quiet", "--progress"}};
  for (const std::string command : {"du", "find"}) {
    for (const auto& switches : off) {
      std::vector<std::string> args{command, "zib://bkt/"};
      args.insert(args.end(), switches.begin(), switches.end());
      SCOPED_TRACE(testing::PrintToString(args));
      const TreeService service;
      const auto run = service.on_terminal(Executable::JovZibCli, args);
      ASSERT_EQ(run.exit_code, 0) << run.terminal;
      // Both words are searched for: "traversing" belongs to the running spinner and "traversed"
      // to its closing count.
      EXPECT_EQ(run.terminal.find("traversing"), std::string::npos) << run.terminal;
      EXPECT_EQ(run.terminal.find("traversed"), std::string::npos) << run.terminal;
    }
  }
}

TEST(TraversalSpinnerE2e, OnAPipeTheSpinnerIsWrittenAsPlainLinesOnlyWhenAskedFor) {
  struct Case {
    std::vector<std::string> switches;
    bool shown;
  };
  // The last two rows settle the mixed cases: --list-echo shows the spinner despite --no-progress,
  // and --no-list-echo hides it despite --progress. The list-echo switch decides when both kinds
  // are given.
  const std::vector<Case> cases = {
      {{}, false}, {{"--list-echo"}, true}, {{"--progress"}, true}, {{"--no-list-echo"}, false},
      {{"--list-echo", "--no-progress"}, true}, {{"--progress", "--no-list-echo"}, false},
  };
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    for (const std::string command : {"du", "find"}) {
      for (const auto& c : cases) {
        std::vector<std::string> args{command, "zib://bkt/docs/"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        SCOPED_TRACE((which == Executable::ZibCli ? "zib-cli " : "jov-zib-cli ") + testing::PrintToString(args));
        const TreeService service;
        const auto run = service.cli.run(args, which);
        ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
        const auto envelope = nlohmann::json::parse(run.stdout_data, nullptr, false);
        ASSERT_TRUE(envelope.is_object()) << run.stdout_data;
        if (!c.shown) {
          EXPECT_EQ(run.stderr_data.find("traversing"), std::string::npos) << run.stderr_data;
          // A silent run has no lines left to check; its exit code and report were already checked
          // above.
          continue;
        }
        // Whole lines, with no carriage return or escape code.
        EXPECT_EQ(run.stderr_data.find('\r'), std::string::npos) << run.stderr_data;
        EXPECT_EQ(run.stderr_data.find('\x1b'), std::string::npos) << run.stderr_data;
        const auto drawn = spinner_lines(testkit::terminal_lines(run.stderr_data), shown_label(which, command));
        ASSERT_FALSE(drawn.empty()) << run.stderr_data;
        // The closing count means something different for each command: objects plus directories
        // for du, matches for find.
        const std::uint64_t count = command == "du" ? du_traversed(run.stdout_data) : envelope["data"]["matches"].size();
        EXPECT_TRUE(drawn.back().ends_with(" " + std::to_string(count) + " item(s) traversed")) << drawn.back();
        EXPECT_NE(drawn.back().find(" traversing "), std::string::npos) << drawn.back();
      }
    }
  }
}

TEST(TraversalSpinnerE2e, AFailedListingLeavesNoFinishedSpinner) {
  TreeService service;
  // Refuses each listing of the bucket, so neither command can finish its traversal.
  service.cli.fake.on("GET", "/bkt/?", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply refused;
    refused.status = 403;
    refused.body = testkit::service_error_body("AccessDenied", "denied");
    return refused;
  });
  for (const std::string command : {"du", "find"}) {
    SCOPED_TRACE(command);
    // The spinner has to be asked for here, as standard error is a pipe. Without the switch
    // nothing would be drawn and the check below would hold for no reason.
    const auto run = service.cli.run({command, "zib://bkt/", "--list-echo"});
    EXPECT_NE(run.exit_code, 0);
    // Only the closing count is ruled out. A line saying "traversing" may still have been written
    // before the failure.
    EXPECT_EQ(run.stderr_data.find("traversed"), std::string::npos) << run.stderr_data;
  }
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
