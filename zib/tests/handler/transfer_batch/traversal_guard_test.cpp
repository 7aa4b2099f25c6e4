/*
 * Tests the path traversal guard of batch transfers, from the check of a single path up to the
 * decision over a list of planned items. Component detection comes first, then the choice of the
 * text the user must confirm, then the answer given with and without a terminal. Decisions are
 * compared as text through text_of, where "ok" means the transfer may go on. The console runs on
 * string streams, so prompts and warnings can be compared as well.
 */
#include "zib/src/handler/transfer_batch/traversal_guard.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

#include <sstream>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

using test_helpers::text_of;

using std::nullopt;

// The console holds pointers to the two streams of the same object, so a moved FakeConsole would
// still point at the old one. Build it in place, as the tests do.
struct FakeConsole {
  std::istringstream in;
  std::ostringstream out;
  handler_common::ConfirmConsole console;

  // The one flag fills both of the console's last two fields, so a case cannot set them apart.
  FakeConsole(std::string answer, bool terminal) : in(std::move(answer)) {
    console = {&in, &out, terminal, terminal};
  }
};

TransferItem item(std::string source, std::string destination) {
  TransferItem t;
  t.source = std::move(source);
  t.destination = std::move(destination);
  return t;
}

TEST(TraversalGuard, TraversalComponents) {
  // A component counts only when it is exactly "..", and both slash and backslash separate
  // components: "a\\..\\b" splits into a, .. and b. It counts at the start, in the middle, at the
  // end or alone.
  for (const auto* risky : {"../out", "out/../x", "a\\..\\b", "a/..", "..", "..\\x"}) {
    EXPECT_TRUE(has_traversal_component(risky)) << risky;
  }
  // Dots inside a longer name are harmless, three dots are an ordinary name, and an empty path has
  // no component to object to.
  for (const auto* plain : {"...", "..a", "a..b", "a/.../b", "", "a/b"}) {
    EXPECT_FALSE(has_traversal_component(plain)) << plain;
  }
}

TEST(TraversalGuard, Targets) {
  // The star opens the outer result, which can fail; the value inside is itself optional. For a
  // remote source with ".." in its key, the text to confirm is the local destination.
  EXPECT_EQ(*traversal_target("zib://bk/a/../b.txt", "out", nullopt), "out");
  // When the third argument is given, it replaces the destination as the text to confirm.
  EXPECT_EQ(*traversal_target("zib://bk/a/../b.txt", "out", std::string("out/b.txt")), "out/b.txt");
  EXPECT_EQ(*traversal_target("../x.txt", "zib://bk/x.txt", nullopt), "../x.txt");
  // With both sides local and risky, the two paths are joined into one text.
  EXPECT_EQ(*traversal_target("../x.txt", "../y", nullopt), "../x.txt -> ../y");
  // An empty optional inside a successful result means there is no risk, which is different from
  // the failed result below.
  EXPECT_EQ(*traversal_target("zib://bk/a..b/c", "out", nullopt), nullopt);
  EXPECT_EQ(*traversal_target("zib://bk/k", "zib://bk/../k", nullopt), nullopt);
  // A URI with nothing after its scheme fails the call itself instead of reporting that there is
  // no target.
  EXPECT_FALSE(traversal_target("zib://", "out", nullopt));
}

TEST(TraversalGuard, InteractiveDecisions) {
  agent::GlobalArgs args;
  // The answer is trimmed and its case ignored, so "  YES \n" passes. Empty input means end of
  // input and counts as a refusal. With force or destructive set, the same empty input is
  // accepted, because no answer is needed.
  const struct {
    std::string answer;
    bool force, destructive;
    std::string want;
  } cases[] = {
      {"  YES \n", false, false, "ok"},
      {"y\n", false, false, "ok"},
      {"no\n", false, false, "operation cancelled by user (received 'no')"},
      {"", false, false, "operation cancelled by user (received '')"},
      {"", true, false, "ok"},
      {"", false, true, "ok"},
  };
  for (const auto& c : cases) {
    // A new console for each case keeps the output of one case out of the next comparison.
    FakeConsole fake(c.answer, true);
    EXPECT_EQ(text_of(confirm_traversal_target(args, c.force, c.destructive, "jov-zib cp", "../t",
                                               fake.console)),
              c.want)
        << c.answer;
    // A destructive command is not asked twice: the guard only warns and leaves the question to
    // the later destructive confirmation.
    if (c.destructive) {
      EXPECT_EQ(fake.out.str(),
                "warn: path traversal risk detected for ../t; destructive confirmation is still "
                "required\n");
    } else if (!c.force) {
      // End of input echoes no line end: the prompt ends its own line.
      EXPECT_EQ(fake.out.str(), "path traversal risk targeting '../t'\n  Type 'yes' to proceed: " +
                                    std::string(c.answer.empty() ? "\n" : ""));
    }
  }
}

TEST(TraversalGuard, NonInteractiveDecisions) {
  // Without a dialogue, both force and a confirm value equal to the target are needed. The
  // comparison is exact, so "../t/" does not confirm "../t". The last row has a terminal but is
  // quiet, and is still treated as non-interactive.
  const struct {
    bool quiet, terminal, force;
    std::optional<std::string> confirm;
    std::string want;
  } cases[] = {
      {false, false, false, "../t",
       "path traversal risk for '../t' in jov-zib sync requires --force and --confirm ../t in "
       "non-interactive execution"},
      {false, false, true, nullopt,
       "path traversal risk for '../t' in jov-zib sync requires --confirm ../t in "
       "non-interactive execution"},
      {false, false, true, "../t/",
       "--confirm '../t/' does not match the path traversal target '../t' for jov-zib sync"},
      {false, false, true, "../t", "ok"},
      {true, true, false, nullopt,
       "path traversal risk for '../t' in jov-zib sync requires --force and --confirm ../t in "
       "non-interactive execution"},
  };
  for (const auto& c : cases) {
    agent::GlobalArgs args;
    args.run.set = agent::CommandSetKind::ObjectStorage;
    args.quiet = c.quiet;
    args.confirm = c.confirm;
    // A "yes" is waiting in the input, so a guard that read it would let the refused rows pass and
    // fail the comparison.
    FakeConsole fake("yes\n", c.terminal);
    EXPECT_EQ(text_of(confirm_traversal_target(args, c.force, false, "jov-zib sync", "../t",
                                               fake.console)),
              c.want);
    EXPECT_EQ(fake.out.str(), "");
  }
}

TEST(TraversalGuard, PlannedItemsDecideWhetherToAsk) {
  agent::GlobalArgs args;
  // With no terminal, force or confirm value, any question would end in a refusal, so "ok" shows
  // that nothing was asked. The ".." in the remote key does not matter here, since the planned
  // destination out/k has none.
  FakeConsole quiet_run("", false);
  EXPECT_EQ(text_of(confirm_traversal_risk(args, "jov-zib cp", false, false, "out",
                                           {item("a", "out/a"), item("zib://b/../k", "out/k")},
                                           quiet_run.console)),
            "ok");
  // One risky item among harmless ones is enough, and a local source counts even when its
  // destination is plain.
  FakeConsole risky_run("", false);
  EXPECT_NE(text_of(confirm_traversal_risk(args, "jov-zib cp", false, false, "out",
                                           {item("a", "out/a"), item("src/../a", "out/a")},
                                           risky_run.console)),
            "ok");
}

}  // namespace
}  // namespace zib::jovzib::handler
