/*
 * Turns the api command into either a plan or a signed request. Both paths first load the request,
 * apply the force gate and validate it, so a plan is refused for the same faults as an execution.
 * Planning then joins the redacted request with what the registry knows about the command.
 * Execution builds a client, resolves the URL and canonical path, converts headers and query to
 * text and sends with retry.
 */
#include "zib/src/handler/meta/raw_api.hpp"

#include <array>

#include "platform/text/ascii_case.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {
namespace {

using platform::ascii_lower;
using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr RegistryCommandLabel kApiLabel{"api"};

// Matched as substrings of the lower-cased name, so entries must be lower case. "X-Session-Id" is
// hidden through "session", and a harmless name such as "author" is hidden too, through "auth".
constexpr std::array<std::string_view, 16> kSensitiveWords = {
    "authorization", "auth",      "token",          "secret",         "credential",
    "cookie",        "password",  "passwd",         "access-key",     "access_key",
    "accesskey",     "security-token", "security_token", "securitytoken", "signature",
    "session"};

// An absent field is shown as an explicit null, so the planned request has the same keys whatever
// the caller left out.
json optional_json(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

// The request as a plan shows it. Query and header values are redacted by their names, so
// {"token": "x", "prefix": "a"} keeps only the value of "prefix". The body goes in under the name
// "body", which matches no sensitive word, so its members are judged by their own names. The
// endpoint kind appears as the caller wrote it, not normalised.
json plan_request_object(const RawApiRequest& request) {
  json query = json::object();
  for (const auto& [name, value] : request.query.items()) query[name] = redact_sensitive_value(name, value);
  json headers = json::object();
  for (const auto& [name, value] : request.headers.items()) {
    headers[name] = redact_sensitive_value(name, value);
  }
  return {{"method", request.method},
          {"endpoint_rule", optional_json(request.endpoint_kind)},
          {"bucket", optional_json(request.bucket)},
          {"key", optional_json(request.key)},
          {"path", optional_json(request.path)},
          {"query", std::move(query)},
          {"headers", std::move(headers)},
          {"body", request.body ? redact_sensitive_value("body", *request.body) : json(nullptr)}};
}

// Shared entry for planning and executing. The force gate runs before validation, so a DELETE
// without force and with a bad path is told about --force first.
RawApiResult<RawApiRequest> checked_request(const std::string& text, bool force,
                                            RawRequestSource source) {
  auto request = load_raw_api_request(text, source);
  if (!request) return request;
  if (auto gate = ensure_force_for_raw_api(*request, force); !gate) {
    return Unexpected(std::move(gate.error()));
  }
  if (auto valid = validate_raw_api_request(*request); !valid) {
    return Unexpected(std::move(valid.error()));
  }
  return request;
}

}  // namespace

json redact_sensitive_value(std::string_view key, const json& value) {
  const std::string lower = ascii_lower(key);
  for (std::string_view word : kSensitiveWords) {
    // The name is tested before the type, so a whole object or array under a sensitive name is
    // replaced: {"auth": {"user": "a"}} becomes {"auth": "***REDACTED***"}.
    if (lower.find(word) != std::string::npos) return "***REDACTED***";
  }
  if (value.is_array()) {
    json out = json::array();
    // Elements have no name of their own and are checked under the array's name; objects among
    // them are then checked member by member.
    for (const json& element : value) out.push_back(redact_sensitive_value(key, element));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [name, member] : value.items()) out[name] = redact_sensitive_value(name, member);
    return out;
  }
  return value;
}

// Looks the command up in three steps: curated capabilities, the command tree, then a plan for an
// unregistered command, which is possible only with a request.
RawApiResult<json> raw_api_plan(const cli::ApiArgs& args, RawRequestSource source,
                                std::string_view example_prefix) {
  // The lookups below use the canonical group word, so other accepted spellings of a group reach
  // the same entry.
  const std::string group(registry::canonical_group_word(args.group));
  const std::string path = registry_command(group, args.action);
  // Null serves twice: it is printed as the request when none was given, and it is the test for
  // that case further down.
  json request = nullptr;
  if (args.request) {
    // Checked in full although nothing is sent, so planning a POST without force fails just as
    // running it would.
    auto checked = checked_request(*args.request, args.force, source);
    if (!checked) return Unexpected(std::move(checked.error()));
    request = plan_request_object(*checked);
  }
  // A null mode means there is no request, and each branch then puts in its own metadata mode.
  const char* mode = request.is_null() ? nullptr : "raw_passthrough_plan";
  if (const auto* curated = registry::curated_capability_for_action(group, args.action)) {
    auto row = registry::capability_row_for_command(curated->command, true, example_prefix);
    if (!row) {
      return Unexpected(CliError::validation("registry capability '" + std::string(curated->command) +
                                             "' has no capability row projection"));
    }
    return json{{"mode", mode ? mode : "capability_metadata"},
                {"command", curated->command},
                {"layer", curated->layer},
                {"capability_row", agent::to_json(*row)},
                {"capability", registry::curated_row_json(*curated)},
                {"request", request}};
  }
  if (auto entry = registry::find_command_tree_entry(path)) {
    auto row = registry::capability_row_for_command(entry->command, true, example_prefix);
    if (!row) {
      return Unexpected(CliError::validation("command '" + path +
                                             "' is discoverable but has no registry capability metadata"));
    }
    return json{{"mode", mode ? mode : "command_metadata"},
                {"command", entry->command},
                {"layer", row->layer},
                {"capability_row", agent::to_json(*row)},
                {"command_metadata", agent::to_json(*entry)},
                {"request", request}};
  }
  // With neither a registry entry nor a request there is nothing to show, so the unknown command
  // is an error.
  if (request.is_null()) {
    return Unexpected(CliError::validation("unknown registry API command '" + path +
                                           "'; use --request for an unregistered raw passthrough plan"));
  }
  return json{{"mode", "unregistered_raw_passthrough_plan"},
              {"command", path},
              {"request", request},
              {"warning",
               "command is not in the typed CLI registry; execution will use the raw request contract"}};
}

RawApiResult<agent::Envelope> execute_raw_api(const agent::GlobalArgs& global,
                                              const cli::ApiArgs& args, RawRequestSource source) {
  // The MCP tool callback calls this function directly, without the check in run_raw_api that
  // turns a missing request into a plan.
  if (!args.request) return Unexpected(CliError::validation("--request is required"));
  auto request = checked_request(*args.request, args.force, source);
  if (!request) return Unexpected(std::move(request.error()));
  // The runtime and client are built only after the request has passed its checks, so a malformed
  // request is reported before any setup error.
  auto runtime = build_runtime(global);
  if (!runtime) return Unexpected(std::move(runtime.error()));
  auto client = runtime->client(global, "zib");
  if (!client) return Unexpected(std::move(client.error()));
  auto target = resolve_raw_api_target(**client, *request);
  if (!target) return Unexpected(std::move(target.error()));
  auto method = parse_raw_api_method(request->method);
  if (!method) return Unexpected(std::move(method.error()));
  // The conversion also refuses headers that the signer manages, so the request cannot replace
  // them.
  auto headers = raw_api_string_map("headers", request->headers);
  if (!headers) return Unexpected(std::move(headers.error()));
  auto query = raw_api_string_map("query", request->query);
  if (!query) return Unexpected(std::move(query.error()));
  std::optional<std::string> body;
  if (request->body) {
    // The body is sent as JSON text, so a string body keeps its quotes. The content type is filled
    // in only when the caller named none in any letter case.
    body = request->body->dump();
    if (!content_type_header_present(*headers)) (*headers)["content-type"] = "application/json";
  }
  // Assigned after the caller's headers were converted, so it replaces a value given under this
  // exact lower-case name. Without an account id the header is not added.
  if (target->endpoint_kind == "control" && (*client)->account_id()) {
    (*headers)["x-zib-account-id"] = *(*client)->account_id();
  }
  return domain::send_request_with_retry(**client, kApiLabel, *method, target->url, target->canonical_path, *query,
                                         platform::HttpHeaders(headers->begin(), headers->end()), body);
}

RawApiResult<agent::Envelope> run_raw_api(const agent::GlobalArgs& global, const cli::ApiArgs& args,
                                          RawRequestSource source) {
  // Any one of these conditions is enough to plan; only a request with none of the flags set is
  // sent.
  if (!args.request || global.dry_run || global.describe || args.describe) {
    auto plan = raw_api_plan(args, source, global.run.example_prefixes.object_storage);
    if (!plan) return Unexpected(std::move(plan.error()));
    return agent::Envelope::success(std::string(kApiLabel), std::move(*plan));
  }
  return execute_raw_api(global, args, source);
}

}  // namespace zib::jovzib::handler
