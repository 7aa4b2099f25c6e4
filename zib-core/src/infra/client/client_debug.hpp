#pragma once

// Debug lines of the object-storage client never show a secret: besides
// what the HTTP layer removes (Authorization, X-Zib-Signature, security
// tokens, signature and credential query values), every header whose name
// holds "signature" keeps only its name.

#include <string>
#include <string_view>

#include "platform/http/http_client.hpp"

namespace zib::infra {

std::string redact_client_debug_line(std::string_view line);

// The options with their debug sink passing through the redaction; without a
// sink of the caller's, the diagnostic log's (when it lets "http" lines through).
platform::HttpClientOptions with_redacted_debug(platform::HttpClientOptions options);

}  // namespace zib::infra
