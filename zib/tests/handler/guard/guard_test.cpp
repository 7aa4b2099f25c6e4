/*
 * Checks when a destructive command may run: which labels count as critical deletes, how a target
 * is written for confirmation, and what scripts and terminals must supply. Each guard case sets up
 * a console with a prepared answer and a set of global arguments, then sends both through one
 * helper that looks up the label's risk and calls the shared guard. The outcome is read from the
 * result and, on terminals, from the prompt text left in the console's output stream.
 */
#include "zib/src/handler/guard/guard.hpp"
#include "handler_common/destructive_guard.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

using test_helpers::refusal;

// Keeps the streams and the console that points at them together. The pointers refer to this
// object's own members, so it must stay where it was built and outlive the guard call.
struct Console {
  std::istringstream input;
  std::ostringstream prompt;
  handler_common::ConfirmConsole console;

  Console(bool terminal, std::string answer) : input(std::move(answer)) {
    console = {&input, &prompt, terminal, terminal};
  }
};

// The defaults describe a caller that has confirmed nothing. The two flags are positional, yes
// before quiet.
agent::GlobalArgs args_with(std::optional<std::string> confirm = std::nullopt, bool yes = false,
                            bool quiet = false) {
  agent::GlobalArgs args;
  args.confirm = std::move(confirm);
  args.yes = yes;
  args.quiet = quiet;
  return args;
}

// A label without a registry row gives false, and so does a critical row that deletes no data.
bool entry_is_critical_delete(std::string_view label) {
  const std::optional<registry::CommandSafety> safety = registry::command_safety(label);
  return safety && safety->risk == agent::RiskLevel::Critical && safety->deletes_data;
}

// The shared guard on an action, as the groups call it: at the risk of the
// command's entry, confirmed on the shown target.
platform::Expected<void, agent::CliError> guard_action(const agent::GlobalArgs& args, bool force,
                                                       std::string_view label, std::string_view target,
                                                       handler_common::ConfirmConsole& console) {
  const std::string shown = shown_confirm_target(label, target);
  // A label without a row is guarded at low risk instead of failing the lookup.
  const agent::RiskLevel risk = registry::command_risk(label).value_or(agent::RiskLevel::Low);
  return handler_common::guard_destructive_invocation(args, {label, target, shown, risk, force}, console);
}

// The registry row's risk decides, not the words of the label.
TEST(CriticalDelete, CommandsByTheirRegistryRisk) {
  for (const auto* label : {"jov-zib object delete", "jov-zib object batch-delete", "jov-zib bucket delete",
                            "jov-zib cors delete", "jov-zib accelerator delete-prefetch-job", "jov-zib mv",
                            "jov-zib rm", "jov-zib rb"}) {
    EXPECT_TRUE(entry_is_critical_delete(label)) << label;
  }
  // "object delete-all" and "bucket --delete" carry the word delete and still come out false.
  for (const auto* label : {"jov-zib multipart abort", "jov-zib accelerator unbind-bucket",
                            "jov-zib object set-retention", "jov-zib cors put", "jov-zib object delete-all",
                            "jov-zib bucket --delete"}) {
    EXPECT_FALSE(entry_is_critical_delete(label)) << label;
  }
  // A bare bucket name and a "//b/k" form both gain the scheme. Text with an arrow stays as it is,
  // and so does the target of a label that begins with "zib" instead of "jov-zib".
  EXPECT_EQ(shown_confirm_target("jov-zib bucket delete", "b"), "zib://b");
  EXPECT_EQ(shown_confirm_target("jov-zib rm", "//b/k"), "zib://b/k");
  EXPECT_EQ(shown_confirm_target("jov-zib mv", "a -> b"), "a -> b");
  EXPECT_EQ(shown_confirm_target("zib object delete", "b/k"), "b/k");
}

TEST(EnsureForce, ScriptsNeedForceAndCriticalDeletesNeedTheExactConfirm) {
  const std::string label = "jov-zib object delete";
  {
    // In a script, force alone is not enough for a critical delete.
    Console c(false, "");
    EXPECT_EQ(refusal(guard_action(args_with(), true, label, "zib://b/k",
                                                   c.console)),
              "critical delete command 'jov-zib object delete' requires --confirm zib://b/k in "
              "non-interactive execution");
  }
  {
    Console c(false, "");
    EXPECT_TRUE(guard_action(args_with("zib://b/k"), true, label, "zib://b/k",
                                             c.console));
  }
  {
    Console c(false, "");
    // "b/k" means the same object, but the confirm must repeat the shown address letter for
    // letter.
    EXPECT_EQ(refusal(guard_action(args_with("b/k"), true, label, "zib://b/k",
                                                   c.console)),
              "--confirm 'b/k' does not match the critical resource 'zib://b/k' for jov-zib "
              "object delete");
  }
  {
    Console c(false, "");
    EXPECT_TRUE(guard_action(args_with("zib://b"), true, "jov-zib bucket delete",
                                             "b", c.console));
  }
  {
    Console c(false, "");
    // A command that is not a critical delete needs no confirm once it is forced.
    EXPECT_TRUE(guard_action(args_with(), true, "jov-zib bucket-cors put", "b",
                                             c.console));
  }
  {
    Console c(false, "");
    EXPECT_EQ(refusal(guard_action(args_with(std::nullopt, true), false, label,
                                                   "b/k", c.console)),
              "critical delete command 'jov-zib object delete' for 'b/k' requires --force and "
              "--confirm zib://b/k in non-interactive execution");
    EXPECT_EQ(refusal(guard_action(args_with(), false, "jov-zib cors put", "b",
                                                   c.console)),
              "destructive command 'jov-zib cors put' for 'b' requires --force (or --yes in "
              "interactive shell)");
  }
}

TEST(EnsureForce, TerminalsAskUnlessForcedOrYes) {
  const std::string label = "jov-zib rm";
  {
    Console c(true, "");
    // On a terminal force settles it: even this critical delete asks nothing and needs no confirm.
    EXPECT_TRUE(guard_action(args_with(), true, label, "zib://b/k", c.console));
    EXPECT_TRUE(c.prompt.str().empty());
  }
  // The answers show that case and surrounding blanks do not matter and that a single letter is
  // enough.
  for (const auto* answer : {"Y\n", " yes \n", "YES\n"}) {
    Console c(true, answer);
    EXPECT_TRUE(guard_action(args_with(), false, label, "zib://b/k", c.console));
    EXPECT_EQ(c.prompt.str(),
              "\u26a0 destructive command 'jov-zib rm' targeting 'zib://b/k'\n  Type 'yes' to "
              "proceed: ");
  }
  // The refusal quotes the answer without its line end. Input that ends at once counts as an empty
  // answer, so a closed input cancels the command.
  for (const auto& [answer, received] :
       std::vector<std::pair<std::string, std::string>>{{"no\n", "no"}, {"\n", ""}, {"", ""}}) {
    Console c(true, answer);
    EXPECT_EQ(refusal(guard_action(args_with(), false, label, "zib://b/k",
                                                   c.console)),
              "operation cancelled by user (received '" + received + "')");
  }
  {
    // The input is empty, so a prompt would have cancelled; success shows that yes skipped the
    // question.
    Console c(true, "");
    EXPECT_TRUE(guard_action(args_with(std::nullopt, true), false, label, "x",
                                             c.console));
  }
  {
    // A fitting answer is waiting, but quiet suppresses the prompt and the command is refused
    // without reading it as consent.
    Console c(true, "yes\n");
    EXPECT_FALSE(guard_action(args_with(std::nullopt, false, true), false, label,
                                              "x", c.console));
    EXPECT_TRUE(c.prompt.str().empty());
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
