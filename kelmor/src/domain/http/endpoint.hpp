#pragma once

// The drive endpoint and region of a client and the URL of one request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelmor/src/domain/http/client_error.hpp"
#include "infra/client_core/normalized_url.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// Trimmed, trailing "/" removed, "https://" put in front of a text without
// a scheme ("host:443" counts as having none).
std::string normalize_endpoint_text(std::string_view text);

struct ResolvedEndpoint {
  std::string endpoint;
  std::string region;
};

platform::Expected<ResolvedEndpoint, KelmorClientError> resolve_kelmor_endpoint(
    const std::optional<std::string>& endpoint, const std::optional<std::string>& region);

// The endpoint followed by the encoded path, and the form-encoded query when
// pairs are given. A "." or ".." path segment is refused.
platform::Expected<infra::NormalizedUrl, KelmorClientError> build_request_url(std::string_view endpoint, std::string_view path,
                                                             const std::optional<QueryPairs>& query);

}  // namespace zib::kelmor::domain
