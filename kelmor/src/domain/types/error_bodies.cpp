/*
 * Turns JSON error answers into typed records, and an error record into one line of text. Each
 * bind_record hands read_record a fixed table of field bindings. The envelope's table leads back
 * to the FepError overload through a null-aware reader, so a wrapped error and a bare one are read
 * by the same table.
 */
#include "kelmor/src/domain/types/error_bodies.hpp"

#include "kelmor/src/domain/types/field_helpers.hpp"

namespace zib::kelmor::domain {
namespace {

// Binds into a local first, so a nested record that fails to read leaves out as it was. A JSON
// null counts as success and clears it.
BindStatus read_optional_fep_error(const JsonNode& node, std::optional<FepError>& out) {
  if (node.kind == JsonNode::Kind::Null) {
    out.reset();
    return {};
  }
  FepError error;
  if (auto st = bind_record(node, error); !st) return st;
  out = std::move(error);
  return {};
}

}  // namespace

// headers and status_code have no entry in this table, so members of a body cannot set them.
BindStatus bind_record(const JsonNode& node, FepError& out) {
  using F = FepError;
  static const std::vector<FieldBinding<F>> fields = {
      field<F>("Code", {"Code", "code"}, &F::code, read_text),
      field<F>("Message", {"Message", "message"}, &F::message, read_text),
      field<F>("RequestId", {"RequestId", "RequestID", "request_id"}, &F::request_id, read_optional_text),
  };
  return read_record(node, "FepError", fields, out);
}

BindStatus bind_record(const JsonNode& node, ErrorEnvelope& out) {
  using F = ErrorEnvelope;
  static const std::vector<FieldBinding<F>> fields = {
      field<F>("Error", {"Error", "error"}, &F::error, read_optional_fep_error)};
  return read_record(node, "ErrorEnvelope", fields, out);
}

BindStatus bind_record(const JsonNode& node, OAuthErrorBody& out) {
  using F = OAuthErrorBody;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("error", &F::error, read_text),
      exact_field<F>("request_id", &F::request_id, read_optional_text),
      exact_field<F>("interval", &F::interval, read_optional_u64),
  };
  return read_record(node, "OAuthErrorBody", fields, out);
}

// Code "X1", message "gone", request id "r7" and status 404 give "[X1] gone (RequestId: r7)
// (status=404)". An unset optional drops its whole parenthesis, while a request id that is set but
// empty still prints one.
std::string fep_error_text(const FepError& error) {
  std::string text = "[" + error.code + "] " + error.message;
  if (error.request_id) text += " (RequestId: " + *error.request_id + ")";
  if (error.status_code) text += " (status=" + std::to_string(*error.status_code) + ")";
  return text;
}

}  // namespace zib::kelmor::domain
