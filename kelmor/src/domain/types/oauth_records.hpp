#pragma once

// The successful answers of the drive's OAuth authorization server: the
// device authorization answer and the token answer.

#include <cstdint>
#include <optional>
#include <string>

#include "kelmor/src/domain/types/record_binding.hpp"

namespace zib::kelmor::domain {

struct TokenResponse {
  std::string access_token;
  std::string refresh_token;
  std::string token_type;
  std::uint64_t expires_in = 0;
  std::string scope;
  std::optional<std::string> user_id;
  std::string instance_id;
};

struct DeviceAuthorizationResponse {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::string verification_uri_complete;
  std::uint64_t expires_in = 0;
  std::uint64_t interval = 0;
};

BindStatus bind_record(const JsonNode& node, TokenResponse& out);
BindStatus bind_record(const JsonNode& node, DeviceAuthorizationResponse& out);

}  // namespace zib::kelmor::domain
