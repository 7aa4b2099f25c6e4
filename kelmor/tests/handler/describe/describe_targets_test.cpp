/*
 * Checks how parsed commands are turned into describe output: which targets are accepted, which
 * checkpoint mode cp reports, and how a command is named. Each test fills an argument struct by
 * hand, wraps it in a KelmorCommand where the function needs one, and compares the exact text
 * returned. No command line is parsed here, so the fields set in a test are its whole input.
 */
#include "kelmor/src/handler/describe/describe_targets.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/test_messages.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;

TEST(DescribeTargets, ChecksBeforeTheBody) {
  cli::StatArgs stat;
  EXPECT_EQ(failure_of(resolve_describe_targets(cli::KelmorCommand{stat})),
            "jov-kelmor stat requires an instance, space, file, or folder target");
  cli::MkdirArgs mkdir;
  // Instance and space alone are still refused for mkdir; adding the folder to the same struct is
  // what makes the next call succeed.
  mkdir.target.instance = "i";
  mkdir.target.space = "s";
  EXPECT_EQ(failure_of(resolve_describe_targets(cli::KelmorCommand{mkdir})),
            "jov-kelmor mkdir requires kelmor://instance/space/folder or --instance --space --folder");
  mkdir.target.folder = "f";
  EXPECT_TRUE(resolve_describe_targets(cli::KelmorCommand{mkdir}));
  cli::CatArgs cat;
  // The trailing slash makes this a folder path, which cat refuses while quoting the target
  // unchanged.
  cat.target.path = "kelmor://i/s/d/";
  EXPECT_EQ(failure_of(resolve_describe_targets(cli::KelmorCommand{cat})),
            "target must be an Kelmor file path: kelmor://i/s/d/");
  cli::SyncArgs sync;
  sync.source = "a";
  sync.destination = "b";
  EXPECT_EQ(failure_of(resolve_describe_targets(cli::KelmorCommand{sync})),
            "jov-kelmor sync requires at least one endpoint to be kelmor://instance/space[/path]");
  EXPECT_TRUE(resolve_describe_targets(cli::KelmorCommand{cli::RmArgs{}}));
  EXPECT_TRUE(resolve_describe_targets(cli::KelmorCommand{cli::DoctorArgs{}}));
}

TEST(DescribeTargets, CheckpointModeOfCp) {
  cli::CpArgs args;
  args.source = "kelmor://a/b/c";
  args.destination = "kelmor://a/b/d";
  EXPECT_EQ(cp_transfer_mode(args), "disabled");
  args.checkpoint = true;
  // Both ends are remote here. The steps below change one thing at a time, so their order matters:
  // each result depends on the endpoints left by the step before.
  EXPECT_EQ(cp_transfer_mode(args), "remote_copy_not_supported");
  args.destination = "./d";
  EXPECT_EQ(cp_transfer_mode(args), "range_download");
  std::swap(args.source, args.destination);
  EXPECT_EQ(cp_transfer_mode(args), "multipart_upload");
  args.destination = "./e";
  EXPECT_EQ(cp_transfer_mode(args), "invalid_transfer");
  // Recursive is decided before the endpoints are looked at: the same two local paths gave
  // invalid_transfer just above.
  args.recursive = true;
  EXPECT_EQ(cp_transfer_mode(args), "recursive_item_manifest");
}

TEST(DescribeTargets, DescriptionOfTheCurrentCommand) {
  EXPECT_EQ(high_level_command_description(cli::KelmorCommand{cli::DuArgs{}}, "jov-kelmor-cli").command,
            "jov-kelmor du");
  const agent::CommandDescription other =
      high_level_command_description(cli::KelmorCommand{cli::DoctorArgs{}}, "jov-kelmor-cli");
  EXPECT_EQ(other.command, "jov-kelmor");
  EXPECT_EQ(other.description, "Unknown high-level command");
  EXPECT_FALSE(other.api);
  EXPECT_FALSE(other.supports_dry_run);
}

}  // namespace
}  // namespace zib::kelmor::handler
