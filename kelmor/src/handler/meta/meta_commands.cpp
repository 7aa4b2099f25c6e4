/*
 * Routes a parsed drive command to the runner for its variant alternative and turns the runner's
 * result into output and an exit code. Most runners fetch their data from a helper elsewhere, pass
 * a helper's error straight on, and hand the data to print, which wraps it in a success envelope
 * for the output step. Two paths bypass print: a config reply that carries a ready table, and an
 * MCP server that has finished serving. Where a runner checks describe or dry_run itself, it does
 * so before the work those flags are meant to avoid, so that order must stay.
 */
#include "kelmor/src/handler/meta/meta_commands.hpp"

#include <filesystem>
#include <iostream>
#include <ostream>
#include <utility>

#include "agent/envelope.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/profile_resolution.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/meta/api_metadata.hpp"
#include "kelmor/src/handler/meta/capabilities.hpp"
#include "kelmor/src/handler/meta/completion.hpp"
#include "kelmor/src/handler/meta/config_command.hpp"
#include "kelmor/src/handler/meta/doctor.hpp"
#include "kelmor/src/handler/meta/mcp_server.hpp"
#include "kelmor/src/handler/meta/skill_pack.hpp"
#include "kelmor/src/handler/model/utility_describe.hpp"
#include "kelmor/src/handler/model/zh_localize.hpp"
#include "meta_kit/config_flow.hpp"
#include "mcp/socket_address.hpp"
#include "mcp/sse_transport.hpp"
#include "mcp/stdio_transport.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using agent::Envelope;
using platform::Unexpected;

// The match is exact, so any value other than "zh" gives English. The api describe record uses
// this; the skill command has its own language option instead.
bool chinese(const agent::GlobalArgs& args) { return args.documentation_language == "zh"; }

// The shared success path of the runners. A failure of the output step becomes the command's own
// error, so 0 means the envelope was handed over without one. When `columns` is left out, the
// output step receives an empty optional.
MetaOutcome print(const agent::GlobalArgs& args, std::string label, nlohmann::json data,
                  std::ostream& out, const std::optional<ColumnList>& columns = std::nullopt) {
  auto printed = output_envelope(args, Envelope::success(std::move(label), std::move(data)), out, columns);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

// The label is both the key of the metadata lookup and the label of the printed envelope, so a
// runner must pass the exact registered text or it ends in a validation error.
MetaOutcome print_describe(const agent::GlobalArgs& args, const std::string& label, std::ostream& out,
                           bool chinese = false) {
  auto record = describe_kelmor_utility_command(label, args.run.example_prefixes.drive);
  if (!record) return Unexpected(CliError::validation("no metadata registered for " + label));
  // The record is localised before it is wrapped, so the walk never touches the envelope around
  // it.
  if (chinese) localize_kelmor_output(*record);
  return print(args, label, std::move(*record), out);
}

// Everything but Sse counts as stdio. run_kelmor_serve picks the server with the same two-way
// test, so a new transport has to be added in both places.
std::string_view transport_name(cli::ServeTransport transport) {
  return transport == cli::ServeTransport::Sse ? "sse" : "stdio";
}

// The endpoint the profile's drive section resolves to, if any.
std::optional<std::string> configured_kelmor_endpoint(const agent::GlobalArgs& args) {
  const std::filesystem::path config_path =
      infra::config_file_path(infra::ConfigPathOptions{args.config_path, args.credentials_path});
  // A configuration that does not load, or a profile that does not resolve, gives nothing instead
  // of an error. The caller cannot tell these cases from a profile without an endpoint, and
  // serving goes on without one.
  auto config = infra::load_config_file(config_path);
  if (!config) return std::nullopt;
  auto profile = infra::resolve_profile(*config, args.profile, infra::ConfigSection::Kelmor,
                                        infra::config_dir_of(config_path));
  if (!profile) return std::nullopt;
  return profile->endpoint.value;
}

MetaOutcome run_kelmor_capabilities(const agent::GlobalArgs& args, const cli::CapabilitiesArgs& cmd,
                                    std::ostream& out) {
  auto view = kelmor_capabilities_view(cmd, args.run.example_prefixes.drive);
  if (!view) return Unexpected(std::move(view.error()));
  std::optional<ColumnList> columns;
  // The view's own columns are handed on only when the user gave no query; with a query `columns`
  // stays empty.
  if (!args.query) columns = capabilities_columns(cmd.view);
  return print(args, "jov-kelmor capabilities", std::move(*view), out, columns);
}

MetaOutcome run_kelmor_api(const agent::GlobalArgs& args, const cli::ApiArgs& cmd, std::ostream& out) {
  const std::string label = kelmor_api_label(cmd.group, cmd.action);
  // The command's own --describe, or the global one given before its words.
  if (cmd.describe || args.describe) {
    // Describe is answered before the request is loaded, so it works without a usable request.
    return print(args, label, kelmor_api_describe_record(cmd.group, cmd.action, chinese(args)), out);
  }
  // The request is loaded ahead of the dry-run test, so a request that fails to load reports its
  // own error in either case. For a dry run the loaded request then moves into the plan record.
  auto request = load_kelmor_api_request(cmd.request);
  if (!request) return Unexpected(std::move(request.error()));
  if (!args.dry_run) return Unexpected(kelmor_api_not_implemented());
  return print(args, label, kelmor_api_plan_record(cmd.group, cmd.action, std::move(*request)), out);
}

// `config set KEY -` reads the value from `in`.
MetaOutcome run_kelmor_config(const agent::GlobalArgs& args, const cli::ConfigCommand& cmd,
                              std::ostream& out, std::istream& in) {
  // The reply carries warnings plus either a finished table or a labelled record, and the steps
  // below treat each of these differently.
  auto reply = meta_kit::run_config_command(args, cmd.action, kelmor_config_flow(), in);
  if (!reply) return Unexpected(std::move(reply.error()));
  std::ostream& errors = agent::error_stream(args.run);
  // Warnings go to the error stream, which keeps them out of the result written to `out`.
  for (const std::string& warning : reply->warnings) errors << "warning: " << warning << '\n';
  // A table is already formatted text, so it is written as it stands, without an envelope and
  // without the output step. That is why it is flushed here and returns its own 0.
  if (reply->table) {
    out << *reply->table;
    out.flush();
    return 0;
  }
  return print(args, std::move(reply->label), std::move(reply->record), out);
}

MetaOutcome run_kelmor_completion(const agent::GlobalArgs& args, const cli::CompletionArgs& cmd,
                                  std::ostream& out) {
  // Describe comes first, so it never depends on whether a script can be generated for the chosen
  // shell.
  if (args.describe) return print_describe(args, "jov-kelmor completion", out);
  auto script = generate_kelmor_completion(cmd.shell);
  if (!script) return Unexpected(std::move(script.error()));
  return print(args, "jov-kelmor completion", kelmor_completion_record(cmd.shell, std::move(*script)), out);
}

// Ends in one of three ways: a describe record, a server that runs until its transport returns, or
// a printed plan. The plan is used for a dry run and also when --mcp was not given.
MetaOutcome run_kelmor_serve(const agent::GlobalArgs& args, const cli::ServeArgs& cmd,
                             std::ostream& out, const KelmorMetaServices& services) {
  if (args.describe) return print_describe(args, "jov-kelmor serve", out);
  const std::string_view transport = transport_name(cmd.transport);
  if (cmd.mcp && !args.dry_run) {
    std::optional<std::string> profile_endpoint;
    // What is tested is whether a function was supplied, not what it returns. A supplied function
    // that yields nothing is final, and the configuration file is then not consulted.
    profile_endpoint = services.profile_endpoint ? services.profile_endpoint(args)
                                                 : configured_kelmor_endpoint(args);
    mcp::McpServerHandler server = build_kelmor_mcp_server(kelmor_tool_defaults(args, profile_endpoint));
    // SSE listens on the loopback address, so other machines cannot reach it, and uses the port
    // option. Stdio takes no port. Both transports get the same handler, so the tools do not
    // depend on the choice.
    auto served = cmd.transport == cli::ServeTransport::Sse
                      ? mcp::serve_mcp_sse(server, mcp::McpSocketAddress{"127.0.0.1", cmd.port})
                      : mcp::serve_mcp_stdio(server);
    if (!served) return Unexpected(CliError::io(std::move(served.error())));
    // No envelope is printed after serving. With stdio, standard output carries the protocol
    // messages, and extra text there would not belong to them.
    return 0;
  }
  auto plan = kelmor_serve_plan(transport, cmd.port, cmd.mcp);
  if (!plan) return Unexpected(std::move(plan.error()));
  return print(args, "jov-kelmor serve", std::move(*plan), out);
}

// The action holds either a list or an export. A null `list` is taken to mean export, so std::get
// would throw std::bad_variant_access if a third action were added without a branch of its own.
MetaOutcome run_kelmor_skill(const agent::GlobalArgs& args, const cli::SkillCommand& cmd,
                             std::ostream& out) {
  const auto* list = std::get_if<cli::SkillList>(&cmd.action);
  const std::string label = list ? "jov-kelmor skill list" : "jov-kelmor skill export";
  if (args.describe) {
    // The action's own --language chooses the language of its record.
    const cli::SkillLanguage language =
        list ? list->language : std::get<cli::SkillExport>(cmd.action).language;
    return print_describe(args, label, out, language == cli::SkillLanguage::Zh);
  }
  const std::string& prefix = args.run.example_prefixes.drive;
  if (list) return print(args, label, kelmor_skill_list_data(list->language == cli::SkillLanguage::Zh, prefix), out);
  const auto& exported = std::get<cli::SkillExport>(cmd.action);
  const bool zh = exported.language == cli::SkillLanguage::Zh;
  // Selection runs before the dry-run test, so a name that matches no skill fails in a dry run
  // just as it does in a real export.
  auto selection = select_kelmor_skill_exports(exported.name, exported.dir, prefix);
  if (!selection) return Unexpected(std::move(selection.error()));
  // This return keeps a dry run from reaching the write below. Plan and write receive the same
  // selection, directory, language and prefix.
  if (args.dry_run) return print(args, label, plan_kelmor_skill_export(*selection, exported.dir, zh, prefix), out);
  auto written = write_kelmor_skill_pack(*selection, exported.dir, zh, prefix);
  if (!written) return Unexpected(std::move(written.error()));
  return print(args, label, std::move(*written), out);
}

MetaOutcome run_kelmor_doctor(const agent::GlobalArgs& args,
                              std::optional<cli::KelmorAuthMode> auth_mode,
                              const cli::DoctorArgs& cmd, std::ostream& out,
                              const KelmorDoctorServices& services) {
  auto rows = kelmor_doctor(args, auth_mode, cmd, services);
  if (!rows) return Unexpected(std::move(rows.error()));
  // The rows do not influence the exit code here: once the report is printed the result is 0,
  // whatever the rows say. An error from kelmor_doctor itself ends the command without a report.
  return print(args, "jov-kelmor doctor", agent::to_json(kelmor_doctor_report(args.profile, std::move(*rows))),
               out);
}

}  // namespace

// The two layers of the result mean different things. An empty optional says the command is not
// handled here and the caller should try elsewhere, while an error inside it says a meta command
// ran and failed. A variant holds one alternative at a time, so the order of the tests does not
// matter.
std::optional<MetaOutcome> run_kelmor_meta_command(const agent::GlobalArgs& args,
                                                   std::optional<cli::KelmorAuthMode> auth_mode,
                                                   const cli::KelmorCommand& command,
                                                   std::ostream& out,
                                                   const KelmorMetaServices& services) {
  if (const auto* cmd = std::get_if<cli::CapabilitiesArgs>(&command)) {
    return run_kelmor_capabilities(args, *cmd, out);
  }
  if (const auto* cmd = std::get_if<cli::ApiArgs>(&command)) return run_kelmor_api(args, *cmd, out);
  if (const auto* cmd = std::get_if<cli::ConfigCommand>(&command)) {
    // The real standard input is bound here, which leaves run_kelmor_config free to read from any
    // stream.
    return run_kelmor_config(args, *cmd, out, std::cin);
  }
  if (const auto* cmd = std::get_if<cli::CompletionArgs>(&command)) {
    return run_kelmor_completion(args, *cmd, out);
  }
  if (const auto* cmd = std::get_if<cli::ServeArgs>(&command)) {
    return run_kelmor_serve(args, *cmd, out, services);
  }
  if (const auto* cmd = std::get_if<cli::SkillCommand>(&command)) return run_kelmor_skill(args, *cmd, out);
  if (const auto* cmd = std::get_if<cli::DoctorArgs>(&command)) {
    return run_kelmor_doctor(args, auth_mode, *cmd, out, services.doctor);
  }
  return std::nullopt;
}

}  // namespace zib::kelmor::handler
