#pragma once

// Interpreting a drive answer: the service error of a refused request, the
// response information of an accepted one, the masking of credentials in
// texts taken from answers, and the request-id hooks of every attempt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/http/header_map.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/types/response_meta.hpp"
#include "platform/http/http_error.hpp"

namespace zib::kelmor::domain {

// Every occurrence of each sensitive value, and in OAuth mode of the token
// the client may have sent, replaced by "***".
std::string mask_sensitive_text(const KelmorClient& client, std::string_view text,
                                const std::vector<std::string>& sensitive_values);

// The service error of an answer with status 300 or more (redirects are
// never followed, so a 3xx answer is refused as well); nothing below 300.
// A 404 about `target` ("kelmor://instance/space/path") names it: after
// the service's message in parentheses, or as "{target} not found" (after
// the fixed message of a body that could not be read).
std::optional<KelmorClientError> parse_fep_error_response(const KelmorClient& client, std::uint16_t status,
                                                          const platform::HttpHeaders& headers, std::string_view body,
                                                          const std::vector<std::string>& sensitive_values,
                                                          std::string_view target = {});

// The header fields of an answer with every value this attempt sent as a
// secret masked: a request id or any other field that echoes them shows
// "***" instead, wherever it is printed or stored.
platform::HttpHeaders mask_answer_headers(const platform::HttpHeaders& headers,
                                          const std::vector<std::string>& sensitive_values);

// Request id, visible headers, status.
KelmorResponseMeta read_response_information(std::uint16_t status, const platform::HttpHeaders& headers);

// "HTTP 401 [login_required] Access Token remained unauthorized after one
// refresh{ (RequestId: ..)}; run jov-kelmor auth login".
KelmorClientError unauthorized_after_refresh_error(const KelmorClient& client, const platform::HttpHeaders& headers,
                                                   const std::vector<std::string>& sensitive_values);

KelmorClientError record_transport_failure(const KelmorClient& client, platform::HttpError error);
void record_response_request_id(const KelmorClient& client, std::uint16_t status, const platform::HttpHeaders& headers);

}  // namespace zib::kelmor::domain
