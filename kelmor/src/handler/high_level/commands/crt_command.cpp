/*
 * Creates an instance or a space from the `crt` options, and describes the same creation for a dry
 * run. A run settles the owner first, because the request check needs the owner's values, then
 * replaces an instance name with its identifier, creates the target and prints the answer.
 * Planning does the checks without the name lookup and asks the service for an owner only when the
 * precheck calls for it. Both tell a space from an instance by the variant that
 * validate_crt_target gives.
 */
#include <utility>
#include <variant>

#include "agent/envelope.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/targets/space_owner.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"
#include "kelmor/src/handler/high_level/namespaces.hpp"
#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

using platform::Unexpected;

// With --by-name the instance of a new space is named: its identifier takes
// the name's place in the target, or in --instance. An instance to create
// keeps its name.
platform::Expected<void, agent::CliError> resolve_crt_instance_name(const domain::KelmorClient& client,
                                                                    cli::CreateArgs& crt) {
  if (!crt.target.by_name) return {};
  auto target = validate_crt_target(crt);
  if (!target) return Unexpected(std::move(target.error()));
  const auto* space = std::get_if<NewSpace>(&*target);
  if (space == nullptr) return {};
  auto instance = handler::get_instance_by_name(client, space->instance);
  if (!instance) return Unexpected(std::move(instance.error()));
  // The target comes in one of two forms, and the identifier has to go back into the one in use.
  // For space "raw" in an instance whose identifier is "i-7", a path is rebuilt whole as the
  // scheme followed by "i-7/raw"; otherwise only the instance option changes.
  if (crt.target.path) {
    crt.target.path = std::string(kKelmorScheme) + instance->instance_id + "/" + space->space;
  } else {
    crt.target.instance = instance->instance_id;
  }
  return {};
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::CreateArgs& crt, std::ostream& out) {
  auto owner = resolve_space_owner(context.client, crt);
  if (!owner) return Unexpected(std::move(owner.error()));
  // Only the verdict counts here; the value of a request that passes is not read.
  if (auto checked = resolve_create_request(crt, owner->oauth, owner->owner_id); !checked) {
    return Unexpected(std::move(checked.error()));
  }
  // Name resolution rewrites the target, so it works on a copy; the caller's options stay as
  // typed, and the creation must be given the copy.
  cli::CreateArgs addressed = crt;
  if (auto named = resolve_crt_instance_name(context.client, addressed); !named) {
    return Unexpected(std::move(named.error()));
  }
  auto created = create_instance_or_space(context.client, addressed, *owner);
  if (!created) return Unexpected(std::move(created.error()));
  auto printed = output_envelope(args, agent::Envelope::success("jov-kelmor crt", std::move(*created)), out);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::CreateArgs& crt) {
  auto needs_user = precheck_create_request(crt, in.oauth);
  if (!needs_user) return platform::Unexpected(std::move(needs_user.error()));
  if (*needs_user) {
    // Under OAuth the owner of a new space defaults to the signed-in user.
    auto client = build_kelmor_client(in.args, cli::KelmorAuthMode::Oauth);
    if (!client) return platform::Unexpected(std::move(client.error()));
    // The owner found is not part of the plan. The lookup matters for its failure, which fails the
    // plan just as it would fail the run.
    auto owner = resolve_space_owner(*client, crt);
    if (!owner) return platform::Unexpected(std::move(owner.error()));
  }
  // Names are not resolved here, so with --by-name the description shows the instance name as
  // given, not its identifier.
  auto target = validate_crt_target(crt);
  if (!target) return platform::Unexpected(std::move(target.error()));
  std::string description;
  if (const auto* space = std::get_if<NewSpace>(&*target)) {
    description = "Create space kelmor://" + space->instance + "/" + space->space;
  } else {
    description = "Create instance kelmor://" + std::get<NewInstance>(*target).name;
  }
  HighLevelPlanShape shape = read_only_shape("jov-kelmor crt", std::move(description), "create_instance/create_space");
  // The shape starts out as that of a read-only command, so the change to the service has to be
  // marked by hand.
  shape.mutates = true;
  return shape;
}

}  // namespace zib::kelmor::handler
