#include "handler_common/destructive_guard.hpp"

#include <sstream>

#include <gtest/gtest.h>

namespace zib::handler_common {
namespace {

using agent::RiskLevel;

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

std::string guard_answer(const GuardCase& c) {
  agent::GlobalArgs args;
  args.yes = c.yes;
  args.confirm = c.confirm;
  std::istringstream input(c.typed);
  std::ostringstream prompt;
  ConfirmConsole console{&input, &prompt, c.terminal, c.terminal};
  const GuardedInvocation invocation{"jov-zib rm", "bkt/k", "zib://bkt/k", c.risk};
  auto result = guard_destructive_invocation(args, c.force, invocation, console);
  return result ? "" : *result.error().text();
}

TEST(DestructiveGuard, TerminalsAskScriptsNeedForceAndCriticalScriptsAnExactConfirm) {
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
  for (const GuardCase& c : cases) EXPECT_EQ(guard_answer(c), c.refusal) << c.name;
}

TEST(DestructiveGuard, TheSecondGateAsksNothingMoreAtATerminalAndAnExactConfirmInAScript) {
  const GuardedInvocation invocation{"jov-kelmor rm", "kelmor://i/s/d", "kelmor://i/s/d", RiskLevel::Critical};
  const auto answer = [&](bool terminal, bool force, std::optional<std::string> confirm) -> std::string {
    agent::GlobalArgs args;
    args.confirm = std::move(confirm);
    const ConfirmConsole console{nullptr, nullptr, terminal, terminal};
    auto result = require_critical_confirmation(args, force, invocation, console);
    return result ? "" : *result.error().text();
  };
  EXPECT_EQ(answer(true, false, std::nullopt), "");
  EXPECT_EQ(answer(false, false, std::nullopt),
            "critical delete command 'jov-kelmor rm' targeting 'kelmor://i/s/d' requires --force and --confirm "
            "kelmor://i/s/d in non-interactive execution");
  EXPECT_EQ(answer(false, true, std::nullopt),
            "critical delete command 'jov-kelmor rm' targeting 'kelmor://i/s/d' requires --confirm kelmor://i/s/d in "
            "non-interactive execution");
  EXPECT_EQ(answer(false, true, "kelmor://i/s/d"), "");
}

}  // namespace
}  // namespace zib::handler_common
