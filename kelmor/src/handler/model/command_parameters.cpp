#include "kelmor/src/handler/model/command_parameters.hpp"

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "kelmor/src/cli/auth_options.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "mcp/option_types.hpp"

namespace zib::kelmor::handler {

const platform::cli::CommandDef& kelmor_parser_definition() {
  static const platform::cli::CommandDef root = [] {
    platform::cli::CommandDef definition("jov-kelmor");
    agent::global_args_augment(definition);
    cli::augment_kelmor_auth_args(definition);
    cli::augment_kelmor_subcommands(definition);
    return definition;
  }();
  return root;
}

std::string_view kelmor_parameter_schema_type(std::string_view command, std::string_view name) {
  return mcp::parameter_json_type(kelmor_parser_definition(), command, name);
}

bool is_kelmor_boolean_parameter(std::string_view command, std::string_view name) {
  return kelmor_parameter_schema_type(command, name) == "boolean";
}

agent::CommandParameter command_parameter_value(std::string_view command, std::string_view name,
                                                std::string_view description, bool required,
                                                agent::ParameterLocation location) {
  agent::CommandParameter parameter = agent::parameter(std::string(name), location, required,
                                                       std::string(description));
  parameter.schema = nlohmann::json{{"type", kelmor_parameter_schema_type(command, name)}};
  return parameter;
}

std::vector<agent::CommandParameter> kelmor_command_parameters(
    std::string_view command, std::span<const agent::CommandModelParameter> rows) {
  std::vector<agent::CommandParameter> parameters;
  parameters.reserve(rows.size());
  for (const agent::CommandModelParameter& row : rows) {
    parameters.push_back(command_parameter_value(command, row.name, row.description, row.required, row.location));
  }
  return parameters;
}

}  // namespace zib::kelmor::handler
