#include "zib/src/handler/command/command_description.hpp"

#include "handler_common/stderr_routing_notes.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/registry/capability_rows.hpp"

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

bool is_high_level_word(std::string_view word) {
  constexpr std::string_view kWords[] = {"cp",  "mv",   "sync", "mb",  "rb",  "mkdir", "rm",     "ls",
                                         "stat", "du", "find", "cat", "put", "presign", "restore"};
  for (const std::string_view known : kWords) {
    if (known == word) return true;
  }
  return false;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> filter_examples(std::string_view label, std::string_view shown) {
  std::vector<std::string> examples{"COMMAND --output json | jq '.data'",
                                    "COMMAND --query 'data.summary'"};
  const std::string p(shown);
  if (label == "jov-zib ls") {
    examples.push_back(p + " zib://bucket/prefix --query 'data.objects[*].key'");
    examples.push_back(p + " zib://bucket --query 'data.common_prefixes[*]'");
  } else if (label == "jov-zib sync") {
    examples.push_back(p + " ... --query 'data.summary'");
    examples.push_back(p + " ... --query 'data.changes[?action==`upload`].key'");
  } else if (label == "jov-zib cp" || label == "jov-zib mv") {
    examples.push_back(p + " ... --query 'data.transfers[?status==`failed`].key'");
    examples.push_back(p + " ... --query 'data.summary.total_bytes'");
  } else if (label == "jov-zib rm" || label == "jov-zib rb") {
    examples.push_back(p + " ... --dry-run --query 'impact'");
  }
  for (auto& example : examples) example = replace_all(std::move(example), "COMMAND", shown);
  return examples;
}

}  // namespace

const agent::CommandModelEntry* high_level_entry(std::string_view command) {
  if (!is_high_level_word(command)) return nullptr;
  return registry::curated_capability_for_command("jov-zib " + std::string(command));
}

std::vector<std::string_view> high_level_consistency_guards(const agent::RunContext& run,
                                                            const agent::CommandModelEntry& entry) {
  std::vector<std::string_view> guards(entry.consistency_guards.begin(), entry.consistency_guards.end());
  if (entry.command == "jov-zib rm" && guards.size() > 1) guards[1] = rm_deletion_note(run);
  return guards;
}

platform::Expected<void, CliError> validate_transfer_pair(std::string_view source,
                                                          std::string_view destination,
                                                          bool source_may_be_prefix) {
  if (platform::trim_unicode_whitespace(source).empty() ||
      platform::trim_unicode_whitespace(destination).empty()) {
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

agent::CommandDescription describe_high_level_command(const HighLevelCommandTraits& spec,
                                                      std::string_view public_label) {
  std::vector<std::string> apis(spec.low_level_apis.begin(), spec.low_level_apis.end());
  std::string joined;
  for (const auto& api : apis) {
    if (!joined.empty()) joined += " + ";
    joined += api;
  }
  agent::CommandDescription description;
  description.command = std::string(spec.label);
  description.layer = agent::CommandLayer::HighLevel;
  description.api = joined;
  description.description = std::string(spec.description);
  description.risk_level = spec.risk_level;
  description.supports_dry_run = true;
  description.supports_pipe = command_words(spec.label) == "cat" || command_words(spec.label) == "put";
  description.parameters = spec.parameters;
  description.scenario_routing = std::map<std::string, std::string>{
      {"batch", std::string(spec.execution_mode)},
      {"progress", std::string(handler_common::kProgressRoutingNote)},
      {"list_echo", std::string(handler_common::kListEchoRoutingNote)},
      {"checkpoint", "stable task fingerprint plus atomic lock"},
      {"output", "structured dry-run, report path, and deterministic errors"}};
  description.related_commands = agent::RelatedCommands{std::nullopt, apis};
  description.low_level_apis = apis;
  description.output_filter_examples = filter_examples(spec.label, public_label);
  description.shell_quoting_tips = std::vector<std::string>{
      "Quote object keys that contain spaces or shell metacharacters: jov-zib cp "
      "'zib://bucket/path with space.txt' ./out.txt",
      "JMESPath literals inside --query use backticks; in bash, escape them: --query "
      "'Contents[?Size > `1000`]'",
      "Use --output json with jq for very large reports rather than --output table.",
      "Set ZIB_NO_COLOR=1 (or --no-color) when piping output into other tools."};
  description.wraps_apis = apis;
  return description;
}

}  // namespace zib::jovzib::handler
