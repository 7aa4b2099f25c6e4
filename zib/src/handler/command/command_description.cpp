#include "zib/src/handler/command/command_description.hpp"

#include "platform/text/whitespace.hpp"
#include "zib/src/cli/high_level_texts.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string_view rm_deletion_note(const agent::RunContext& run) {
  if (run.force_fns_delete) {
    return "recursive deletes use planned object deletes with delimiter=\"/\"";
  }
  return "HNS recursive deletes can run bottom-up or use service-side direct recursion";
}

}  // namespace

const agent::CommandModelEntry* high_level_entry(std::string_view command) {
  if (!cli::is_high_level_command(command)) return nullptr;
  return registry::curated_capability_for_command(registry_command(command));
}

std::vector<std::string> high_level_option_names(std::string_view command) {
  if (!cli::is_high_level_command(command)) return {};
  const std::optional<registry::CommandTreeEntry> entry =
      registry::find_command_tree_entry(registry_command(command));
  std::vector<std::string> names;
  if (!entry) return names;
  for (const registry::CommandTreeArg& arg : entry->parameters) names.push_back(arg.long_name.value_or(arg.name));
  return names;
}

std::vector<std::string_view> high_level_consistency_guards(const agent::RunContext& run,
                                                            const agent::CommandModelEntry& entry) {
  std::vector<std::string_view> guards(entry.consistency_guards.begin(), entry.consistency_guards.end());
  if (entry.command == RegistryCommandLabel{"rm"} && guards.size() > 1) guards[1] = rm_deletion_note(run);
  return guards;
}

platform::Expected<void, CliError> validate_transfer_pair(std::string_view source,
                                                          std::string_view destination,
                                                          bool source_may_be_prefix) {
  if (platform::is_blank(source) ||
      platform::is_blank(destination)) {
    return Unexpected(CliError::validation("source and destination must not be empty"));
  }
  if (source == destination) {
    return Unexpected(CliError::validation("source and destination must be different"));
  }
  if (is_remote_text(source)) {
    if (auto uri = parse_zib_uri(source, source_may_be_prefix); !uri) return Unexpected(std::move(uri).error());
  }
  if (is_remote_text(destination)) {
    if (auto uri = parse_zib_uri(destination, true); !uri) return Unexpected(std::move(uri).error());
  }
  return {};
}

}  // namespace zib::jovzib::handler
