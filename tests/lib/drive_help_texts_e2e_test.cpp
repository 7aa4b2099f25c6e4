// The drive program's help pages as it prints them: the examples of crt
// and ls line for line, and no page, also the one a bare `skill` is
// refused with, lists the global options only object storage takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::drive_help_texts_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

CliRun run_drive(const testkit::TempDir& home, std::vector<std::string> args) {
  testkit::CliRunOptions options;
  options.env = testkit::isolated_env();
  options.env.emplace_back("HOME", home.path().string());
  options.home = home.path();
  return testkit::run_cli(Executable::JovKelmorCli, std::move(args), std::move(options));
}

// The "Examples:" section of a help page, up to the next blank line.
std::string examples_section(const std::string& page) {
  const std::size_t at = page.find("\nExamples:\n");
  if (at == std::string::npos) return "";
  const std::size_t end = page.find("\n\n", at + 1);
  return page.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

struct ExamplesCase {
  std::vector<std::string> args;
  std::string examples;
};

TEST(DriveHelpTexts, CrtAndLsShowTheirExamplesLineForLine) {
  testkit::TempDir home;
  const std::vector<ExamplesCase> cases = {
      {{"crt", "--help"},
       "Examples:\n"
       "  jov-kelmor-cli --auth-mode aksk crt kelmor://inst-name" + std::string(18, ' ') +
           "# AK/SK Instance default: quillet\n"
           "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-name" + std::string(17, ' ') +
           "# OAuth Instance default: paas\n"
           "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-id/personal" + std::string(10, ' ') +
           "# OAuth user Space default: logged-in user_id\n"
           "  jov-kelmor-cli --auth-mode oauth crt kelmor://inst-id/team --owner-type group --owner-id group-id\n"
           "  jov-kelmor-cli crt --instance inst-id --space docs --index-enabled"},
      {{"ls", "--help"},
       "Examples:\n"
       "  jov-kelmor-cli ls\n"
       "  jov-kelmor-cli ls --instance myinst\n"
       "  jov-kelmor-cli ls kelmor://myinst --owner-type group\n"
       "  jov-kelmor-cli ls --instance myinst --space myspace\n"
       "  jov-kelmor-cli ls kelmor://myinst/myspace/prefix/ --max-keys 100"},
  };
  for (const ExamplesCase& test : cases) {
    for (const char* flag : {"--help", "-h"}) {
      std::vector<std::string> args = {test.args.front(), flag};
      SCOPED_TRACE(args.front() + " " + flag);
      const CliRun run = run_drive(home, args);
      ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
      EXPECT_EQ(examples_section(run.stdout_data), test.examples) << run.stdout_data;
    }
  }
}

// The text a run shows as help: the page itself, or the message of the
// envelope a refused command line is answered with.
std::string shown_help(const CliRun& run) {
  if (run.exit_code == 0) return run.stdout_data;
  const json envelope = json::parse(run.stderr_data, nullptr, false);
  if (!envelope.is_object() || !envelope["error"].is_object()) return run.stderr_data;
  return envelope["error"].value("message", "");
}

struct HelpCase {
  std::vector<std::string> args;
  int exit_code;
};

TEST(DriveHelpTexts, NoPageListsObjectStorageOnlyGlobalOptions) {
  testkit::TempDir home;
  const std::vector<HelpCase> cases = {
      {{"skill"}, 6},
      {{"skill", "--help"}, 0},
      {{"skill", "-h"}, 0},
      {{"skill", "list", "--help"}, 0},
      {{"skill", "export", "-h"}, 0},
      {{"ls", "--help"}, 0},
  };
  for (const HelpCase& test : cases) {
    std::string name;
    for (const std::string& word : test.args) name += word + " ";
    SCOPED_TRACE(name);
    const CliRun run = run_drive(home, test.args);
    EXPECT_EQ(run.exit_code, test.exit_code) << run.stderr_data;
    const std::string page = shown_help(run);
    EXPECT_NE(page.find("Usage: jov-kelmor-cli " + test.args.front()), std::string::npos) << page;
    EXPECT_NE(page.find("--auth-mode"), std::string::npos) << page;
    for (const char* option : {"--psm", "--idc", "--cluster", "--addr-family", "--control-endpoint",
                               "--account-id"}) {
      EXPECT_EQ(page.find(option), std::string::npos) << option << "\n" << page;
    }
  }
}

}  // namespace
}  // namespace zib::uni::drive_help_texts_e2e
