/*
 * Turns a CliError into the fields of a failure envelope, and those fields into JSON. The work has
 * two stages, one building the ErrorBody and one printing it, and callers fill in hints between
 * the two. Both JSON forms share one template, so a field added there appears in both.
 */
#include "agent/error_body.hpp"

#include <nlohmann/json.hpp>

#include "agent/agent_error.hpp"

namespace zib::agent {

namespace {

// Both JSON forms insert the fields in declared order; only the ordered one
// keeps that order.
template <typename Json>
Json body_object(const ErrorBody& body) {
  Json out = Json::object();
  out["code"] = body.code;
  out["message"] = body.message;
  out["exit_code"] = body.exit_code;
  out["kind"] = std::string(error_kind_name(body.kind));
  out["category"] = std::string(agent_error_category_name(body.category));
  out["suggested_action"] = body.suggested_action;
  if (body.fix_command) out["fix_command"] = *body.fix_command;
  if (body.doctor_hint) out["doctor_hint"] = *body.doctor_hint;
  if (body.docs_url) out["docs_url"] = *body.docs_url;
  return out;
}

}  // namespace

ErrorBody error_body_for(const CliError& error) {
  AgentErrorInfo info = build_agent_error(error);
  ErrorBody body;
  // The exit code is set first because the kind is derived from it; exit code 4, for instance,
  // gives ResourceNotFound.
  body.exit_code = cli_error_exit_code(error);
  body.kind = kind_for_exit_code(body.exit_code);
  body.code = std::move(info.code);
  body.message = std::move(info.message);
  body.category = info.category;
  body.suggested_action = std::move(info.suggested_action);
  body.status_code = info.status_code;
  return body;
}

nlohmann::json error_body_to_json(const ErrorBody& body) {
  return body_object<nlohmann::json>(body);
}

nlohmann::ordered_json error_body_to_ordered_json(const ErrorBody& body) {
  return body_object<nlohmann::ordered_json>(body);
}

}  // namespace zib::agent
