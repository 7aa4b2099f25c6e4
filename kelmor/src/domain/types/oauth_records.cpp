#include "kelmor/src/domain/types/oauth_records.hpp"

#include "kelmor/src/domain/types/field_helpers.hpp"

namespace zib::kelmor::domain {

BindStatus bind_record(const JsonNode& node, TokenResponse& out) {
  using F = TokenResponse;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("access_token", &F::access_token, read_text, Absence::Required),
      exact_field<F>("refresh_token", &F::refresh_token, read_text, Absence::Required),
      exact_field<F>("token_type", &F::token_type, read_text, Absence::Required),
      exact_field<F>("expires_in", &F::expires_in, read_u64, Absence::Required),
      exact_field<F>("scope", &F::scope, read_text),
      exact_field<F>("user_id", &F::user_id, read_optional_text),
      exact_field<F>("instance_id", &F::instance_id, read_text),
  };
  return read_record(node, "TokenResponse", fields, out);
}

BindStatus bind_record(const JsonNode& node, DeviceAuthorizationResponse& out) {
  using F = DeviceAuthorizationResponse;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("device_code", &F::device_code, read_text, Absence::Required),
      exact_field<F>("user_code", &F::user_code, read_text, Absence::Required),
      exact_field<F>("verification_uri", &F::verification_uri, read_text, Absence::Required),
      exact_field<F>("verification_uri_complete", &F::verification_uri_complete, read_text, Absence::Required),
      exact_field<F>("expires_in", &F::expires_in, read_u64, Absence::Required),
      exact_field<F>("interval", &F::interval, read_u64, Absence::Required),
  };
  return read_record(node, "DeviceAuthorizationResponse", fields, out);
}

}  // namespace zib::kelmor::domain
