#include "kelmor/src/handler/model/command_parameters.hpp"

#include <algorithm>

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

namespace {

// The parser's definition of the command that `path` names, or nullptr.
const platform::cli::CommandDef* parser_command(std::string_view path) {
  if (!path.starts_with(kKelmorCommandPrefix)) return nullptr;
  path.remove_prefix(kKelmorCommandPrefix.size());
  const platform::cli::CommandDef* command = &kelmor_parser_definition();
  while (!path.empty()) {
    const std::size_t blank = path.find(' ');
    command = command->find_subcommand(path.substr(0, blank));
    if (command == nullptr) return nullptr;
    path.remove_prefix(blank == std::string_view::npos ? path.size() : blank + 1);
  }
  return command;
}

// An argument of `command` that can be given in place of `arg`: one of the
// two names the other in its conflicts.
bool has_stand_in(const platform::cli::CommandDef& command, const platform::cli::ArgDef& arg) {
  if (!arg.conflicts().empty()) return true;
  for (const platform::cli::ArgDef& other : command.args()) {
    const auto& conflicts = other.conflicts();
    if (std::find(conflicts.begin(), conflicts.end(), arg.id()) != conflicts.end()) return true;
  }
  return false;
}

const agent::CommandModelParameter* row_named(std::span<const agent::CommandModelParameter> rows,
                                              std::string_view name) {
  for (const agent::CommandModelParameter& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::string parameter_name(const platform::cli::ArgDef& arg) {
  return arg.is_positional() || arg.long_name().empty() ? arg.id() : arg.long_name();
}

// The leaf's visible arguments: those with a catalog row first, in row
// order, then the others in the parser's order.
std::vector<const platform::cli::ArgDef*> described_args(const platform::cli::CommandDef& leaf,
                                                         std::span<const agent::CommandModelParameter> rows) {
  std::vector<const platform::cli::ArgDef*> args;
  for (const agent::CommandModelParameter& row : rows) {
    for (const platform::cli::ArgDef& arg : leaf.args()) {
      if (!arg.is_hidden() && parameter_name(arg) == row.name) args.push_back(&arg);
    }
  }
  for (const platform::cli::ArgDef& arg : leaf.args()) {
    if (!arg.is_hidden() && row_named(rows, parameter_name(arg)) == nullptr) args.push_back(&arg);
  }
  return args;
}

std::vector<agent::CommandParameter> leaf_parameters(std::string_view path, const platform::cli::CommandDef& leaf,
                                                     std::span<const agent::CommandModelParameter> rows) {
  std::vector<agent::CommandParameter> parameters;
  for (const platform::cli::ArgDef* arg : described_args(leaf, rows)) {
    const std::string name = parameter_name(*arg);
    const agent::CommandModelParameter* row = row_named(rows, name);
    const bool required = arg->is_required() ||
                          (row != nullptr && row->required && !arg->is_positional() && !has_stand_in(leaf, *arg));
    const std::string_view description = row != nullptr ? row->description : std::string_view(arg->help());
    parameters.push_back(command_parameter_value(
        path, name, description, required,
        arg->is_positional() ? agent::ParameterLocation::Path : agent::ParameterLocation::Flag));
  }
  return parameters;
}

}  // namespace

std::vector<agent::CommandParameter> kelmor_command_parameters(
    std::string_view command, std::span<const agent::CommandModelParameter> rows) {
  const platform::cli::CommandDef* parsed = parser_command(command);
  if (parsed != nullptr && parsed->subcommands().empty()) return leaf_parameters(command, *parsed, rows);
  std::vector<agent::CommandParameter> parameters;
  parameters.reserve(rows.size());
  for (const agent::CommandModelParameter& row : rows) {
    parameters.push_back(command_parameter_value(command, row.name, row.description, row.required, row.location));
  }
  return parameters;
}

}  // namespace zib::kelmor::handler
