#include "zib/src/handler/transfer_batch/traversal_guard.hpp"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/text/visible_controls.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

bool has_dotdot_piece(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    const auto cut = text.find_first_of("/\\", start);
    const auto piece = text.substr(start, cut == std::string_view::npos ? cut : cut - start);
    if (piece == "..") return true;
    if (cut == std::string_view::npos) return false;
    start = cut + 1;
  }
}

bool risky_local(std::string_view text) {
  return !is_remote_text(text) && has_traversal_component(text);
}

}  // namespace

bool has_traversal_component(std::string_view text) {
  for (const auto& part : std::filesystem::path(std::string(text))) {
    if (part == "..") return true;
  }
  return has_dotdot_piece(text);
}

HandlerResult<std::optional<std::string>> traversal_target(
    std::string_view source, std::string_view destination,
    const std::optional<std::string>& written_destination) {
  std::vector<std::string> risky;
  if (risky_local(source)) risky.emplace_back(source);
  const std::string shown_destination = written_destination.value_or(std::string(destination));
  const bool local_destination = !is_remote_text(destination);
  if (local_destination && has_traversal_component(destination)) {
    risky.push_back(shown_destination);
  }
  if (local_destination && is_remote_text(source)) {
    auto uri = parse_zib_uri(source, true);
    if (!uri) return Unexpected(std::move(uri).error());
    if (uri->key && has_dotdot_piece(*uri->key)) risky.push_back(shown_destination);
  }
  if (risky.empty()) return std::optional<std::string>{};
  if (risky.size() == 1) return std::optional<std::string>(std::move(risky.front()));
  return std::optional<std::string>(std::string(source) + " -> " + std::string(destination));
}

HandlerResult<void> confirm_traversal_target(const agent::GlobalArgs& args, bool force,
                                             bool destructive, std::string_view label,
                                             std::string_view target,
                                             handler_common::ConfirmConsole& console) {
  const std::string shown(target);
  if (handler_common::is_interactive(console, args.quiet)) {
    if (force) return {};
    if (destructive) {
      *console.prompt << "warn: path traversal risk detected for "
                      << platform::visible_controls(shown, platform::LineFeeds::Escape)
                      << "; destructive confirmation is still required\n";
      console.prompt->flush();
      return {};
    }
    return handler_common::prompt_for_yes(console,
                                          "path traversal risk targeting '" + shown + "'");
  }
  const std::string command = current_display_command(args.run, label);
  const std::string head = "path traversal risk for '" + shown + "' in " + command;
  if (!force) {
    return Unexpected(CliError::validation(head + " requires --force and --confirm " + shown +
                                           " in non-interactive execution"));
  }
  if (!args.confirm) {
    return Unexpected(CliError::validation(head + " requires --confirm " + shown +
                                           " in non-interactive execution"));
  }
  if (*args.confirm == target) return {};
  return Unexpected(CliError::validation("--confirm '" + *args.confirm +
                                         "' does not match the path traversal target '" + shown +
                                         "' for " + command));
}

HandlerResult<void> confirm_traversal_risk(const agent::GlobalArgs& args, std::string_view label,
                                           bool force, bool destructive, std::string_view target,
                                           const std::vector<TransferItem>& items,
                                           handler_common::ConfirmConsole& console) {
  // A refused item is never written, so it puts nothing at risk.
  const bool risky = std::any_of(items.begin(), items.end(), [](const TransferItem& item) {
    return !item.refused && (risky_local(item.source) || risky_local(item.destination));
  });
  if (!risky) return {};
  return confirm_traversal_target(args, force, destructive, label, target, console);
}

HandlerResult<void> confirm_traversal_risk(const agent::GlobalArgs& args, std::string_view label,
                                           bool force, bool destructive, std::string_view target,
                                           const std::vector<TransferItem>& items) {
  auto console = handler_common::process_console(args.run);
  return confirm_traversal_risk(args, label, force, destructive, target, items, console);
}

}  // namespace zib::jovzib::handler
