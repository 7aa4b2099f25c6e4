/*
 * Pins down when a destructive command may run: the flags, the risk and the terminal state go in,
 * and permission or an exact refusal text comes out. Helpers turn a table row into global
 * arguments, an invocation and a console over string streams, then call the guard. In a terminal a
 * question is asked unless the flags settle it; elsewhere --force is required, joined by an exact
 * --confirm when the risk is critical or the command irreversible. The wording setting changes the
 * refusal text and leaves the decision alone.
 */
#include "handler_common/destructive_guard.hpp"

#include <sstream>

#include <gtest/gtest.h>

namespace zib::handler_common {
namespace {

using agent::RiskLevel;

// The tables fill this struct by position, so a field added or moved here shifts the meaning of
// each row. The three flags in a row are terminal, force and yes; swapping two of them would still
// compile.
struct GuardCase {
  const char* name;
  bool terminal;
  bool force;
  bool yes;
  std::optional<std::string> confirm;
  RiskLevel risk;
  std::string typed;
  std::string refusal;  // empty: the command runs
};

// Keeping the prompt beside the result lets a test tell a command that ran unasked from one that
// ran after a typed yes, since both have an empty result.
struct GuardOutcome {
  std::string result;  // empty: the command runs
  std::string prompt;
};

// The --force flag travels in the invocation, while --yes and --confirm travel in the global
// arguments, so the caller must have put c.force into the invocation already.
GuardOutcome guard_outcome(const GuardCase& c, const GuardedInvocation& invocation) {
  agent::GlobalArgs args;
  args.yes = c.yes;
  args.confirm = c.confirm;
  std::istringstream input(c.typed);
  std::ostringstream prompt;
  // One flag sets both ends of the console, so these rows cover a full terminal or none; mixed
  // consoles are covered by the tests of the prompt itself.
  ConfirmConsole console{&input, &prompt, c.terminal, c.terminal};
  auto result = guard_destructive_invocation(args, invocation, console);
  return {result ? "" : *result.error().text(), prompt.str()};
}

std::string guard_answer(const GuardCase& c, GuardWording wording = GuardWording::CommandAndTarget) {
  return guard_outcome(c, {"jov-zib rm", "bkt/k", "zib://bkt/k", c.risk, c.force, wording}).result;
}

TEST(DestructiveGuard, TerminalsAskScriptsNeedForceAndCriticalScriptsAnExactConfirm) {
  // Expected when a script lacks --force at high risk. The row with --yes expects the same text,
  // as --yes answers a question and a script is not asked one.
  const std::string kNeedsForce =
      "destructive command 'jov-zib rm' for 'bkt/k' requires --force (or --yes in interactive shell)";
  // name, terminal, force, --yes, --confirm, risk, typed answer, refusal
  const std::vector<GuardCase> cases = {
      {"terminal with force", true, true, false, std::nullopt, RiskLevel::High, "", ""},
      {"terminal with yes", true, false, true, std::nullopt, RiskLevel::Critical, "", ""},
      {"terminal answered yes", true, false, false, std::nullopt, RiskLevel::High, "yes\n", ""},
      {"terminal answered no", true, false, false, std::nullopt, RiskLevel::High, "no\n", "operation cancelled by user (received 'no')"},
      {"script, high, no force", false, false, false, std::nullopt, RiskLevel::High, "", kNeedsForce},
      {"script, high, force", false, true, false, std::nullopt, RiskLevel::High, "", ""},
      {"script, yes is not force", false, false, true, std::nullopt, RiskLevel::High, "", kNeedsForce},
      {"script, critical, no force", false, false, false, std::nullopt, RiskLevel::Critical, "", "critical delete command 'jov-zib rm' for 'bkt/k' requires --force and --confirm zib://bkt/k in non-interactive execution"},
      {"script, critical, force alone", false, true, false, std::nullopt, RiskLevel::Critical, "", "critical delete command 'jov-zib rm' requires --confirm zib://bkt/k in non-interactive execution"},
      {"script, critical, force and the shown target", false, true, false, "zib://bkt/k", RiskLevel::Critical, "", ""},
      {"script, critical, force and the target as given", false, true, false, "bkt/k", RiskLevel::Critical, "", "--confirm 'bkt/k' does not match the critical resource 'zib://bkt/k' for jov-zib rm"},
  };
  // Each row runs on streams of its own, so no typed answer carries over to the next; the row's
  // name is printed on a mismatch.
  for (const GuardCase& c : cases) EXPECT_EQ(guard_answer(c), c.refusal) << c.name;
}

// The high-level commands' wording: the same decisions, the missing --force
// named with the command's risk, the missing --confirm with its target.
TEST(DestructiveGuard, TheCommandAndRiskWordingDecidesAlikeAndNamesTheRisk) {
  // The row for a critical script without --force carries the right --confirm and is still refused
  // for the missing --force: that check comes first, and a matching target does not replace it.
  const std::vector<GuardCase> cases = {
      {"terminal answered yes", true, false, false, std::nullopt, RiskLevel::Critical, "y\n", ""},
      {"terminal answered no", true, false, false, std::nullopt, RiskLevel::Critical, "\n", "operation cancelled by user (received '')"},
      {"script, high, no force", false, false, true, std::nullopt, RiskLevel::High, "", "command 'jov-zib rm' (risk=High) destructive command requires --force before execution; rerun with --force after reviewing impact"},
      {"script, critical, no force", false, false, false, "zib://bkt/k", RiskLevel::Critical, "", "command 'jov-zib rm' (risk=Critical) destructive command requires --force before execution; rerun with --force after reviewing impact"},
      {"script, high, force", false, true, false, std::nullopt, RiskLevel::High, "", ""},
      {"script, critical, force alone", false, true, false, std::nullopt, RiskLevel::Critical, "", "critical delete command 'jov-zib rm' targeting 'bkt/k' requires --confirm zib://bkt/k in non-interactive execution"},
      {"script, critical, force and the shown target", false, true, false, "zib://bkt/k", RiskLevel::Critical, "", ""},
      {"script, critical, another target", false, true, false, "zib://bkt", RiskLevel::Critical, "", "--confirm 'zib://bkt' does not match the critical resource 'zib://bkt/k' for jov-zib rm"},
  };
  // The wording is passed explicitly because guard_answer otherwise uses CommandAndTarget.
  for (const GuardCase& c : cases) EXPECT_EQ(guard_answer(c, GuardWording::CommandAndRisk), c.refusal) << c.name;
}

// The step groups' wording names the command alone; the decisions stay.
TEST(DestructiveGuard, TheCommandAloneWordingNamesOnlyTheCommand) {
  // High and critical risk share one text while --force is missing. Once it is given they part:
  // high risk runs, and critical risk asks for --confirm. A typed refusal reads the same as under
  // the other wordings.
  const std::vector<GuardCase> cases = {
      {"script, high, no force", false, false, true, std::nullopt, RiskLevel::High, "", "jov-zib rm requires --force (or run in an interactive terminal)"},
      {"script, critical, no force", false, false, false, "zib://bkt/k", RiskLevel::Critical, "", "jov-zib rm requires --force (or run in an interactive terminal)"},
      {"script, high, force", false, true, false, std::nullopt, RiskLevel::High, "", ""},
      {"script, critical, force alone", false, true, false, std::nullopt, RiskLevel::Critical, "", "critical delete command 'jov-zib rm' requires --confirm zib://bkt/k in non-interactive execution"},
      {"terminal answered no", true, false, false, std::nullopt, RiskLevel::High, "n\n", "operation cancelled by user (received 'n')"},
  };
  for (const GuardCase& c : cases) EXPECT_EQ(guard_answer(c, GuardWording::CommandAlone), c.refusal) << c.name;
}

// Shown target and confirmation target are the same text here, unlike in guard_answer. The
// irreversible mark is set after the five positional values, which leaves the wording at its
// default.
GuardOutcome irreversible_outcome(const GuardCase& c) {
  GuardedInvocation invocation{"jov-zib object set-retention", "zib://bkt/k", "zib://bkt/k", c.risk, c.force};
  invocation.irreversible = true;
  return guard_outcome(c, invocation);
}

// An irreversible write wants --force and the exact --confirm at any risk:
// a script is refused without either, and a terminal asks unless both are
// given (or --yes).
TEST(DestructiveGuard, AnIrreversibleInvocationWantsForceAndTheExactConfirm) {
  // Also expected when the exact --confirm is given without --force, so a script learns of the
  // missing --force first.
  const std::string kNeedsForce =
      "destructive command 'jov-zib object set-retention' for 'zib://bkt/k' requires --force (or --yes in "
      "interactive shell)";
  // The full prompt, heading and question together; rows that must not ask expect an empty string
  // instead.
  const std::string kAsked =
      "\u26a0 destructive command 'jov-zib object set-retention' targeting 'zib://bkt/k'\n  Type 'yes' to proceed: ";
  // Each row stays at high risk on purpose of the comparison: an ordinary command at that risk
  // runs in a script with --force alone, so a demand for --confirm here can come from the
  // irreversible mark alone.
  const auto high = RiskLevel::High;
  // name, terminal, force, --yes, --confirm, risk, typed answer, refusal; the prompt
  const std::vector<std::pair<GuardCase, std::string>> cases = {
      {{"script, nothing", false, false, false, std::nullopt, high, "", kNeedsForce}, ""},
      {{"script, the exact confirm alone", false, false, false, "zib://bkt/k", high, "", kNeedsForce}, ""},
      {{"script, force alone", false, true, false, std::nullopt, high, "", "irreversible command 'jov-zib object set-retention' requires --confirm zib://bkt/k in non-interactive execution"}, ""},
      {{"script, force and another target", false, true, false, "zib://bkt/x", high, "", "--confirm 'zib://bkt/x' does not match the resource 'zib://bkt/k' for jov-zib object set-retention"}, ""},
      {{"script, force and the exact confirm", false, true, false, "zib://bkt/k", high, "", ""}, ""},
      {{"terminal, force alone still asks", true, true, false, std::nullopt, high, "no\n", "operation cancelled by user (received 'no')"}, kAsked},
      {{"terminal, the exact confirm alone asks", true, false, false, "zib://bkt/k", high, "yes\n", ""}, kAsked},
      {{"terminal with yes", true, false, true, std::nullopt, high, "", ""}, ""},
      {{"terminal, force and the exact confirm", true, true, false, "zib://bkt/k", high, "", ""}, ""},
  };
  for (const auto& [c, prompt] : cases) {
    // Result and prompt are compared separately. With --force and no --confirm the terminal must
    // show the question, whereas --yes, or --force with the exact target, must pass with nothing
    // written.
    const GuardOutcome outcome = irreversible_outcome(c);
    EXPECT_EQ(outcome.result, c.refusal) << c.name;
    EXPECT_EQ(outcome.prompt, prompt) << c.name;
  }
}

// The drive names and confirms its targets as given.
struct DriveGuardRun {
  // The defaults describe the strictest case, a script with no flags at critical risk. A row names
  // just the fields that differ from it, and designated initializers must keep the order of
  // declaration.
  bool terminal = false;
  bool force = false;
  bool yes = false;
  bool quiet = false;
  std::optional<std::string> confirm = std::nullopt;
  std::string typed = "";
  std::string label = "jov-kelmor rm";
  RiskLevel risk = RiskLevel::Critical;
};

struct DriveGuardOutcome {
  std::string result;  // "<succeeded>" or the refusal
  std::string prompt;
};

// Starts from the default global arguments and overrides yes, quiet and confirm, so other settings
// keep their default values.
DriveGuardOutcome drive_guard(const DriveGuardRun& run) {
  agent::GlobalArgs args = agent::global_args_default();
  args.yes = run.yes;
  args.quiet = run.quiet;
  args.confirm = run.confirm;
  std::istringstream input(run.typed);
  std::ostringstream prompt;
  ConfirmConsole console{&input, &prompt, run.terminal, run.terminal};
  // Used both as the shown target and as the value to confirm, so the messages repeat the same
  // text in both places.
  const std::string target = "kelmor://a/b/c";
  auto result = guard_destructive_invocation(args, {run.label, target, target, run.risk, run.force}, console);
  // Success gets a visible marker, so an error with an empty text could not pass for it.
  return {result ? "<succeeded>" : *result.error().text(), prompt.str()};
}

TEST(DestructiveGuard, DriveDecisions) {
  const std::string ok = "<succeeded>";
  struct Case {
    DriveGuardRun run;
    std::string result;
  };
  std::vector<Case> cases;
  // Scripts.
  cases.push_back({DriveGuardRun{}, "critical delete command 'jov-kelmor rm' for 'kelmor://a/b/c' requires "
                          "--force and --confirm kelmor://a/b/c in non-interactive execution"});
  // With --force given, the refusal moves on to the next requirement and names just the missing
  // --confirm.
  cases.push_back({DriveGuardRun{.force = true},
                   "critical delete command 'jov-kelmor rm' requires --confirm kelmor://a/b/c in "
                   "non-interactive execution"});
  cases.push_back({DriveGuardRun{.force = true, .confirm = "kelmor://a/b/c"}, ok});
  // A trailing slash is enough to refuse: the target is compared as typed, not normalized.
  cases.push_back({DriveGuardRun{.force = true, .confirm = "kelmor://a/b/c/"},
                   "--confirm 'kelmor://a/b/c/' does not match the critical resource "
                   "'kelmor://a/b/c' for jov-kelmor rm"});
  // Outside a terminal --yes changes nothing; the text equals that of a run with no flags.
  cases.push_back({DriveGuardRun{.yes = true}, "critical delete command 'jov-kelmor rm' for 'kelmor://a/b/c' "
                                     "requires --force and --confirm kelmor://a/b/c in "
                                     "non-interactive execution"});
  // The risk decides, whatever the label says.
  const auto high = RiskLevel::High;
  // A copy at high risk needs no --confirm in a script. The same label at critical risk does, as
  // the last script row shows, and a delete label at high risk does not.
  cases.push_back({DriveGuardRun{.force = true, .label = "jov-kelmor cp", .risk = high}, ok});
  cases.push_back({DriveGuardRun{.label = "jov-kelmor cp", .risk = high},
                   "destructive command 'jov-kelmor cp' for 'kelmor://a/b/c' requires --force (or "
                   "--yes in interactive shell)"});
  cases.push_back({DriveGuardRun{.force = true, .label = "jov-kelmor del", .risk = high}, ok});
  cases.push_back({DriveGuardRun{.label = "jov-kelmor rm", .risk = high},
                   "destructive command 'jov-kelmor rm' for 'kelmor://a/b/c' requires --force (or "
                   "--yes in interactive shell)"});
  cases.push_back({DriveGuardRun{.force = true, .label = "jov-kelmor cp"},
                   "critical delete command 'jov-kelmor cp' requires --confirm kelmor://a/b/c in "
                   "non-interactive execution"});
  // Terminals.
  cases.push_back({DriveGuardRun{.terminal = true, .force = true}, ok});
  // Nothing is typed in this row. Had the guard asked, the end of input would have counted as a
  // refusal, so success means that no question was put.
  cases.push_back({DriveGuardRun{.terminal = true, .yes = true}, ok});
  cases.push_back({DriveGuardRun{.terminal = true, .typed = " YES \n"}, ok});
  cases.push_back({DriveGuardRun{.terminal = true, .typed = "no\n"},
                   "operation cancelled by user (received 'no')"});
  cases.push_back({DriveGuardRun{.terminal = true, .typed = "\n"}, "operation cancelled by user (received '')"});
  // Quiet makes a terminal count as non-interactive, so --yes loses its effect and the script
  // rules for critical risk apply.
  cases.push_back({DriveGuardRun{.terminal = true, .yes = true, .quiet = true},
                   "critical delete command 'jov-kelmor rm' for 'kelmor://a/b/c' requires "
                   "--force and --confirm kelmor://a/b/c in non-interactive execution"});
  for (const Case& c : cases) EXPECT_EQ(drive_guard(c.run).result, c.result) << c.run.typed;
}

// Prompt output goes to the user's screen, so it must stay empty on each path that the flags
// settle: --force in a terminal, or --force with the exact target in a script.
TEST(DestructiveGuard, PromptsOnlyWhenItMustAsk) {
  const DriveGuardOutcome asked = drive_guard(DriveGuardRun{.terminal = true, .typed = "y\n"});
  EXPECT_EQ(asked.prompt,
            "⚠ destructive command 'jov-kelmor rm' targeting 'kelmor://a/b/c'\n  Type 'yes' to "
            "proceed: ");
  EXPECT_EQ(drive_guard(DriveGuardRun{.terminal = true, .force = true}).prompt, "");
  EXPECT_EQ(drive_guard(DriveGuardRun{.force = true, .confirm = "kelmor://a/b/c"}).prompt, "");
}

}  // namespace
}  // namespace zib::handler_common
