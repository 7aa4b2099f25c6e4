/*
 * Drives one advanced command from its parsed form to its printed answer. Describing and the
 * missing-action refusal come first because they need no runtime. The runtime then supplies the
 * region for building the operation, and a dry run ends there with its plan. A real run passes the
 * guard if it is destructive, and only then creates the client, sends the request and wraps the
 * response for output. Each failing step returns its error at once, so later steps do not run.
 */
#include "zib/src/handler/advanced/advanced_handler.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "zib/src/domain/core/document_keys.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/handler/advanced/advanced_describe.hpp"
#include "zib/src/handler/advanced/advanced_execution.hpp"
#include "zib/src/handler/advanced/advanced_group.hpp"
#include "zib/src/handler/guard/guard.hpp"
#include "handler_common/destructive_guard.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"

namespace zib::jovzib::advanced {
namespace {

using platform::Unexpected;
using Outcome = platform::Expected<int, agent::CliError>;

// Turns a successful print into exit code 0, so the handler can return the result directly.
template <typename Printable>
Outcome print(const agent::GlobalArgs& args, const Printable& value,
              const handler::OutputTarget& target) {
  auto printed = handler::output_result(args, value, target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

// A get whose group has the matching set answers with the document the
// user gave that set (a policy, a lifecycle, a mirror rule): its keys are
// printed as sent.
domain::BodyKeys answer_keys(const AdvancedGroup& group, std::string_view action) {
  // The whole list of action names is needed because the key choice for one action depends on its
  // siblings. The views point into the group's table, which has to outlive this call.
  std::vector<std::string_view> actions;
  for (const AdvancedAction& entry : group.actions) actions.push_back(entry.texts.name);
  return domain::answer_keys(action, actions);
}

}  // namespace

Outcome handle_advanced_group_command(const agent::GlobalArgs& args,
                                      const cli::LowLevelCommand& command,
                                      const handler::OutputTarget& target) {
  const AdvancedGroup* group = advanced_group_of(command);
  // The pointer is null for a command of another family, and the steps below dereference it.
  if (group == nullptr) {
    return Unexpected(agent::CliError::validation(cli::low_level_command_path(command) +
                                                  " is not an advanced API group"));
  }
  if (args.describe) {
    const GroupTexts texts =
        handler::wants_chinese_output(args) ? GroupTexts::Chinese : GroupTexts::English;
    auto described = describe_advanced_command(*group, command, args.run.example_prefixes.object_storage, texts);
    if (!described) return Unexpected(std::move(described.error()));
    return print(args, *described, target);
  }
  if (command.action.empty()) return Unexpected(missing_advanced_action(*group));

  // Built only now, so --describe and the missing-action refusal still answer when the runtime
  // cannot be set up.
  auto runtime = handler::build_runtime(args);
  if (!runtime) return Unexpected(std::move(runtime.error()));
  auto operation = prepare_advanced_operation(*group, command, runtime->profile.region);
  if (!operation) return Unexpected(std::move(operation.error()));
  // Returns before the guard and the client, so a dry run of a destructive command asks for no
  // confirmation and sends nothing. Its plan carries the --force warning instead.
  if (args.dry_run) return print(args, dry_run(*operation), target);

  // A reference into `operation`, which therefore must not be moved from while the label is in use
  // below.
  const std::string& label = operation->command;
  if (operation->destructive) {
    // The guard gets both the plain target and the form shown to the user.
    const std::string shown = handler::shown_confirm_target(label, operation->target);
    auto console = handler_common::process_console(args.run);
    auto allowed = handler_common::guard_destructive_invocation(
        args, {label, operation->target, shown, operation->risk, operation->force}, console);
    if (!allowed) return Unexpected(std::move(allowed.error()));
  }
  // Created after the guard, so a refused command gets no client and sends no request.
  auto client = runtime->client(args, "zib");
  if (!client) return Unexpected(std::move(client.error()));
  auto response = execute_advanced_request(**client, *operation);
  if (!response) return Unexpected(std::move(response.error()));
  auto envelope = domain::read_raw_response(std::move(*response), **client, label,
                                            answer_keys(*group, command.action));
  if (!envelope) return Unexpected(std::move(envelope.error()));
  return print(args, *envelope, target);
}

}  // namespace zib::jovzib::advanced
