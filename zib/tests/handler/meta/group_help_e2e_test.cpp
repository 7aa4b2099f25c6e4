// The help of the bucket-configuration groups through the built executable:
// the groups with examples end their help with them, after the option list;
// the others show none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::jovzib {
namespace {

using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

// Runs the built command-line program for one group at a time and checks where its help shows
// examples. help_of lists the variables that could change the output with no value, then passes
// the group and the help flag as the only arguments. One test looks for a group's exact example
// lines after its option list; the other makes sure that groups without examples print no such
// heading.
CliRun help_of(const std::string& group, const std::string& flag) {
  CliRunOptions options;
  for (const char* name : {"JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX", "ZIB_OUTPUT", "NO_COLOR"}) {
    options.env.emplace_back(name, std::nullopt);
  }
  return testkit::run_cli(Executable::JovZibCli, {group, flag}, std::move(options));
}

// The expected help block of one group, heading included. The lines are matched exactly, with
// their order and two-space indent.
struct GroupExamples {
  std::string group;
  std::vector<std::string> lines;
};

// Puts a newline between lines but none at the end: {"a", "b"} gives "a\nb". The separator depends
// on the text so far being non-empty, so an empty first line would leave no trace.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

TEST(GroupHelpE2e, GroupsWithExamplesEndTheirHelpWithThem) {
  // Wording is compared byte for byte, so a changed example in the program needs the same change
  // here. The versioning entry has no delete line, unlike policy or cors.
  const std::vector<GroupExamples> cases = {
      {"acl",
       {"Examples:", "  jov-zib-cli acl get --bucket mybucket",
        "  jov-zib-cli acl set --bucket mybucket --acl public-read",
        "  jov-zib-cli object get-acl --bucket mybucket --key file.txt",
        "  jov-zib-cli object set-acl --bucket mybucket --key file.txt --acl private"}},
      {"policy",
       {"Examples:", "  jov-zib-cli policy get --bucket mybucket",
        "  jov-zib-cli policy set --bucket mybucket --config file://policy.json",
        "  jov-zib-cli policy delete --bucket mybucket --force"}},
      {"cors",
       {"Examples:", "  jov-zib-cli cors get --bucket mybucket",
        "  jov-zib-cli cors set --bucket mybucket --config file://cors.json",
        "  jov-zib-cli cors delete --bucket mybucket --force"}},
      {"encryption",
       {"Examples:", "  jov-zib-cli encryption get --bucket mybucket",
        "  jov-zib-cli encryption set --bucket mybucket --config file://encryption.json",
        "  jov-zib-cli encryption delete --bucket mybucket --force"}},
      {"versioning",
       {"Examples:", "  jov-zib-cli versioning get --bucket mybucket",
        "  jov-zib-cli versioning set --bucket mybucket --config '{\"Status\":\"Enabled\"}'"}},
      {"lifecycle",
       {"Examples:", "  jov-zib-cli lifecycle get --bucket mybucket",
        "  jov-zib-cli lifecycle set --bucket mybucket --config file://lifecycle.json",
        "  jov-zib-cli lifecycle delete --bucket mybucket --force"}},
      {"replication",
       {"Examples:", "  jov-zib-cli replication get --bucket mybucket",
        "  jov-zib-cli replication set --bucket mybucket --config file://replication.json",
        "  jov-zib-cli replication delete --bucket mybucket --force"}},
      {"tagging",
       {"Examples:", "  jov-zib-cli tagging get --bucket mybucket",
        "  jov-zib-cli tagging set --bucket mybucket --config file://tags.json",
        "  jov-zib-cli tagging delete --bucket mybucket --force"}},
  };
  for (const GroupExamples& entry : cases) {
    // The long and short flags must both print the block, so each group is run twice.
    for (const std::string flag : {"--help", "-h"}) {
      const CliRun help = help_of(entry.group, flag);
      ASSERT_EQ(help.exit_code, 0) << entry.group << help.stderr_data;
      const std::string& text = help.stdout_data;
      // The block stands on its own lines, once, after the option list.
      const std::string block = "\n" + joined(entry.lines) + "\n";
      // The block begins with a newline, which forces "Examples:" to the start of a line; the
      // position found is that of the newline, not of the heading.
      const auto at = text.find(block);
      ASSERT_NE(at, std::string::npos) << entry.group << " " << flag << "\n" << text;
      // find returns the first match, so this rules out an earlier "Examples:". With the block at
      // 500, the heading must be first seen at 501.
      EXPECT_EQ(text.find("Examples:"), at + 1) << entry.group << " " << flag << "\n" << text;
      // A missing option list fails too: find then returns npos, the largest size value, which is
      // not less than the block's position.
      EXPECT_LT(text.find("\nOptions:\n"), at) << entry.group << " " << flag;
      EXPECT_LT(text.find("  -h, --help"), at) << entry.group << " " << flag;
    }
  }
}

TEST(GroupHelpE2e, GroupsWithoutExamplesShowNone) {
  for (const std::string group : {"worm", "https-config", "quota", "trash", "website", "mirror", "rename"}) {
    const CliRun help = help_of(group, "--help");
    ASSERT_EQ(help.exit_code, 0) << group << help.stderr_data;
    // Finding the command list first shows that real group help was printed, so the missing
    // heading below cannot pass merely because the output was empty.
    EXPECT_NE(help.stdout_data.find("\nCommands:\n"), std::string::npos) << group << help.stdout_data;
    EXPECT_EQ(help.stdout_data.find("Examples:"), std::string::npos) << group << "\n" << help.stdout_data;
  }
}

}  // namespace
}  // namespace zib::jovzib
