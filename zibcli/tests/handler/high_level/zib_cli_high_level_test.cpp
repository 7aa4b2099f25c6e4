/*
 * Drives handle_zib_cli_high_level with a runner that records instead of working. Each test parses
 * a real command line, hands the typed command to the handler, and then looks at what the runner
 * saw: the run context, the translated object-storage command and the number of calls. Refusals
 * are recognised by the error text together with a call count of zero. The fixture clears three
 * environment variables first, so that a later check can show the handler did not set them.
 */
#include "zibcli/src/handler/high_level/zib_cli_high_level.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/parser.hpp"
#include "platform/env/environment.hpp"

namespace zib::zibcli::handler {
namespace {

namespace env = platform::env;
namespace zc = jovzib::cli;
using agent::CliError;

cli::ZibCliCommand parse_high_level(std::vector<std::string> words) {
  words.insert(words.begin(), "zib");
  platform::cli::CommandDef root("zib");
  cli::augment_zib_cli_subcommands(root);
  auto matches = platform::cli::parse(root, words);
  // Joined just for the failure message, so that a line the parser refuses can be seen in the test
  // output.
  std::string joined;
  for (const auto& word : words) joined += word + " ";
  EXPECT_TRUE(matches.has_value()) << joined;
  auto command = cli::zib_cli_command_from_matches(*matches);
  EXPECT_TRUE(command.has_value());
  return std::move(*command);
}

// Filled in by recording_runner and read after the handler returns. With no call, both optionals
// stay empty and calls stays 0, which is how a refusal before the runner is told from a failure
// inside it.
struct SeenByRunner {
  std::optional<agent::RunContext> run;
  std::optional<zc::ZibCommand> command;
  int calls = 0;
};

HighLevelRunner recording_runner(SeenByRunner& seen, HighLevelOutcome result) {
  // seen is captured by reference and must outlive the runner; result is captured by value, so
  // every call gives the same outcome.
  return [&seen, result](const agent::GlobalArgs& args, const zc::ZibCommand& command) {
    ++seen.calls;
    // Copies are kept because both arguments are references that need not stay valid after the
    // runner returns.
    seen.run = args.run;
    seen.command = command;
    return result;
  };
}

constexpr const char* kForceVariables[] = {"JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING",
                                           "JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE",
                                           "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY"};

// The settings travel in the run context; the process environment is left
// as it was.
struct HighLevelEnvFixture : ::testing::Test {
  void SetUp() override {
    // The guards are kept in the fixture, not in a local, so they last through the whole test
    // body.
    for (const char* name : kForceVariables) guards.push_back(env::EnvGuard::unset(name));
  }
  void expect_environment_untouched() {
    for (const char* name : kForceVariables) EXPECT_FALSE(env::get_bytes(name).has_value()) << name;
  }
  std::vector<env::EnvGuard> guards;
};

using ZibCliHighLevel = HighLevelEnvFixture;

TEST_F(ZibCliHighLevel, RunsTheObjectStorageCommandWithThisSetsRunContext) {
  SeenByRunner seen;
  agent::GlobalArgs args;
  args.run.set = agent::CommandSetKind::ObjectStorage;  // whatever the caller held
  auto outcome = handle_zib_cli_high_level(
      args, parse_high_level({"ls", "zib://bkt/dir/", "--max-keys", "7"}), recording_runner(seen, 0));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, 0);
  ASSERT_TRUE(seen.run);
  // Neither setting was on the command line or in the caller's arguments; the handler turns both
  // on for this set.
  EXPECT_TRUE(seen.run->force_hierarchical_listing);
  EXPECT_TRUE(seen.run->force_fns_delete);
  EXPECT_EQ(seen.run->set, agent::CommandSetKind::Compatibility);
  // The caller's arguments keep their own set: the change to Compatibility is visible to the
  // runner only.
  EXPECT_EQ(args.run.set, agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(seen.command && std::holds_alternative<zc::LsArgs>(*seen.command));
  EXPECT_EQ(std::get<zc::LsArgs>(*seen.command).path, "zib://bkt/dir/");
  EXPECT_EQ(std::get<zc::LsArgs>(*seen.command).max_keys, 7u);
  expect_environment_untouched();
}

TEST_F(ZibCliHighLevel, AHandlerErrorPassesThrough) {
  SeenByRunner seen;
  // The runner itself fails here, so the test shows that its error comes back with the text
  // unchanged.
  auto outcome = handle_zib_cli_high_level({}, parse_high_level({"stat", "zib://bkt/k"}),
                                           recording_runner(seen, platform::Unexpected(
                                                                      CliError::not_found("gone"))));
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(*outcome.error().text(), "gone");
  expect_environment_untouched();
}

TEST_F(ZibCliHighLevel, RmBecomesTheObjectStorageRmFieldByField) {
  SeenByRunner seen;
  auto outcome = handle_zib_cli_high_level(
      {},
      parse_high_level({"rm", "zib://bkt/p/", "--recursive", "--force", "--all-versions",
                        "--include", "*.log", "--recursive-list-mode", "hierarchical",
                        "--batch-concurrency", "3"}),
      recording_runner(seen, 0));
  ASSERT_TRUE(outcome.has_value());
  ASSERT_TRUE(seen.command && std::holds_alternative<zc::RmArgs>(*seen.command));
  const auto& rm = std::get<zc::RmArgs>(*seen.command);
  EXPECT_EQ(rm.path, "zib://bkt/p/");
  EXPECT_TRUE(rm.recursive);
  EXPECT_TRUE(rm.force);
  EXPECT_TRUE(rm.all_versions);
  // Not given on the line, so it must stay false; a mix-up between neighbouring switches in the
  // field-by-field copy would show here.
  EXPECT_FALSE(rm.include_uploads);
  EXPECT_EQ(rm.batch_concurrency, 3u);
  EXPECT_EQ(rm.recursive_list_mode, zc::RecursiveListMode::Hierarchical);
  // This set's rm has no option for the delete mode, so the translated record leaves it empty. The
  // way of deleting is passed through force_fns_delete in the run context instead.
  EXPECT_FALSE(rm.recursive_delete_mode.has_value());
  ASSERT_TRUE(seen.run);
  EXPECT_TRUE(seen.run->force_fns_delete);
}

struct RefusedCase {
  std::vector<std::string> words;
  std::string message;
};

TEST_F(ZibCliHighLevel, UnsupportedOptionsAreRefusedBeforeAnythingChanges) {
  const std::string flat_message =
      "zib-cli recursive listing only supports delimiter=\"/\"; --recursive-list-mode flat is "
      "not supported";
  // The cp row breaks two rules at once, the storage class and the flat list mode, and expects the
  // storage-class message, which fixes the order of the two checks. The auto row shows that the
  // list-mode message names the value given, so flat_message cannot serve for it.
  const std::vector<RefusedCase> cases = {
      {{"ls"},
       "zib-cli ls only supports object listing; provide zib://bucket/prefix or --bucket BUCKET"},
      {{"cp", "a", "zib://b/a", "--recursive", "--storage-class", "STANDARD", "--recursive-list-mode", "flat"},
       "zib cp does not support --storage-class"},
      {{"sync", "d", "zib://b/d", "--recursive-list-mode", "flat"}, flat_message},
      {{"rm", "zib://b/p/", "--recursive", "--recursive-list-mode", "auto"},
       "zib-cli recursive listing only supports delimiter=\"/\"; --recursive-list-mode auto is "
       "not supported"},
      {{"find", "zib://b/", "--storage-class", "STANDARD"}, "zib find does not support --storage-class"},
      {{"put", "zib://b/k", "--storage-class", "STANDARD"}, "zib put does not support --storage-class"},
  };
  for (const auto& c : cases) {
    // A new recorder for each case, so the zero below belongs to this command alone.
    SeenByRunner seen;
    auto outcome = handle_zib_cli_high_level({}, parse_high_level(c.words), recording_runner(seen, 0));
    ASSERT_FALSE(outcome.has_value()) << c.words[0];
    EXPECT_EQ(*outcome.error().text(), c.message);
    EXPECT_EQ(agent::cli_error_exit_code(outcome.error()), 6);
    EXPECT_EQ(seen.calls, 0);
  }
  expect_environment_untouched();
}

TEST_F(ZibCliHighLevel, AUtilityCommandIsNotAHighLevelCommand) {
  SeenByRunner seen;
  // doctor parses as a command of this set, yet the handler refuses it with an error instead of
  // passing it to the runner. The predicate checked at the end agrees: false for doctor, true for
  // presign.
  auto outcome =
      handle_zib_cli_high_level({}, parse_high_level({"doctor"}), recording_runner(seen, 0));
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(*outcome.error().text(), "zib doctor is not a high-level ZIB command");
  EXPECT_EQ(seen.calls, 0);
  expect_environment_untouched();
  EXPECT_FALSE(is_zib_cli_high_level(parse_high_level({"doctor"})));
  EXPECT_TRUE(is_zib_cli_high_level(parse_high_level({"presign", "zib://b/k"})));
}

}  // namespace
}  // namespace zib::zibcli::handler
