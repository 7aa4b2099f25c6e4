// Parse errors and help pages as each program shows them: usage lines name
// the program that was run, and a parse error is the validation envelope in
// every output format, at a terminal or on a pipe.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::parse_errors_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

EnvList clean_env(const testkit::TempDir& home) {
  EnvList env = testkit::isolated_env();
  env.emplace_back("HOME", home.path().string());
  return env;
}

CliRun piped(const testkit::TempDir& home, Executable which, std::vector<std::string> args,
              EnvList env = {}) {
  testkit::CliRunOptions options;
  options.env = env.empty() ? clean_env(home) : std::move(env);
  options.home = home.path();
  return testkit::run_cli(which, std::move(args), std::move(options));
}

testkit::TerminalRun on_terminal(Executable which, const std::vector<std::string>& args, EnvList env) {
  testkit::TerminalRunOptions options;
  options.env = std::move(env);
  return testkit::run_on_terminal(testkit::executable_path(which), args, options);
}

std::string without_carriage_returns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

struct BadCommand {
  Executable which;
  std::vector<std::string> args;
  std::string command;  // as the program's user types it
};

const std::vector<BadCommand>& bad_commands() {
  static const std::vector<BadCommand> commands = {
      {Executable::JovZibCli, {"cp", "--bad"}, "jov-zib-cli cp"},
      {Executable::ZibCli, {"cp", "--bad"}, "zib-cli cp"},
      {Executable::JovKelmorCli, {"ls", "--no-such-flag"}, "jov-kelmor-cli ls"},
  };
  return commands;
}

json parsed_envelope(const std::string& text) {
  return json::parse(without_carriage_returns(text), nullptr, false);
}

// Whatever format the run asks for, on a terminal or a pipe, by option or by
// the set's variable, a command line that does not parse is the envelope.
TEST(ParseErrors, EveryFormatGetsTheEnvelope) {
  testkit::TempDir home;
  struct Way {
    std::vector<std::string> options;
    bool from_variable;  // table asked through the set's output variable
  };
  const std::vector<Way> ways = {
      {{}, false}, {{"-o", "table"}, false}, {{"-o", "csv"}, false}, {{"-o", "yaml"}, false},
      {{"-o", "json"}, false}, {{}, true},
  };
  for (const BadCommand& bad : bad_commands()) {
    for (const Way& way : ways) {
      std::vector<std::string> args = bad.args;
      args.insert(args.begin(), way.options.begin(), way.options.end());
      const std::string variable = bad.which == Executable::ZibCli ? "QAVR_ZIB_OUTPUT" : "ZIB_OUTPUT";
      SCOPED_TRACE(bad.command + " " + testing::PrintToString(way.options) + (way.from_variable ? " " + variable : ""));
      EnvList env = clean_env(home);
      if (way.from_variable) env.emplace_back(variable, "table");

      const testkit::TerminalRun shown = on_terminal(bad.which, args, env);
      EXPECT_EQ(shown.exit_code, 6);
      const json terminal_envelope = parsed_envelope(shown.terminal);
      ASSERT_TRUE(terminal_envelope.is_object()) << shown.terminal;
      EXPECT_EQ(terminal_envelope["error"]["code"], "ValidationError");

      const CliRun run = piped(home, bad.which, args, env);
      EXPECT_EQ(run.exit_code, 6);
      EXPECT_EQ(run.stdout_data, "");
      const json piped_envelope = parsed_envelope(run.stderr_data);
      ASSERT_TRUE(piped_envelope.is_object()) << run.stderr_data;
      EXPECT_EQ(piped_envelope["error"]["code"], "ValidationError");
      EXPECT_EQ(piped_envelope["error"]["exit_code"], 6);
    }
  }
}

TEST(ParseErrors, OnAPipeTheEnvelopeStaysAndItsUsageNamesTheProgramRun) {
  testkit::TempDir home;
  for (const BadCommand& bad : bad_commands()) {
    SCOPED_TRACE(bad.command);
    const CliRun run = piped(home, bad.which, bad.args);
    EXPECT_EQ(run.exit_code, 6);
    EXPECT_EQ(run.stdout_data, "");
    const json envelope = json::parse(run.stderr_data, nullptr, false);
    ASSERT_TRUE(envelope.is_object()) << run.stderr_data;
    EXPECT_EQ(envelope["error"]["code"], "ValidationError");
    const std::string message = envelope["error"]["message"].get<std::string>();
    EXPECT_NE(message.find("\nUsage: " + bad.command + " "), std::string::npos) << message;
    EXPECT_EQ(message.find("jov-storage-uni-cli"), std::string::npos) << message;
  }
}

// The names under "Commands:" of a help page, "help" left out.
std::vector<std::string> subcommands(const std::string& page) {
  std::vector<std::string> names;
  const auto section = page.find("\nCommands:\n");
  if (section == std::string::npos) return names;
  std::size_t start = section + 11;
  while (start < page.size()) {
    const auto end = std::min(page.find('\n', start), page.size());
    const std::string line = page.substr(start, end - start);
    start = end + 1;
    if (line.empty()) break;
    if (line.size() < 3 || line[0] != ' ' || line[1] != ' ' || line[2] == ' ') continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name != "help") names.push_back(name);
  }
  return names;
}

// Every help page below the root: no line names the umbrella program, and
// every usage line names the program run.
TEST(UsageLines, EveryCommandsHelpNamesTheProgramRun) {
  testkit::TempDir home;
  const std::vector<std::pair<Executable, std::string>> programs = {
      {Executable::JovZibCli, "jov-zib-cli"},
      {Executable::ZibCli, "zib-cli"},
      {Executable::JovKelmorCli, "jov-kelmor-cli"},
  };
  for (const auto& [which, program] : programs) {
    SCOPED_TRACE(program);
    // The root page lists the top-level commands as "  name  text" lines;
    // the words that are no command fail to parse and are skipped.
    const CliRun root = piped(home, which, {"--help"});
    ASSERT_EQ(root.exit_code, 0) << root.stderr_data;
    std::vector<std::vector<std::string>> pending;
    std::set<std::string> seen;
    for (std::size_t start = 0; start < root.stdout_data.size();) {
      const auto end = std::min(root.stdout_data.find('\n', start), root.stdout_data.size());
      const std::string line = root.stdout_data.substr(start, end - start);
      start = end + 1;
      if (line.size() < 3 || line[0] != ' ' || line[1] != ' ' || line[2] == ' ' || line[2] == '-') continue;
      const std::string word = line.substr(2, line.find(' ', 2) - 2);
      if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos && seen.insert(word).second) {
        pending.push_back({word});
      }
    }
    std::size_t leaves = 0;
    testkit::CliRunOptions options;
    options.env = clean_env(home);
    options.home = home.path();
    // One level of the command tree at a time, its pages asked for side by
    // side.
    std::vector<std::vector<std::string>> level = std::move(pending);
    while (!level.empty()) {
      std::vector<std::vector<std::string>> lines;
      for (const std::vector<std::string>& path : level) {
        lines.push_back(path);
        lines.back().push_back("--help");
      }
      const std::vector<CliRun> pages = testkit::run_cli_each(which, lines, options);
      std::vector<std::vector<std::string>> next_level;
      for (std::size_t i = 0; i < level.size(); ++i) {
        const std::vector<std::string>& path = level[i];
        const CliRun& page = pages[i];
        if (page.exit_code != 0) continue;
        std::string words;
        for (const auto& word : path) words += " " + word;
        EXPECT_EQ(page.stdout_data.find("jov-storage-uni-cli"), std::string::npos) << program << words;
        for (std::size_t start = 0; start < page.stdout_data.size();) {
          const auto end = std::min(page.stdout_data.find('\n', start), page.stdout_data.size());
          const std::string line = page.stdout_data.substr(start, end - start);
          start = end + 1;
          if (line.starts_with("Usage: ")) {
            EXPECT_TRUE(line.starts_with("Usage: " + program + " ")) << line;
          }
        }
        const std::vector<std::string> below = subcommands(page.stdout_data);
        if (below.empty()) ++leaves;
        for (const auto& name : below) {
          std::vector<std::string> next = path;
          next.push_back(name);
          next_level.push_back(std::move(next));
        }
      }
      level = std::move(next_level);
    }
    EXPECT_GT(leaves, 10u);
  }
}

// A help flag that the list takes as a value (after "--" here) still asks
// for help: with a help language the run ends there, printing nothing, and
// the command never runs (it would fail for want of settings).
TEST(HelpRequests, AHelpFlagTakenAsAValueEndsTheRunWithoutRunningTheCommand) {
  testkit::TempDir home;
  for (Executable which : {Executable::JovZibCli, Executable::ZibCli, Executable::JovKelmorCli}) {
    for (const char* language : {"en", "zh"}) {
      const CliRun run = piped(home, which, {"ls", "--", "-h", "--language", language});
      SCOPED_TRACE(std::string(testkit::executable_name(which)) + " --language " + language);
      EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
      EXPECT_EQ(run.stdout_data, "");
      EXPECT_EQ(run.stderr_data, "");
    }
  }
}

}  // namespace
}  // namespace zib::uni::parse_errors_e2e
