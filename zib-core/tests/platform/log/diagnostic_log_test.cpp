/*
 * Checks the diagnostic log from its parts to the whole: which level and target a filter lets
 * through, how a line is formatted and escaped, when colour is on, and where installed output
 * goes. Filter and line tests call plain functions with their inputs as arguments. The last test
 * depends on state shared by the process, namely the environment, the installed log and the stream
 * buffers, so its body runs in a child process and reports through the exit code.
 */
#include "platform/log/diagnostic_log.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "platform/env/environment.hpp"
#include "testkit/fresh_process/fresh_process.hpp"

namespace zib::platform {
namespace {

using env::EnvGuard;

TEST(LogFilter, DirectivesByTargetThenDefault) {
  struct Case {
    std::string directives;
    LogLevel level;
    std::string target;
    bool enabled;
  };
  // A directive naming the target beats a bare level wherever it stands: http=off,trace silences
  // http although trace comes later. A bare target such as http enables it down to Trace, and case
  // does not matter.
  const Case cases[] = {
      {"", LogLevel::Error, "http", true},
      {"", LogLevel::Debug, "http", false},
      {"debug", LogLevel::Debug, "http", true},
      {"debug", LogLevel::Trace, "http", false},
      {"warn,http=trace", LogLevel::Trace, "http", true},
      {"warn,http=trace", LogLevel::Info, "other", false},
      {"http", LogLevel::Trace, "http", true},
      {"off", LogLevel::Error, "http", false},
      {"http=off,trace", LogLevel::Error, "http", false},
      {"HTTP=DEBUG", LogLevel::Debug, "http", true},
      // invalid directives are skipped, valid ones around them stay
      {"=debug,http=loud,,info", LogLevel::Info, "http", true},
      {"=debug,http=loud,,info", LogLevel::Debug, "http", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogFilter::parse(c.directives).enabled(c.level, c.target), c.enabled)
        << c.directives;
  }
}

TEST(LogLine, ColourOnlyWhenAsked) {
  std::string plain = format_log_line(LogLevel::Debug, "http", "> GET / HTTP/1.1", false);
  // The search starts at the space before the level, so whatever precedes it on the line is left
  // unchecked.
  EXPECT_NE(plain.find(" DEBUG http: > GET / HTTP/1.1\n"), std::string::npos) << plain;
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  std::string coloured = format_log_line(LogLevel::Debug, "http", "x", true);
  // Only the level word is wrapped in the colour and reset sequences; the target and message stay
  // plain.
  EXPECT_NE(coloured.find("\x1b[34mDEBUG\x1b[0m http: x\n"), std::string::npos);
}

TEST(LogLine, ControlCharactersInTheMessageAreShownAsEscapes) {
  // The last two bytes are U+009B, a single character that terminals may take for the start of a
  // control sequence, so it needs escaping as much as ESC does.
  const std::string line =
      format_log_line(LogLevel::Debug, "http", "< X-Note: \x1b]0;owned\x07\x1b[31mred\rback\nnext\xc2\x9b", false);
  EXPECT_NE(line.find(" http: < X-Note: \\u001B]0;owned\\u0007\\u001B[31mred\\rback\\nnext\\u009B\n"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.find('\r'), std::string::npos);
  // The one raw newline is the terminator, so a message cannot forge a second log line.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(LogLine, NoColorMustBeNonEmptyToSwitchColourOff) {
  {
    EnvGuard guard = EnvGuard::set("NO_COLOR", "1");
    EXPECT_FALSE(log_colour_enabled());
  }
  {
    EnvGuard guard = EnvGuard::set("NO_COLOR", "");
    EXPECT_TRUE(log_colour_enabled());
  }
  EnvGuard guard = EnvGuard::unset("NO_COLOR");
  EXPECT_TRUE(log_colour_enabled());
}

// Installs the process-wide log with the filter set here and exits 0 when the
// HTTP debug line reached standard error alone, without colour.
[[noreturn]] void http_debug_lines_reach_standard_error_only() {
  // _Exit ends the process without running destructors or exit handlers, so nothing after a
  // verdict can change the exit code.
  const auto fail = [](const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
  };
  EnvGuard filter = EnvGuard::set(kLogFilterVariable, "http=debug");
  EnvGuard no_color = EnvGuard::set("NO_COLOR", "1");
  install_diagnostic_log();
  // The sink tests false when there is nothing to send HTTP debug lines to, which would mean the
  // filter set above was not picked up.
  auto sink = http_debug_sink();
  if (!sink) fail("no HTTP debug sink with http=debug");
  std::ostringstream out, err;
  // Swapping the buffers captures both streams in memory. They are put back before the checks, so
  // the checks see complete text and the streams are usable again.
  std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
  std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
  sink("> GET / HTTP/1.1");
  // Trace is more detailed than the debug level chosen for http, so this line must not show up in
  // the capture.
  log_event(LogLevel::Trace, "http", "dropped by the filter");
  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);
  if (!out.str().empty()) fail("standard output: " + out.str());
  if (err.str().find(" DEBUG http: > GET / HTTP/1.1\n") == std::string::npos) fail("standard error: " + err.str());
  if (err.str().find("dropped") != std::string::npos) fail("the trace line passed the filter: " + err.str());
  if (err.str().find('\x1b') != std::string::npos) fail("coloured despite NO_COLOR: " + err.str());
  std::_Exit(0);
}

TEST(DiagnosticLog, HttpDebugLinesGoToStandardErrorOnly) {
  // The log is installed once per process, so the case runs where no other
  // case has installed it first.
  const testkit::FreshProcessDeathTests fresh;
  EXPECT_EXIT(http_debug_lines_reach_standard_error_only(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zib::platform
