/*
 * Every Outcome here is an exit code or a CliError, and handle_jov_kelmor_command picks the path
 * that produces it. Auth commands leave first, high-level commands go through run_high_level, and
 * what remains is offered to the meta commands. Describe and dry-run answers are built as JSON and
 * leave through print_success in a success envelope, so neither reaches a command body. Only the
 * real run builds a console and passes the guard and the target checks.
 */
#include "kelmor/src/handler/dispatch/kelmor_dispatch.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "agent/envelope.hpp"
#include "kelmor/src/cli/command_label.hpp"
#include "kelmor/src/handler/auth/auth_command.hpp"
#include "kelmor/src/handler/auth/unified_lookup_factory.hpp"
#include "kelmor/src/handler/describe/describe_targets.hpp"
#include "kelmor/src/handler/guard/guarded_invocation.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/dry_run_plans.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_dispatch.hpp"
#include "kelmor/src/handler/meta/meta_commands.hpp"
#include "kelmor/src/handler/model/utility_describe.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;
namespace cli = kelmor::cli;

using Outcome = platform::Expected<int, CliError>;

// Exit code 0 is returned only once the envelope is out; a failed output step becomes the
// command's error.
Outcome print_success(const agent::GlobalArgs& args, std::string command, nlohmann::json data, std::ostream& out) {
  auto printed = output_envelope(args, agent::Envelope::success(std::move(command), std::move(data)), out);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

// The envelope is named after the row found, so a label outside the table is reported under the
// fallback name "jov-kelmor".
Outcome describe_high_level(const agent::GlobalArgs& args, const cli::KelmorCommand& command, std::ostream& out) {
  agent::CommandDescription description = high_level_command_description(command, args.run.example_prefixes.drive);
  std::string label = description.command;
  return print_success(args, std::move(label), agent::to_json(description), out);
}

// The path of the auth action named: its parameters are that action's.
std::string auth_action_path(const cli::AuthCommand& command, std::string_view label) {
  // Without an action there is nothing to visit, and this return keeps the dereference below from
  // touching an empty value.
  if (!command.action) return std::string(label);
  const char* word = std::visit(
      [](const auto& action) -> const char* {
        using Action = std::decay_t<decltype(action)>;
        // The last branch takes whatever is neither status nor login, so a new action type would
        // be described as logout until it gets its own branch.
        if constexpr (std::is_same_v<Action, cli::AuthStatus>) return "status";
        else if constexpr (std::is_same_v<Action, cli::LoginArgs>) return "login";
        else return "logout";
      },
      *command.action);
  // For LoginArgs this gives "jov-kelmor auth login", the path used to look up the catalog.
  return std::string(label) + " " + word;
}

// The describe record of `jov-kelmor auth`, taken from the utility catalog,
// with the parameters of the action named (only login takes the OAuth
// settings).
Outcome describe_auth(const agent::GlobalArgs& args, const cli::AuthCommand& command, std::ostream& out) {
  constexpr std::string_view kAuthLabel = "jov-kelmor auth";
  auto description =
      describe_kelmor_utility_command(auth_action_path(command, kAuthLabel), args.run.example_prefixes.drive);
  if (!description) return Unexpected(CliError::validation("no metadata registered for jov-kelmor auth"));
  (*description)["command"] = kAuthLabel;
  // The lookup used the action's path, but the record and the envelope both carry the bare label:
  // describing `auth login` still answers as "jov-kelmor auth".
  return print_success(args, std::string(kAuthLabel), std::move(*description), out);
}

// Returns before the guard and the target checks of the real run, so a plan never asks for
// confirmation; a plan that cannot be built is the command's error.
Outcome plan_high_level(const agent::GlobalArgs& args, const cli::KelmorAuthArgs& auth,
                        const cli::KelmorCommand& command, std::ostream& out) {
  auto plan = plan_kelmor_high_level_command(args, auth.auth_mode, command);
  if (!plan) return Unexpected(std::move(plan.error()));
  return print_success(args, cli::kelmor_command_name(command), std::move(*plan), out);
}

Outcome run_high_level(const agent::GlobalArgs& args, const cli::KelmorAuthArgs& auth,
                       const cli::KelmorCommand& command, std::ostream& out) {
  // Describe is tested first, so it wins when both flags are set.
  if (args.describe) return describe_high_level(args, command, out);
  if (args.dry_run) return plan_high_level(args, auth, command, out);
  handler_common::ConfirmConsole console = handler_common::process_console(args.run);
  // Must stay ahead of the body: a refusal here returns before anything is run. The same console
  // object serves any prompt the guard needs.
  if (auto guarded = guard_drive_invocation(args, command, console); !guarded) {
    return Unexpected(std::move(guarded.error()));
  }
  // Runs after the guard, so a refused confirmation is reported before an error found by these
  // checks.
  if (auto checked = resolve_describe_targets(command); !checked) {
    return Unexpected(std::move(checked.error()));
  }
  return handle_kelmor_high_level_command(args, auth.auth_mode, command, out);
}

}  // namespace

Outcome handle_jov_kelmor_command(const agent::GlobalArgs& args, const cli::KelmorAuthArgs& auth,
                                  const cli::KelmorCommand& command, std::ostream& out, std::ostream& err) {
  if (const auto* sign_in = std::get_if<cli::AuthCommand>(&command)) {
    // Answered from the catalog before the sign-in code is called, so describing auth signs nobody
    // in.
    if (args.describe) return describe_auth(args, *sign_in, out);
    return kelmor_auth_command(args, auth, *sign_in, {out, err}, default_unified_lookup_factory());
  }
  if (is_high_level_command(command)) return run_high_level(args, auth, command, out);
  // An empty result means the command is not a meta command. A filled one holds that command's own
  // outcome, error or exit code, and is returned as it is.
  if (auto meta = run_kelmor_meta_command(args, auth.auth_mode, command, out)) {
    return std::move(*meta);
  }
  return Unexpected(CliError::validation("unsupported command " + cli::kelmor_command_name(command)));
}

}  // namespace zib::kelmor::handler
