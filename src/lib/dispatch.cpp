/*
 * Picks the command set from the alternative held in the parsed command, completes the run context
 * for it, refuses global options the set does not support, and calls its handler. The handler
 * gives an exit code or a CliError, which is then weighed against the state of the output stream
 * to get the final exit code. The context must be complete before the handler runs, since the
 * handler and the failure report both read the same GlobalArgs.
 */
#include "lib/dispatch.hpp"

#include <optional>
#include <string>
#include <utility>

#include "agent/envelope.hpp"
#include "kelmor/src/cli/command_label.hpp"
#include "kelmor/src/handler/dispatch/kelmor_dispatch.hpp"
#include "lib/command_set.hpp"
#include "lib/error_exit.hpp"
#include "lib/run_output.hpp"
#include "lib/set_run_context.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/dispatch/zib_dispatch.hpp"
#include "zibcli/src/handler/dispatch/zib_cli_dispatch.hpp"

namespace zib::uni {
namespace {

using agent::CliError;
using platform::Unexpected;

using Outcome = platform::Expected<int, CliError>;

CliError unsupported(std::string_view set_word, std::string_view option) {
  return CliError::validation(std::string(set_word) + " does not support " + std::string(option));
}

// The command's outcome, judged together with what became of its output: a
// reader that went away ends the run quietly with 0; a failed write fails a
// command that otherwise succeeded.
int finish(Outcome outcome, const FailedCommand& command, RunIo io) {
  // Output is settled before the outcome is looked at, because a reader that went away overrides
  // even a handler error: the run gives 0 and prints no envelope.
  OutputSettlement output = settle_output(io.out);
  if (output.state == OutputState::ReaderGone) return 0;
  // When the command and its output both failed, this test is false and the command's own error is
  // the one reported.
  if (outcome && output.state == OutputState::Failed) return exit_on_handler_error(command, *output.error, io);
  if (outcome) return *outcome;
  return exit_on_handler_error(command, outcome.error(), io);
}

Outcome run_zib_cli(const agent::GlobalArgs& args, ZibCliSetCommand& set) {
  // A CheckResult that tests false carries the error, so !rejected is the refused case.
  if (auto rejected = reject_control_options(args, kCompatibilityWord); !rejected) {
    return Unexpected(std::move(rejected.error()));
  }
  // The command is moved away here, so nothing may read it from the set afterwards.
  return zibcli::handler::handle_zib_cli_command(args, std::move(set.command));
}

Outcome run_jov_zib(const agent::GlobalArgs& args, const JovZibSetCommand& set) {
  if (auto rejected = reject_psm_options(args, kObjectStorageWord); !rejected) {
    return Unexpected(std::move(rejected.error()));
  }
  return jovzib::handler::handle_jov_zib_command(args, set.command);
}

Outcome run_jov_kelmor(const agent::GlobalArgs& args, const KelmorSetCommand& set, RunIo io) {
  if (auto rejected = reject_control_options(args, kDriveWord); !rejected) {
    return Unexpected(std::move(rejected.error()));
  }
  // Control options were checked first, so a line with both --account-id and --psm is refused for
  // --account-id.
  if (auto rejected = reject_psm_options(args, kDriveWord); !rejected) {
    return Unexpected(std::move(rejected.error()));
  }
  return kelmor::handler::handle_jov_kelmor_command(args, set.auth, set.command, io.out, io.err);
}

}  // namespace

CheckResult reject_control_options(const agent::GlobalArgs& args, std::string_view set_word) {
  if (args.control_endpoint) return Unexpected(unsupported(set_word, "--control-endpoint"));
  if (args.account_id) return Unexpected(unsupported(set_word, "--account-id"));
  return {};
}

CheckResult reject_psm_options(const agent::GlobalArgs& args, std::string_view set_word) {
  // Pointers avoid copying the strings. The order decides which option is named: with --cluster
  // and --idc both given, the message names --idc.
  const std::pair<const std::optional<std::string>*, std::string_view> options[] = {
      {&args.psm, "--psm"},
      {&args.idc, "--idc"},
      {&args.cluster, "--cluster"},
      {&args.addr_family, "--addr-family"}};
  for (const auto& [value, name] : options) {
    // An option given with an empty value still counts as given.
    if (value->has_value()) return Unexpected(unsupported(set_word, name));
  }
  return {};
}

int dispatch_command(Cli& cli, const ArgList& list, RunIo io) {
  agent::GlobalArgs& args = cli.global;
  args.run.arguments = list;
  if (auto* zib_cli = std::get_if<ZibCliSetCommand>(&cli.command)) {
    args.run = run_context_for(CommandSetKind::Compatibility, std::move(args.run));
    // The label has to be built before run_zib_cli moves the command out.
    std::string label = zibcli::cli::zib_cli_command_path(zib_cli->command);
    return finish(run_zib_cli(args, *zib_cli), {CommandSetKind::Compatibility, args, label, {}}, io);
  }
  if (auto* jov_zib = std::get_if<JovZibSetCommand>(&cli.command)) {
    // Without an auth mode on the command, the value already in args is left as it is.
    if (jov_zib->auth.auth_mode) {
      args.jov_zib_auth_mode = std::string(jovzib::cli::zib_auth_mode_name(*jov_zib->auth.auth_mode));
    }
    args.run = run_context_for(CommandSetKind::ObjectStorage, std::move(args.run));
    std::string label = jovzib::cli::zib_command_path(jov_zib->command);
    return finish(run_jov_zib(args, *jov_zib), {CommandSetKind::ObjectStorage, args, label, {}}, io);
  }
  // std::get throws std::bad_variant_access for another alternative, so a new set needs its own
  // branch above this line.
  auto& kelmor = std::get<KelmorSetCommand>(cli.command);
  args.run = run_context_for(CommandSetKind::Drive, std::move(args.run));
  std::string label = kelmor::cli::kelmor_command_name(kelmor.command);
  return finish(run_jov_kelmor(args, kelmor, io),
                {CommandSetKind::Drive, args, label, kelmor.auth.auth_mode}, io);
}

}  // namespace zib::uni
