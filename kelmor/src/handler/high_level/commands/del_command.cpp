/*
 * Deletes one instance or one space, or describes that deletion for a dry run. A run first turns
 * names into identifiers if asked to, then validates the target, sends the delete request that
 * fits its kind and prints the result. Validation must follow the name step, because it reads the
 * fields which that step settles. Planning validates the options as typed and stops there.
 */
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

// The common form of the two delete answers, so the caller builds one record whichever kind of
// target was removed.
struct Deletion {
  std::string resource_type;
  bool deleted = false;
  std::string request_id;
};

platform::Expected<Deletion, CliError> delete_namespace(const domain::KelmorClient& client,
                                                        const NamespaceTarget& target) {
  if (const auto* instance = std::get_if<InstanceTarget>(&target)) {
    auto answer = domain::delete_instance(client, instance->instance);
    if (!answer) return Unexpected(map_client_error(answer.error()));
    return Deletion{"instance", answer->deleted, answer->response.request_id};
  }
  // A target that is not an instance is taken to be a space. std::get throws on any other
  // alternative, so a new kind of target needs its own branch above this line.
  const auto& space = std::get<SpaceTarget>(target);
  auto answer = domain::delete_space(client, domain::DeleteSpaceInput{space.instance, space.space});
  if (!answer) return Unexpected(map_client_error(answer.error()));
  return Deletion{"space", answer->deleted, answer->response.request_id};
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::DeleteArgs& del, std::ostream& out) {
  // The options are const, so names are resolved in a copy; the validation below has to read that
  // copy and not `del`.
  cli::DeleteArgs addressed = del;
  if (addressed.target.by_name) {
    auto resolved = resolve_target_args(context.client, addressed.target.path, addressed.target.instance,
                                        addressed.target.space, true);
    if (!resolved) return Unexpected(std::move(resolved.error()));
  }
  auto target = validate_del_target(addressed);
  if (!target) return Unexpected(std::move(target.error()));
  auto deletion = delete_namespace(context.client, *target);
  if (!deletion) return Unexpected(std::move(deletion.error()));
  // The deleted flag repeats the service's answer, while the status says only that the request
  // went through, so "deleted": false can stand beside "succeeded". The target is formatted from
  // the validated copy, after any names were resolved.
  nlohmann::json record = {{"deleted", deletion->deleted},
                           {"request_id", deletion->request_id},
                           {"resource_type", deletion->resource_type},
                           {"status", "succeeded"},
                           {"target", format_namespace_target(*target)}};
  auto printed = output_envelope(args, agent::Envelope::success("jov-kelmor del", std::move(record)), out);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

// Neither the plan inputs nor a client is used, so with --by-name the description carries the
// names as typed.
PlanShapeResult plan_high_level_command(const PlanInputs&, const cli::DeleteArgs& del) {
  auto target = validate_del_target(del);
  if (!target) return platform::Unexpected(std::move(target.error()));
  HighLevelPlanShape shape =
      read_only_shape("jov-kelmor del", "Delete " + format_namespace_target(*target), "delete_instance/delete_space");
  // Only the change is marked here; whether the plan counts as destructive is set later by
  // plan_kelmor_high_level_command.
  shape.mutates = true;
  return shape;
}

}  // namespace zib::kelmor::handler
