#include "zib/src/handler/guard/guard.hpp"

#include "handler_common/destructive_guard.hpp"
#include "zib/src/registry/capability_rows.hpp"

namespace zib::jovzib::handler {

using agent::CliError;

bool is_critical_delete_command(std::string_view label) {
  const std::optional<registry::CommandSafety> safety = registry::command_safety(label);
  return safety && safety->risk == agent::RiskLevel::Critical && safety->deletes_data;
}

std::string shown_confirm_target(std::string_view label, std::string_view target) {
  if (target.find("://") != std::string_view::npos || !label.starts_with("jov-zib ") ||
      target.find(" -> ") != std::string_view::npos) {
    return std::string(target);
  }
  while (target.starts_with('/')) target.remove_prefix(1);
  return "zib://" + std::string(target);
}

platform::Expected<void, CliError> ensure_force_for_destructive(const agent::GlobalArgs& args,
                                                                bool force,
                                                                std::string_view label,
                                                                std::string_view target) {
  auto console = handler_common::process_console(args.run);
  return ensure_force_for_destructive(args, force, label, target, console);
}

platform::Expected<void, CliError> ensure_force_for_destructive(
    const agent::GlobalArgs& args, bool force, std::string_view label, std::string_view target,
    handler_common::ConfirmConsole& console) {
  const std::string shown = shown_confirm_target(label, target);
  const agent::RiskLevel risk = registry::command_risk(label).value_or(agent::RiskLevel::Low);
  return handler_common::guard_destructive_invocation(args, force, {label, target, shown, risk}, console);
}

}  // namespace zib::jovzib::handler
