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
  return registry::curated_capability_for_command("jov-zib " + std::string(command));
}

std::vector<std::string> high_level_option_names(std::string_view command) {
  if (!cli::is_high_level_command(command)) return {};
  const std::optional<registry::CommandTreeEntry> entry =
      registry::find_command_tree_entry("jov-zib " + std::string(command));
  std::vector<std::string> names;
  if (!entry) return names;
  for (const registry::CommandTreeArg& arg : entry->parameters) names.push_back(arg.long_name.value_or(arg.name));
  return names;
}

std::vector<std::string_view> high_level_consistency_guards(const agent::RunContext& run,
                                                            const agent::CommandModelEntry& entry) {
  std::vector<std::string_view> guards(entry.consistency_guards.begin(), entry.consistency_guards.end());
  if (entry.command == "jov-zib rm" && guards.size() > 1) guards[1] = rm_deletion_note(run);
  return guards;
}

platform::Expected<void, CliError> validate_zib_target(std::string_view text,
                                                       bool allow_bucket_only) {
  const std::string whole(text);
  if (!text.starts_with(kZibScheme)) {
    return Unexpected(
        CliError::validation("invalid ZIB URI '" + whole + "': expected zib://bucket/key"));
  }
  const std::string_view rest = text.substr(kZibScheme.size());
  const auto slash = rest.find('/');
  const auto bucket = rest.substr(0, slash);
  const auto key = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  const std::string expected =
      allow_bucket_only ? "zib://bucket or zib://bucket/key" : "zib://bucket/key";
  if (bucket.empty()) {
    return Unexpected(CliError::validation("invalid ZIB URI '" + whole + "': expected " + expected));
  }
  if (key.empty() && !allow_bucket_only) {
    return Unexpected(
        CliError::validation("invalid ZIB URI '" + whole + "': expected zib://bucket/key"));
  }
  return {};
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
    if (auto valid = validate_zib_target(source, source_may_be_prefix); !valid) return valid;
  }
  if (is_remote_text(destination)) return validate_zib_target(destination, true);
  return {};
}

platform::Expected<std::string, CliError> require_bucket_only_target(std::string_view text) {
  auto uri = parse_zib_uri(text, true);
  if (!uri) return Unexpected(std::move(uri).error());
  if (uri->key) {
    return Unexpected(CliError::validation(
        "bucket target must be zib://bucket; pass object/prefix parameters separately"));
  }
  return std::move(uri->bucket);
}

platform::Expected<std::string, CliError> parse_bucket_target(std::string_view text) {
  if (text.starts_with(kZibScheme)) return require_bucket_only_target(text);
  if (!platform::is_blank(text) && text.find('/') == std::string_view::npos) {
    return std::string(text);
  }
  return Unexpected(
      CliError::validation("bucket target must be a bucket name or zib://bucket"));
}

}  // namespace zib::jovzib::handler
