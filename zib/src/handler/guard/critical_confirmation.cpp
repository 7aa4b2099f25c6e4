/*
 * Works out which resource a high-level command must be confirmed on and runs the destructive and
 * traversal guards with it. The command words of the plan's label choose the resource, and a
 * critical plan uses that same resource for both guards, so one --confirm value fits both. The
 * batch helpers keep this agreement for the later per-item checks of cp and sync, by naming the
 * value the entry asked for or by swapping it for the one the batch expects.
 */
#include "zib/src/handler/guard/critical_confirmation.hpp"

#include "handler_common/destructive_guard.hpp"
#include "zib/src/handler/command/command_description.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/traversal_guard.hpp"

namespace zib::jovzib::handler {

namespace {

using platform::Unexpected;

bool is_transfer_label(std::string_view label) {
  const std::string_view words = command_words(label);
  return words == "cp" || words == "mv" || words == "sync";
}

}  // namespace

std::string critical_resource(const HighLevelCommandTraits& plan) {
  const std::string_view words = command_words(plan.label);
  // When the plan holds no destination (sync) or no source (mv), its target stands in.
  if (words == "sync") return plan.destination.value_or(plan.target);
  if (words == "mv") return plan.source.value_or(plan.target);
  if (words == "rb") {
    // A target that does not parse as a bucket falls through to the plain target, so this function
    // has no error to report.
    if (auto bucket = parse_bucket_target(plan.target)) return "zib://" + *bucket;
  }
  return plan.target;
}

HandlerResult<void> guard_high_level_command(const agent::GlobalArgs& args, const HighLevelCommandTraits& plan,
                                             handler_common::ConfirmConsole& console) {
  if (!plan.requires_force) return {};
  const std::string command = current_display_command(args.run, plan.label);
  const std::string resource = critical_resource(plan);
  return handler_common::guard_destructive_invocation(
      args,
      {command, plan.target, resource, plan.risk_level, plan.force, handler_common::GuardWording::CommandAndRisk},
      console);
}

HandlerResult<std::optional<std::string>> command_traversal_target(
    const HighLevelCommandTraits& plan, std::string_view source, std::string_view destination) {
  using Target = std::optional<std::string>;
  if (!is_transfer_label(plan.label)) return Target{};
  // sync passes no written destination, so its check rests on the typed paths alone; cp and mv add
  // the plan's own destination.
  const Target written = command_words(plan.label) == "sync" ? Target{} : plan.destination;
  auto target = traversal_target(source, destination, written);
  if (!target) return Unexpected(std::move(target).error());
  // An empty value inside a success means there is nothing to confirm, which callers must keep
  // apart from an error.
  if (!*target) return Target{};
  // A critical mv asks for its source here, just as guard_high_level_command does, so the two
  // prompts do not want different values.
  if (plan.risk_level == agent::RiskLevel::Critical) return Target(critical_resource(plan));
  return target;
}

std::string batch_traversal_confirm_target(std::string_view source, std::string_view destination,
                                           bool destructive, std::string_view batch_target) {
  if (destructive) return std::string(batch_target);
  auto target = traversal_target(source, destination, std::nullopt);
  // An error from traversal_target is not reported here; like a path without risk, it leaves the
  // batch target as the answer.
  if (target && *target) return std::move(**target);
  return std::string(batch_target);
}

agent::GlobalArgs local_batch_confirmation(const agent::GlobalArgs& args, std::string_view source,
                                           std::string_view destination, bool destructive) {
  agent::GlobalArgs handed = args;
  const std::string entry_target = batch_traversal_confirm_target(source, destination, destructive, destination);
  // Suppose the entry target is T and the destination is D: --confirm T becomes D in the copy,
  // while a missing or different value is passed on unchanged. For a destructive batch the entry
  // target is the destination itself, so nothing is swapped.
  if (args.confirm && *args.confirm == entry_target && entry_target != destination) {
    handed.confirm = std::string(destination);
  }
  return handed;
}

HandlerResult<void> confirm_command_traversal_target(const agent::GlobalArgs& args,
                                                     const HighLevelCommandTraits& plan,
                                                     std::string_view target,
                                                     handler_common::ConfirmConsole& console) {
  return confirm_traversal_target(args, plan.force, plan.requires_force, plan.label, target,
                                  console);
}

}  // namespace zib::jovzib::handler
