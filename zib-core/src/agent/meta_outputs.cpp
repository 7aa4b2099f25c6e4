/*
 * Turns the two records into JSON objects field by field, under keys equal to the member names;
 * the overloads are independent, and optional fields go through json_or_null so that their keys
 * stay in the object when the value is absent.
 */
#include "agent/meta_outputs.hpp"

#include "agent/json_fields.hpp"
#include "platform/json/json_or_null.hpp"

namespace zib::agent {

nlohmann::json to_json(const CompletionOutput& output) {
  return {{"shell", output.shell},
          {"script", output.script},
          {"command_count", output.command_count}};
}

nlohmann::json to_json(const ServeDescription& description) {
  nlohmann::json out = nlohmann::json::object();
  out["mode"] = description.mode;
  out["transport"] = description.transport;
  // Unlike detail::set_if_present, this keeps the key: an absent port gives "port": null, and
  // readers find the same set of keys in both cases.
  out["port"] = platform::json_or_null(description.port);
  out["protocol"] = description.protocol;
  out["tcp_listener"] = description.tcp_listener;
  out["bind"] = platform::json_or_null(description.bind);
  out["endpoints"] = description.endpoints;
  out["authentication"] = description.authentication;
  out["token_output"] = platform::json_or_null(description.token_output);
  out["authorization_header_required"] = description.authorization_header_required;
  out["allowed_hosts"] = description.allowed_hosts;
  out["origin_policy"] = platform::json_or_null(description.origin_policy);
  out["tool_source"] = description.tool_source;
  out["call_semantics"] = description.call_semantics;
  out["capabilities"] = description.capabilities;
  out["groups"] = description.groups;
  out["status"] = description.status;
  out["message"] = description.message;
  return out;
}

}  // namespace zib::agent
