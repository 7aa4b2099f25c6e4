/*
 * Dispatches a parsed command by its variant type to the runner for that utility command. A runner
 * builds an envelope, hands it to the output step and turns the result into exit code 0 or the
 * error that ended the command. Describe and dry-run requests are answered ahead of the real work,
 * so they start no server and write no skill files. The one function here that does not print is
 * the api tool callback, which goes to the MCP server and returns its envelope as JSON.
 */
#include "zib/src/handler/meta/meta_commands.hpp"

#include <iostream>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "mcp/sse_transport.hpp"
#include "mcp/stdio_transport.hpp"
#include "zib/src/handler/config/config_command.hpp"
#include "zib/src/handler/localize/localize.hpp"
#include "zib/src/handler/meta/capabilities.hpp"
#include "zib/src/handler/meta/completion.hpp"
#include "zib/src/handler/meta/doctor.hpp"
#include "zib/src/handler/meta/mcp_server.hpp"
#include "zib/src/handler/meta/raw_api.hpp"
#include "zib/src/handler/meta/skill_pack.hpp"
#include "zib/src/registry/describe_metadata.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;
using platform::Unexpected;

// Folds the output step into the command's outcome: a result that was computed but could not be
// printed still ends the command with an error, not with 0.
MetaOutcome print(const agent::GlobalArgs& args, const agent::Envelope& envelope,
                  const OutputTarget& target) {
  auto printed = output_result(args, envelope, target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

// The registry's description of `path`, localised when asked for.
MetaOutcome describe_from_registry(const agent::GlobalArgs& args, const std::string& path,
                                   bool chinese, const OutputTarget& target) {
  // The prefix is the one under which the examples in the description are written; an unregistered
  // path ends as a validation error.
  auto described = registry::describe_command_metadata(path, args.run.example_prefixes.object_storage);
  if (!described) {
    return Unexpected(agent::CliError::validation("no metadata registered for " + path));
  }
  nlohmann::json data = agent::to_json(*described);
  // Localisation rewrites the JSON in place, so it has to run before the data is moved into the
  // envelope.
  if (chinese) localize_zib_output(data);
  return print(args, agent::Envelope::success(path, std::move(data)), target);
}


platform::Expected<nlohmann::json, agent::CliError> run_api_tool(const agent::GlobalArgs& global,
                                                                 const cli::ApiArgs& api,
                                                                 bool execute) {
  if (execute) {
    // Calls the executing function directly, so the dry-run and describe checks in run_raw_api
    // play no part: `execute` alone decides. A call without a request fails here, while the
    // planning branch below would show registry metadata for it.
    auto envelope = execute_raw_api(global, api, RawRequestSource::InlineOnly);
    if (!envelope) return Unexpected(std::move(envelope.error()));
    return agent::serialize_envelope(*envelope);
  }
  auto plan = raw_api_plan(api, RawRequestSource::InlineOnly, global.run.example_prefixes.object_storage);
  if (!plan) return Unexpected(std::move(plan.error()));
  return agent::serialize_envelope(agent::Envelope::success(registry_command("api"), std::move(*plan)));
}

// Prints the capability listing in the view that was asked for. The columns belong to that view
// and are passed on only when no query is set; otherwise the optional stays empty.
MetaOutcome run_zib_capabilities(const agent::GlobalArgs& args, const cli::CapabilitiesArgs& cmd,
                                 const OutputTarget& target) {
  auto output = zib_capabilities(cmd, args.run.example_prefixes.object_storage);
  if (!output) return Unexpected(std::move(output.error()));
  std::optional<ColumnList> columns;
  if (!args.query) columns = zib_capabilities_columns(cmd.view);
  auto printed = output_result_with_columns(
      args, agent::Envelope::success(registry_command("capabilities"), agent::to_json(*output)), columns, target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

MetaOutcome run_zib_api(const agent::GlobalArgs& args, const cli::ApiArgs& cmd,
                        const OutputTarget& target) {
  auto envelope = run_raw_api(args, cmd, RawRequestSource::CommandLine);
  if (!envelope) return Unexpected(std::move(envelope.error()));
  return print(args, *envelope, target);
}

// Serves MCP until the transport returns. Without the mcp flag, or when describing or dry-running,
// it prints the startup plan and opens no transport.
MetaOutcome run_zib_serve(const agent::GlobalArgs& args, const cli::ServeArgs& cmd,
                          const OutputTarget& target) {
  if (!cmd.mcp || args.dry_run || args.describe) {
    return print(args, agent::Envelope::success(registry_command("serve"), plan_serve(cmd)), target);
  }
  mcp::McpServerHandler server = build_mcp_server_handler(args, run_api_tool);
  // Only the exact word "sse" opens a socket, bound to the loopback address so that other hosts
  // cannot connect; `port` matters only there. Every other transport value is served over stdio,
  // so a new transport needs its own branch here.
  auto served = cmd.transport == "sse"
                    ? mcp::serve_mcp_sse(server, mcp::McpSocketAddress{"127.0.0.1", cmd.port})
                    : mcp::serve_mcp_stdio(server);
  if (!served) return Unexpected(agent::CliError::io(std::move(served.error())));
  return 0;
}

MetaOutcome run_zib_completion(const agent::GlobalArgs& args, const cli::CompletionArgs& cmd,
                               const OutputTarget& target) {
  // Answered before the script is generated, so a description does not depend on the shell
  // argument.
  if (args.describe) return describe_from_registry(args, registry_command("completion"), false, target);
  auto output = generate_completion_script(cmd.shell);
  if (!output) return Unexpected(std::move(output.error()));
  return print(args, agent::Envelope::success(registry_command("completion"), to_json(*output)), target);
}

// Lists or exports skills. The order is describe, list, select, then plan or write, and each early
// return keeps the later steps from running.
MetaOutcome run_zib_skill(const agent::GlobalArgs& args, const cli::SkillCommand& cmd,
                          const OutputTarget& target) {
  // The code treats the subcommand as either a list or an export. A third alternative would make
  // the std::get for SkillExport throw, so adding one means changing this function.
  const bool is_list = std::holds_alternative<cli::SkillList>(cmd.subcommand);
  const cli::SkillLanguage language =
      is_list ? std::get<cli::SkillList>(cmd.subcommand).language
              : std::get<cli::SkillExport>(cmd.subcommand).language;
  // The action word is part of the path, so the description and the result of one subcommand carry
  // the same label.
  const std::string path = registry_command("skill", agent::skill_action_word(cmd.subcommand));
  const bool chinese = language == cli::SkillLanguage::Zh;
  if (args.describe) return describe_from_registry(args, path, chinese, target);
  const std::string& prefix = args.run.example_prefixes.object_storage;
  if (is_list) return print(args, agent::Envelope::success(path, list_zib_skills(chinese, prefix)), target);
  const auto& exported = std::get<cli::SkillExport>(cmd.subcommand);
  // Selection comes before the dry-run check, so a dry run reports the same selection errors as a
  // real export.
  auto items = select_zib_skills(exported.name, exported.dir, prefix);
  if (!items) return Unexpected(std::move(items.error()));
  json data;
  if (args.dry_run) {
    data = plan_zib_skill_export(*items, exported.dir, chinese, prefix);
  } else {
    auto written = export_zib_skills(*items, exported.dir, chinese, prefix);
    if (!written) return Unexpected(std::move(written.error()));
    data = std::move(*written);
  }
  // No column list is given for either the plan or the export result.
  auto printed = output_result_with_columns(args, agent::Envelope::success(path, std::move(data)),
                                            std::nullopt, target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

}  // namespace

std::optional<MetaOutcome> run_zib_meta_command(const agent::GlobalArgs& args,
                                                const cli::ZibCommand& command,
                                                const OutputTarget& target) {
  // The branch is picked at compile time for each alternative of the command variant, so each
  // runner is called only with its own argument type. A new utility command needs a branch here,
  // or it falls through to the empty result.
  return std::visit(
      [&](const auto& cmd) -> std::optional<MetaOutcome> {
        using T = std::decay_t<decltype(cmd)>;
        if constexpr (std::is_same_v<T, cli::CompletionArgs>) {
          return run_zib_completion(args, cmd, target);
        } else if constexpr (std::is_same_v<T, cli::SkillCommand>) {
          return run_zib_skill(args, cmd, target);
        } else if constexpr (std::is_same_v<T, cli::CapabilitiesArgs>) {
          return run_zib_capabilities(args, cmd, target);
        } else if constexpr (std::is_same_v<T, cli::ApiArgs>) {
          return run_zib_api(args, cmd, target);
        } else if constexpr (std::is_same_v<T, cli::ConfigCommand>) {
          // The config handler gets standard input as a stream argument, the only command here
          // that does.
          return handle_zib_config_command(args, cmd, target, std::cin);
        } else if constexpr (std::is_same_v<T, cli::ServeArgs>) {
          return run_zib_serve(args, cmd, target);
        } else if constexpr (std::is_same_v<T, cli::DoctorArgs>) {
          auto report = zib_doctor_report(args, cmd);
          // The explicit MetaOutcome puts the error inside a filled optional. An empty optional
          // would tell the caller that this was not a utility command.
          if (!report) return MetaOutcome(Unexpected(std::move(report.error())));
          return print(args, agent::Envelope::success(registry_command("doctor"), std::move(*report)), target);
        } else {
          // Empty means "not handled here", which the caller can tell apart from a handled command
          // that failed.
          return std::nullopt;
        }
      },
      command);
}

}  // namespace zib::jovzib::handler
