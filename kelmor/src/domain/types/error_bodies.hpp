#pragma once

// The error bodies of the drive service (a bare error record or one wrapped
// under "Error") and of its OAuth authorization server.

#include <cstdint>
#include <optional>
#include <string>

#include "kelmor/src/domain/types/record_binding.hpp"
#include "platform/http/http_headers.hpp"

namespace zib::kelmor::domain {

struct FepError {
  std::string code;
  std::string message;
  std::optional<std::string> request_id;
  // Set from the HTTP answer, never from the body: one field per name, in
  // name order.
  std::optional<platform::HttpHeaders> headers;
  std::optional<std::uint16_t> status_code;
  bool operator==(const FepError&) const = default;
};

struct ErrorEnvelope {
  std::optional<FepError> error;
};

struct OAuthErrorBody {
  std::string error;
  std::optional<std::string> request_id;
  std::optional<std::uint64_t> interval;
};

BindStatus bind_record(const JsonNode& node, FepError& out);
BindStatus bind_record(const JsonNode& node, ErrorEnvelope& out);
BindStatus bind_record(const JsonNode& node, OAuthErrorBody& out);

// "[{code}] {message}", then " (RequestId: {})" and " (status={})" when known.
std::string fep_error_text(const FepError& error);

}  // namespace zib::kelmor::domain
