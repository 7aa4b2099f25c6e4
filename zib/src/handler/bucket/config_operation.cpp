#include "zib/src/handler/bucket/config_operation.hpp"

#include <algorithm>
#include <utility>

#include "platform/text/ascii_case.hpp"
#include "platform/crypto/md5.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/handler/targets/request_input.hpp"
#include "zib/src/registry/command_groups.hpp"

namespace zib::jovzib::bucket_config {
namespace {

using agent::CliError;
using agent::ParameterLocation;
using nlohmann::json;

constexpr std::string_view kConfigBody = "config(body)";

}  // namespace

BucketConfigOperation op_with_headers(const OperationFacts& facts, Method method, std::string bucket, StringMap query,
                                      platform::HttpHeaders headers, std::optional<std::string> body,
                                      std::vector<agent::CommandParameter> parameters, bool destructive) {
  const bool typed =
      std::ranges::any_of(headers.entries(), [](const auto& field) { return field.first == "content-type"; });
  if (body && !typed) headers.add("content-type", "application/json");
  BucketConfigOperation out;
  out.command = std::string(facts.command);
  out.api = std::string(facts.api);
  out.description = std::string(facts.description);
  out.method = method;
  out.bucket = std::move(bucket);
  out.query = std::move(query);
  out.headers = std::move(headers);
  out.body = std::move(body);
  out.risk = facts.risk;
  out.parameters = std::move(parameters);
  out.destructive = destructive;
  return out;
}

std::string content_md5_base64(std::string_view body) {
  return platform::base64_encode(platform::md5_bytes(body));
}

platform::HttpHeaders md5_headers(std::string_view body, const std::optional<std::string>& given) {
  return {{"Content-MD5", given ? *given : content_md5_base64(body)}};
}

void insert_optional_header(platform::HttpHeaders& headers, std::string_view key,
                            const std::optional<std::string>& value) {
  if (value) headers.set(std::string(key), *value);
}

std::string compact_json(const json& value) { return platform::dump_json(value); }

Result<std::string> required_config_body(const std::optional<std::string>& config,
                                         std::string_view command) {
  if (!config) {
    return platform::Unexpected(
        CliError::validation(std::string(command) + " requires --config JSON body"));
  }
  auto value = handler::read_json_input(*config);
  if (!value) return platform::Unexpected(std::move(value).error());
  return compact_json(*value);
}

platform::Expected<void, CliError> ensure_payload_mode(std::string_view command, bool payload_given) {
  if (payload_given) return {};
  return platform::Unexpected(CliError::validation(
      std::string(command) + " requires either a full JSON payload or field-level schema flags"));
}

std::optional<std::string> take_optional_string(json& object, std::string_view field) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(std::string(field));
  if (found == object.end()) return std::nullopt;
  json value = std::move(*found);
  object.erase(found);
  if (!value.is_string()) return std::nullopt;
  std::string text = value.get<std::string>();
  if (platform::is_ascii_blank(text)) return std::nullopt;
  return text;
}

Result<std::string> normalize_enum_value(std::string_view command, std::string_view field,
                                         std::string_view value) {
  static constexpr std::string_view kAllowed[] = {"Enabled", "Disabled"};
  for (std::string_view allowed : kAllowed) {
    if (platform::ascii_lower(value) == platform::ascii_lower(allowed)) return std::string(allowed);
  }
  return platform::Unexpected(CliError::validation(std::string(command) + " requires `" +
                                                   std::string(field) +
                                                   "` to be one of: Enabled, Disabled"));
}

agent::CommandDescription describe_action(const BucketConfigOperation& operation, std::string_view example_prefix) {
  std::vector<agent::CommandParameter> parameters;
  bool has_config_row = false;
  for (const agent::CommandParameter& p : operation.parameters) {
    const bool config_row = p.name == kConfigBody;
    if (p.location == ParameterLocation::Body && !config_row) continue;
    has_config_row = has_config_row || config_row;
    parameters.push_back(agent::parameter(p.name, p.location, p.required, p.description));
  }
  if (operation.body && !has_config_row) {
    parameters.push_back(agent::parameter(std::string(kConfigBody), ParameterLocation::Body, true,
                                          "Full request body JSON via --config"));
  }
  const std::string shown = registry::public_zib_command(operation.command, example_prefix);
  agent::CommandDescription out;
  out.command = operation.command;
  out.layer = agent::CommandLayer::LowLevel;
  out.api = operation.api;
  out.description = operation.description;
  out.risk_level = operation.risk;  // the command's one risk, its entry's
  out.supports_dry_run = true;
  out.supports_pipe = operation.supports_pipe;
  out.parameters = std::move(parameters);
  out.scenario_routing = std::map<std::string, std::string>{
      {"English Example", operation.command + " --help"},
      {"Describe Example", operation.command + " --describe"},
  };
  out.output_filter_examples = std::vector<std::string>{
      shown + " --output json | jq '.data'",
      shown + " --query 'data'",
  };
  out.shell_quoting_tips = std::vector<std::string>{
      "When passing --config inline, single-quote the JSON payload: --config '{\"key\":\"value\"}'",
      "Prefer `--config file://path/to/file.json` for any config larger than a one-liner.",
  };
  out.wraps_apis = std::vector<std::string>{operation.api};
  return out;
}

json describe_group(std::string_view label, std::string_view description,
                    const std::vector<SubcommandText>& subcommands) {
  json list = json::array();
  for (const SubcommandText& sub : subcommands) {
    list.push_back({{"name", sub.name}, {"description", sub.description}});
  }
  return {{"command", label},
          {"layer", "low_level"},
          {"description", description},
          {"supports_help", true},
          {"supports_describe", true},
          {"subcommands", std::move(list)}};
}

agent::DryRunResult dry_run(const BucketConfigOperation& operation) {
  agent::DryRunResult out;
  out.action = operation.command;
  out.dry_run = true;
  const bool high = operation.risk == agent::RiskLevel::High ||
                    operation.risk == agent::RiskLevel::Critical;
  out.impact.affected_objects = high ? 1 : 0;
  out.impact.affected_bytes = 0;
  out.impact.risk_level = std::string(agent::risk_level_name(operation.risk));
  out.impact.estimated_duration = "< 1s";
  out.plan = {std::string(method_name(operation.method)) + " zib://" + operation.bucket};
  if (operation.body) {
    out.warnings.push_back(
        "Request body is omitted from dry-run output; validate your input before execution.");
  }
  if (operation.destructive) {
    out.warnings.push_back("This command is destructive; execution requires --force.");
  }
  return out;
}

}  // namespace zib::jovzib::bucket_config
