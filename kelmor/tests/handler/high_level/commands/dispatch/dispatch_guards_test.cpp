// The drive set's dispatcher in front of the command bodies: --describe
// wins over --dry-run, the destructive guards refuse in their order with
// and without a terminal, and the target checks run before any request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/commands/dispatch/dispatch_test_support.hpp"

namespace zib::kelmor::handler {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Drives the built executable against the fake drive service and judges it by exit code, message
// text, request count and what is left in the service's model. The fixture seeds one remote file
// and one local tree; failure() and envelope() then run a command as a script would, while
// run_on_terminal() types an answer at the prompt. Requests add up over a whole test, so a check
// for zero has to stand before the first run that reaches the service. Tests that delete for real
// look at the space afterwards, not only at the output.
class DispatchGuards : public testing::DriveCliFixture {
 protected:
  void SetUp() override {
    // The base adds instance i1 and space s1, which the file below is put into, so it goes first.
    DriveCliFixture::SetUp();
    service.model().put_file("i1", "s1", "a.txt", "alpha");
    testing::write_file(dir.path() / "tree/one.txt", "1");
  }
};

TEST_F(DispatchGuards, RefusalsWithoutATerminalComeBeforeAnyRequest) {
  const std::string tree = (dir.path() / "tree").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Messages are matched as substrings, so some rows give just the telling part. --yes alone does
  // not replace --force and --confirm here. The --confirm text is compared with case (A.txt is not
  // a.txt), mv wants its source confirmed rather than its destination, and sync --delete asks for
  // the destination with its trailing slash. The last four rows are target checks, which refuse
  // without any destructive guard being involved.
  const std::vector<Case> cases = {
      {{"rm", "kelmor://i1/s1/a.txt"},
       "critical delete command 'jov-kelmor rm' for 'kelmor://i1/s1/a.txt' requires --force and --confirm "
       "kelmor://i1/s1/a.txt in non-interactive execution"},
      {{"rm", "kelmor://i1/s1/a.txt", "--yes"}, "requires --force and --confirm kelmor://i1/s1/a.txt"},
      {{"rm", "kelmor://i1/s1/a.txt", "--force"},
       "critical delete command 'jov-kelmor rm' requires --confirm kelmor://i1/s1/a.txt in non-interactive "
       "execution"},
      {{"rm", "kelmor://i1/s1/a.txt", "--force", "--confirm", "kelmor://i1/s1/A.txt"},
       "--confirm 'kelmor://i1/s1/A.txt' does not match the critical resource 'kelmor://i1/s1/a.txt' for "
       "jov-kelmor rm"},
      {{"mv", "kelmor://i1/s1/a.txt", "kelmor://i1/s1/b.txt", "--force", "--confirm", "kelmor://i1/s1/b.txt"},
       "--confirm 'kelmor://i1/s1/b.txt' does not match the critical resource 'kelmor://i1/s1/a.txt' for "
       "jov-kelmor mv"},
      // del and rm compare with the normalised URI, not the text as typed.
      {{"del", "kelmor://i1/s1/", "--force", "--confirm", "kelmor://i1/s1/"},
       "--confirm 'kelmor://i1/s1/' does not match the critical resource 'kelmor://i1/s1' for jov-kelmor del"},
      {{"sync", tree, "kelmor://i1/s1/tree/", "--delete", "--force"},
       "critical delete command 'jov-kelmor sync --delete' requires --confirm kelmor://i1/s1/tree/"},
      {{"del", "kelmor://i1/s1/docs"},
       "jov-kelmor del only removes instances or spaces; use jov-kelmor rm for files or folders"},
      {{"mkdir", "--instance", "i1", "--space", "s1"},
       "jov-kelmor mkdir requires kelmor://instance/space/folder or --instance --space --folder"},
      {{"cp", tree, (dir.path() / "copy").string()},
       "jov-kelmor cp requires at least one endpoint to be kelmor://instance/space[/path]"},
      {{"stat"}, "jov-kelmor stat requires an instance, space, file, or folder target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    // Guard refusals and target checks share exit code 6, so the message is what tells them apart.
    EXPECT_THAT(failure(c.args, 6), HasSubstr(c.message));
  }
  // Read once after the loop: a single request from any of the cases would show here.
  EXPECT_EQ(request_count(), 0u);
  EXPECT_TRUE(service.model().file("i1", "s1", "a.txt").has_value());
}

TEST_F(DispatchGuards, DescribeWinsOverDryRunAndDryRunNeedsNoForce) {
  auto described = envelope({"rm", "kelmor://i1/s1/a.txt", "--describe", "--dry-run"});
  EXPECT_EQ(described["command"], "jov-kelmor rm");
  EXPECT_EQ(described["data"]["command"], "jov-kelmor rm");
  // A plan carries execution_status, so its absence proves that the description was printed and
  // not the plan.
  EXPECT_FALSE(described["data"].contains("execution_status"));
  // Has to be read before the plan below, because planning an rm may query the service for its
  // impact preview.
  EXPECT_EQ(request_count(), 0u);

  // Neither --force nor --confirm is given and there is no terminal, yet envelope() demands exit
  // code 0.
  auto planned = envelope({"rm", "kelmor://i1/s1/a.txt", "--dry-run"});
  EXPECT_EQ(planned["data"]["execution_status"], "planned_not_executed");
  EXPECT_TRUE(service.model().file("i1", "s1", "a.txt").has_value());
}

TEST_F(DispatchGuards, EveryHighLevelCommandDescribesItselfWithoutTheService) {
  // The destructive commands stand here without --force or --confirm. The expected label uses the
  // first word only, so sync --delete still describes itself as "jov-kelmor sync".
  const std::vector<std::vector<std::string>> commands = {
      {"cp", "kelmor://i1/s1/a.txt", "/tmp/x"}, {"mv", "kelmor://i1/s1/a.txt", "kelmor://i1/s1/b"},
      {"sync", "/tmp", "kelmor://i1/s1/", "--delete"}, {"crt", "kelmor://x"}, {"del", "kelmor://i1"},
      {"rm", "kelmor://i1/s1/a.txt"}, {"ls"}, {"stat", "kelmor://i1"}, {"du", "kelmor://i1/s1/"},
      {"find", "kelmor://i1/s1/"}, {"cat", "kelmor://i1/s1/a.txt"}, {"put", "kelmor://i1/s1/p.txt"},
      {"mkdir", "kelmor://i1/s1/new"}};
  // Taken by value because the two flags are appended to each list.
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args.front());
    const std::string label = "jov-kelmor " + args.front();
    args.push_back("--describe");
    args.push_back("--dry-run");
    auto described = envelope(args);
    EXPECT_EQ(described["command"], label);
    EXPECT_EQ(described["data"]["command"], label);
  }
  EXPECT_EQ(request_count(), 0u);
}

TEST_F(DispatchGuards, TheContextComesBeforeTheChecksOfTheBody) {
  testing::write_file(dir.path() / "broken.toml", "not [valid");
  // cli_env() appends extra_env after its own entry for this variable, which holds no value, so
  // the test relies on the later entry taking effect.
  extra_env = {{"ZIB_CONFIG_PATH", (dir.path() / "broken.toml").string()}};
  EXPECT_THAT(failure({"crt", "kelmor://i1/family", "--service-type", "saas"}, 6),
              HasSubstr("Failed to parse config file"));
  EXPECT_EQ(request_count(), 0u);
}

TEST_F(DispatchGuards, ForceWithTheExactTargetRunsTheCommand) {
  // The target is typed with a trailing slash but confirmed without it: the guard and the reported
  // target both use the normalised form.
  auto deleted = envelope({"del", "kelmor://i1/s1/", "--force", "--confirm", "kelmor://i1/s1"});
  EXPECT_EQ(deleted["data"]["target"], "kelmor://i1/s1");
  EXPECT_FALSE(service.model().has_space("i1", "s1"));
}

TEST_F(DispatchGuards, SyncWithoutDeletePassesNoGuard) {
  // Uses run() and not envelope(), since only the guard's wording matters here and not how the
  // sync ends.
  auto result = run({"sync", (dir.path() / "tree").string(), "kelmor://i1/s1/tree/"});
  EXPECT_THAT(result.stderr_data, Not(HasSubstr("critical delete")));
  EXPECT_THAT(result.stderr_data, Not(HasSubstr("--confirm")));
}

TEST_F(DispatchGuards, AtATerminalTheCommandAsksAndOnlyYesProceeds) {
  const auto refused = run_on_terminal("rm kelmor://i1/s1/a.txt", "n\n");
  EXPECT_EQ(refused.exit_code, 6) << refused.stdout_data;
  EXPECT_THAT(refused.stdout_data,
              HasSubstr("destructive command 'jov-kelmor rm' targeting 'kelmor://i1/s1/a.txt'"));
  EXPECT_THAT(refused.stdout_data, HasSubstr("Type 'yes' to proceed: "));
  EXPECT_THAT(refused.stdout_data, HasSubstr("operation cancelled by user (received 'n')"));
  // Must precede the accepted del below, which does reach the service.
  EXPECT_EQ(request_count(), 0u);

  // The prompt asks for 'yes' and upper case is accepted too.
  const auto accepted = run_on_terminal("del kelmor://i1/s1", "YES\n");
  EXPECT_EQ(accepted.exit_code, 0) << accepted.stdout_data;
  EXPECT_FALSE(service.model().has_space("i1", "s1"));
}

TEST_F(DispatchGuards, AtATerminalYesPassesButQuietCountsAsAScript) {
  // The keyboard is empty because no prompt is expected: --quiet brings back the script rules,
  // under which --yes is not enough.
  const auto quiet = run_on_terminal("--quiet --yes del kelmor://i1/s1", "");
  EXPECT_EQ(quiet.exit_code, 6) << quiet.stdout_data;
  EXPECT_THAT(quiet.stdout_data, HasSubstr("requires --force and --confirm kelmor://i1/s1"));
  // The space has to survive this refusal, as the next run deletes it.
  EXPECT_TRUE(service.model().has_space("i1", "s1"));

  // Without --quiet, --yes alone answers for the prompt, and neither --force nor --confirm is
  // needed.
  const auto yes = run_on_terminal("--yes del kelmor://i1/s1", "");
  EXPECT_EQ(yes.exit_code, 0) << yes.stdout_data;
  EXPECT_THAT(yes.stdout_data, Not(HasSubstr("Type 'yes'")));
  EXPECT_FALSE(service.model().has_space("i1", "s1"));
}

}  // namespace
}  // namespace zib::kelmor::handler
