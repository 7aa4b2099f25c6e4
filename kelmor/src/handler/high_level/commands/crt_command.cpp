#include <utility>
#include <variant>

#include "agent/envelope.hpp"
#include "kelmor/src/handler/common/output_step.hpp"
#include "kelmor/src/handler/common/space_owner.hpp"
#include "kelmor/src/handler/common/target_checks.hpp"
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
  if (auto checked = resolve_create_request(crt, owner->oauth, owner->owner_id); !checked) {
    return Unexpected(std::move(checked.error()));
  }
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

}  // namespace zib::kelmor::handler
