/*
 * Exercises the two confirmation gates that stand before a destructive command. A GuardRun
 * describes one invocation, guard() passes it through confirm_destructive and, for critical risk,
 * on to require_critical_delete_confirmation, and the Outcome holds the refusal or success text
 * together with what was prompted. String streams take the place of the console, so terminal and
 * script behaviour are chosen by a flag. The last test calls the second gate directly, because the
 * first one refuses the same script input earlier and would hide its wording.
 */
#include "kelmor/src/handler/guard/guard.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/test_messages.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;

// Defaults describe the strictest case: a critical delete from a script with no flag given. The
// cases use designated initializers, which must follow the declaration order, so moving a field
// here breaks them.
struct GuardRun {
  bool terminal = false;
  bool force = false;
  bool yes = false;
  bool quiet = false;
  std::optional<std::string> confirm = std::nullopt;
  std::string typed = "";
  std::string label = "jov-kelmor rm";
  agent::RiskLevel risk = agent::RiskLevel::Critical;
};

struct Outcome {
  std::string result;  // "<succeeded>" or the refusal
  std::string prompt;
};

// Both terminal flags of the console get the same value, so a run is either fully interactive or
// fully scripted.
Outcome guard(const GuardRun& run) {
  agent::GlobalArgs args = agent::global_args_default();
  args.yes = run.yes;
  args.quiet = run.quiet;
  args.confirm = run.confirm;
  std::istringstream input(run.typed);
  std::ostringstream prompt;
  handler_common::ConfirmConsole console{&input, &prompt, run.terminal, run.terminal};
  const std::string target = "kelmor://a/b/c";
  auto first = confirm_destructive(args, run.force, run.label, target, run.risk, console);
  // A refusal by the first gate ends the run, so the result text shows which gate spoke.
  if (!first) return {failure_of(first), prompt.str()};
  // The dispatcher guards only critical invocations with the second gate.
  if (run.risk != agent::RiskLevel::Critical) return {"<succeeded>", prompt.str()};
  // On success failure_of yields "<succeeded>", the same text the early return above uses, which
  // lets one table cover both risk levels.
  return {failure_of(require_critical_delete_confirmation(args, run.force, run.label, target,
                                                          console)),
          prompt.str()};
}

TEST(DestructiveGuard, Decisions) {
  const std::string ok = "<succeeded>";
  struct Case {
    GuardRun run;
    std::string result;
  };
  std::vector<Case> cases;
  // Scripts.
  cases.push_back({GuardRun{}, "critical delete command 'jov-kelmor rm' for 'kelmor://a/b/c' requires "
                          "--force and --confirm kelmor://a/b/c in non-interactive execution"});
  // With --force given, the refusal names only what is still lacking, the --confirm value.
  cases.push_back({GuardRun{.force = true},
                   "critical delete command 'jov-kelmor rm' requires --confirm kelmor://a/b/c in "
                   "non-interactive execution"});
  cases.push_back({GuardRun{.force = true, .confirm = "kelmor://a/b/c"}, ok});
  // The confirmation is compared exactly: one trailing slash more than the target is already a
  // mismatch.
  cases.push_back({GuardRun{.force = true, .confirm = "kelmor://a/b/c/"},
                   "--confirm 'kelmor://a/b/c/' does not match the critical resource "
                   "'kelmor://a/b/c' for jov-kelmor rm"});
  // In a script --yes counts for nothing: the refusal is the one given with no flags at all.
  cases.push_back({GuardRun{.yes = true}, "critical delete command 'jov-kelmor rm' for 'kelmor://a/b/c' "
                                     "requires --force and --confirm kelmor://a/b/c in "
                                     "non-interactive execution"});
  // The risk decides, whatever the label says.
  const auto high = agent::RiskLevel::High;
  cases.push_back({GuardRun{.force = true, .label = "jov-kelmor cp", .risk = high}, ok});
  cases.push_back({GuardRun{.label = "jov-kelmor cp", .risk = high},
                   "destructive command 'jov-kelmor cp' for 'kelmor://a/b/c' requires --force (or "
                   "--yes in interactive shell)"});
  cases.push_back({GuardRun{.force = true, .label = "jov-kelmor del", .risk = high}, ok});
  cases.push_back({GuardRun{.label = "jov-kelmor rm", .risk = high},
                   "destructive command 'jov-kelmor rm' for 'kelmor://a/b/c' requires --force (or "
                   "--yes in interactive shell)"});
  cases.push_back({GuardRun{.force = true, .label = "jov-kelmor cp"},
                   "critical delete command 'jov-kelmor cp' requires --confirm kelmor://a/b/c in "
                   "non-interactive execution"});
  // Terminals.
  cases.push_back({GuardRun{.terminal = true, .force = true}, ok});
  cases.push_back({GuardRun{.terminal = true, .yes = true}, ok});
  // The answer is trimmed and compared without regard to case, so " YES " is accepted.
  cases.push_back({GuardRun{.terminal = true, .typed = " YES \n"}, ok});
  cases.push_back({GuardRun{.terminal = true, .typed = "no\n"},
                   "operation cancelled by user (received 'no')"});
  cases.push_back({GuardRun{.terminal = true, .typed = "\n"}, "operation cancelled by user (received '')"});
  // Quiet turns a terminal into a non-interactive run: --yes, enough two cases up the list without
  // --quiet, now gets the script refusal.
  cases.push_back({GuardRun{.terminal = true, .yes = true, .quiet = true},
                   "critical delete command 'jov-kelmor rm' for 'kelmor://a/b/c' requires "
                   "--force and --confirm kelmor://a/b/c in non-interactive execution"});
  for (const Case& c : cases) EXPECT_EQ(guard(c.run).result, c.result) << c.run.typed;
}

TEST(DestructiveGuard, PromptsOnlyWhenItMustAsk) {
  const Outcome asked = guard(GuardRun{.terminal = true, .typed = "y\n"});
  // Comparing the whole stream also fixes that the question is written once, with no second prompt
  // from the later gate.
  EXPECT_EQ(asked.prompt,
            "⚠ destructive command 'jov-kelmor rm' targeting 'kelmor://a/b/c'\n  Type 'yes' to "
            "proceed: ");
  EXPECT_EQ(guard(GuardRun{.terminal = true, .force = true}).prompt, "");
  EXPECT_EQ(guard(GuardRun{.force = true, .confirm = "kelmor://a/b/c"}).prompt, "");
}

TEST(DestructiveGuard, SecondGateWording) {
  agent::GlobalArgs args = agent::global_args_default();
  std::istringstream input;
  std::ostringstream prompt;
  const handler_common::ConfirmConsole script{&input, &prompt, false, false};
  // This gate says "targeting" where the first one says "for", which tells the two refusals apart.
  EXPECT_EQ(failure_of(require_critical_delete_confirmation(args, false, "jov-kelmor del", "kelmor://i",
                                                            script)),
            "critical delete command 'jov-kelmor del' targeting 'kelmor://i' requires --force and "
            "--confirm kelmor://i in non-interactive execution");
  EXPECT_EQ(failure_of(require_critical_delete_confirmation(args, true, "jov-kelmor del", "kelmor://i",
                                                            script)),
            "critical delete command 'jov-kelmor del' targeting 'kelmor://i' requires --confirm "
            "kelmor://i in non-interactive execution");
}

}  // namespace
}  // namespace zib::kelmor::handler
