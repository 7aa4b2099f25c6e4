#include "zib/src/registry/registry_command.hpp"
#include "zib/src/registry/row_inference.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "agent/destructive_risk.hpp"
#include "zib/src/cli/low_level/advanced_tables.hpp"
#include "zib/src/registry/entry_requests.hpp"
#include "zib/src/registry/name_helpers.hpp"

namespace zib::jovzib::registry {
namespace {

constexpr std::string_view kInferredBodyContract =
    "Request body is supplied by the documented body/config/source flag; use --dry-run before "
    "execution.";

bool word_in(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The request a command sends, as its entry states it.
struct KnownRequest {
  std::string_view api;  // empty where no API name is known
  std::string_view method;
  agent::RiskLevel risk = agent::RiskLevel::Low;
  bool deletes_data = false;
  // The entry of an advanced action: its endpoint plane, path, query and body.
  const advanced::AdvancedAction* advanced = nullptr;
};

// The entry of the advanced action named by `words` ("jov-zib", group,
// action); nullptr for any other command.
const advanced::AdvancedAction* advanced_entry_of(const std::vector<std::string>& words) {
  if (words.size() != 3) return nullptr;
  const advanced::AdvancedGroup* group = advanced::find_advanced_group(words[1]);
  return group == nullptr ? nullptr : advanced::find_advanced_action(*group, words[2]);
}

std::optional<KnownRequest> known_request(std::string_view command, const std::vector<std::string>& words) {
  const EntryRequest* row = find_entry_request(command);
  if (row == nullptr) return std::nullopt;
  return KnownRequest{row->api, row->method, row->risk, row->deletes_data, advanced_entry_of(words)};
}

// The request's API name; none for a command whose entry states no request.
std::vector<std::string> request_apis(const std::optional<KnownRequest>& request) {
  if (request && !request->api.empty()) return {std::string(request->api)};
  return {};
}

// The plane a request goes to: an advanced entry says it, the other request
// groups send everything to the bucket endpoint. Nothing for a command of an
// advanced group whose entry states no request, or outside the request groups.
std::optional<std::string> request_endpoint_rule(const CommandTreeGroup& group,
                                                 const std::optional<KnownRequest>& request) {
  if (request && request->advanced) {
    return request->advanced->endpoint == advanced::EndpointKind::DataPlane ? "data" : "control";
  }
  if (group.category == "core" || group.category == "high_level" || group.category == "bucket_config") {
    return "data";
  }
  return std::nullopt;
}

std::optional<std::string> request_method(const std::optional<KnownRequest>& request) {
  if (request && !request->method.empty()) return std::string(request->method);
  return std::nullopt;
}

bool sends_body(const std::optional<KnownRequest>& request) {
  return request && (request->method == "PUT" || request->method == "POST");
}

std::vector<std::string> guards_for(agent::RiskLevel risk) {
  switch (risk) {
    case agent::RiskLevel::High:
    case agent::RiskLevel::Critical:
      return {"destructive execution must be reviewed with --dry-run first",
              "real execution requires explicit confirmation flags when supported"};
    case agent::RiskLevel::Medium:
      return {"mutating execution is previewable with --dry-run"};
    case agent::RiskLevel::Low:
      break;
  }
  return {"read-only or metadata-only command"};
}

// The option a path or query value is read from: the first of the names it is
// reported under ("--job-id/--id" -> "job-id").
std::string source_option(advanced::Source source) {
  std::string_view name = advanced::source_report_name(source);
  name.remove_prefix(std::min<std::size_t>(2, name.size()));
  return std::string(name.substr(0, name.find('/')));
}

// The options an advanced action cannot run without, read from its entry: the bucket of a data-plane row, every
// placeholder of its path and every value its query takes from an option,
// and --config when the row sends a body. The region is among them: it
// falls back to the profile's, but a command line run under a profile
// without one fails without --region, and the record of a built operation
// names it required as well.
std::set<std::string> advanced_required_options(const advanced::AdvancedAction& row) {
  std::set<std::string> required;
  if (row.endpoint == advanced::EndpointKind::DataPlane) required.insert("bucket");
  for (const advanced::PathPlaceholder& placeholder : advanced::path_placeholders()) {
    if (row.path.find(placeholder.text) != std::string_view::npos) required.insert(source_option(placeholder.source));
  }
  for (const advanced::AdvancedQueryItem& item : row.query) {
    if (item.form != advanced::AdvancedQueryItem::Form::Flag) required.insert(source_option(item.source));
  }
  if (row.has_body) required.insert("config");
  return required;
}

// The options a command needs that its command line leaves optional, as its
// group's tables know them: an advanced action's path, query and body, the
// --config body of a bucket configuration request that sends one (the ACL,
// which may come as headers instead, excepted), and the --bucket and --key
// of an object action that takes no target URI.
std::set<std::string> table_required_options(const CommandTreeGroup& group, std::string_view group_word,
                                             const std::optional<KnownRequest>& request,
                                             const CommandTreeEntry& entry) {
  if (group.category == "advanced") {
    return request && request->advanced ? advanced_required_options(*request->advanced) : std::set<std::string>{};
  }
  std::set<std::string> required;
  const bool takes_config = std::any_of(entry.parameters.begin(), entry.parameters.end(),
                                        [](const CommandTreeArg& arg) { return arg.name == "config"; });
  if (group.category == "bucket_config" && takes_config && group_word != "acl" && sends_body(request)) {
    required.insert("config");
  }
  // An object action without a positional target names its object by
  // --bucket and --key alone.
  const auto declares = [&](std::string_view name) {
    return std::any_of(entry.parameters.begin(), entry.parameters.end(),
                       [&](const CommandTreeArg& arg) { return arg.long_name == name; });
  };
  const bool positional = std::any_of(entry.parameters.begin(), entry.parameters.end(),
                                      [](const CommandTreeArg& arg) { return arg.positional; });
  if (group_word == "object" && !positional && declares("bucket") && declares("key")) {
    required.insert({"bucket", "key"});
  }
  return required;
}

// The command's group and what its entry's request says before a row is
// written.
struct InferredCommand {
  CommandTreeGroup group;
  std::string group_word;
  std::optional<KnownRequest> request;
  CommandSafety safety;
};

std::optional<InferredCommand> inferred_command(const CommandTreeEntry& entry) {
  InferredCommand command;
  const std::vector<std::string> words = command_path_words(entry.command);
  if (words.size() < 2) return std::nullopt;
  std::optional<CommandTreeGroup> group = find_command_group(words[1]);
  if (!group) return std::nullopt;
  command.group = std::move(*group);
  command.group_word = words[1];
  command.request = known_request(entry.command, words);
  // The risk is the entry's request's; a command that sends no request of
  // its own (doctor, capabilities) reads and writes nothing remote.
  if (command.request) command.safety = {command.request->risk, command.request->deletes_data};
  return command;
}

}  // namespace

std::optional<CommandSafety> inferred_command_safety(const CommandTreeEntry& entry) {
  const std::optional<InferredCommand> command = inferred_command(entry);
  if (!command) return std::nullopt;
  return command->safety;
}

std::optional<CapabilityRow> infer_capability_row(const CommandTreeEntry& entry, bool with_parameters,
                                                  std::string_view example_prefix) {
  std::optional<InferredCommand> inferred = inferred_command(entry);
  if (!inferred) return std::nullopt;
  const CommandTreeGroup& group = inferred->group;
  const std::string& group_word = inferred->group_word;
  const std::optional<KnownRequest>& request = inferred->request;
  const agent::RiskLevel risk = inferred->safety.risk;

  CapabilityRow row;
  row.command = entry.command;
  row.group = group_word;
  row.layer = std::string(command_layer_name(group.layer));
  row.description = entry.description;
  row.risk_level = risk;
  row.destructive = agent::is_destructive_risk(risk);
  row.apis = request_apis(request);
  row.endpoint_rule = request_endpoint_rule(group, request);
  row.method = request_method(request);
  row.supports_describe = entry.supports_describe;
  row.supports_dry_run = true;
  row.supports_force = std::any_of(entry.parameters.begin(), entry.parameters.end(), [](const auto& arg) {
    return arg.name == "force" || arg.long_name == "force";
  });
  row.supports_pipe = is_registry_command(entry.command) &&
                      word_in(command_words(entry.command), {"cp", "cat", "object upload", "object download"});
  row.supports_output_formats = {"json", "xml", "yaml", "csv", "table", "markdown"};
  if (with_parameters) {
    std::vector<CapabilityParameter> parameters;
    const std::set<std::string> needed = table_required_options(group, group_word, request, entry);
    for (const CommandTreeArg& arg : entry.parameters) {
      const std::string name = arg.long_name.value_or(arg.name);
      parameters.push_back({name, arg.positional ? "path" : "flag", arg.required || needed.contains(name),
                            arg.description});
    }
    row.parameters = std::move(parameters);
  }
  const bool has_body = std::any_of(entry.parameters.begin(), entry.parameters.end(), [](const auto& arg) {
    return word_in(std::string_view(arg.name), {"request", "config", "source", "body"});
  });
  if (has_body) row.body_contract = std::string(kInferredBodyContract);
  row.consistency_guards = guards_for(risk);
  row.examples = {public_zib_command(entry.command, example_prefix) + " --describe"};
  row.related_commands = {"jov-zib capabilities --view full", entry.command + " --dry-run"};
  return row;
}

}  // namespace zib::jovzib::registry
