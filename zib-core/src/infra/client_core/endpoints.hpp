#pragma once

// Endpoints, request paths and bucket names of the object-storage client:
// the URL a request goes to and the path its signature covers, in
// virtual-host style (bucket as the first host label), path style (bucket as
// the first path segment) and the compatibility variant's own paths.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "infra/auth/request_signer.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

template <typename T>
using ClientResult = platform::Expected<T, agent::CliError>;

// Stands in for the endpoint when only a service name is configured. Its host
// lies under ".invalid" (never resolvable) and does not begin with "zib-", so
// no region, virtual-host style or control endpoint comes from it.
inline constexpr std::string_view kPlaceholderEndpoint = "http://psm-discovery.invalid";

// The settings of a client that the endpoint operations read.
struct EndpointSettings {
  std::optional<std::string> endpoint;  // normalised; absent only in discovery mode
  std::optional<std::string> control_endpoint;
  std::optional<std::string> account_id;
  bool compat_mode = false;
  bool has_resolver = false;
};

// 3 to 63 bytes of a-z, 0-9 and "-", not starting or ending with "-".
ClientResult<void> validate_bucket_name(std::string_view name);

// Trimmed, with "https://" in front unless it starts with "http://" or "https://".
std::string normalize_endpoint(std::string_view text);

std::optional<std::string> region_from_endpoint(std::string_view endpoint);
bool is_virtual_host_endpoint(std::string_view endpoint);

ClientResult<std::string> bucket_endpoint(const EndpointSettings& settings, std::string_view bucket);
ClientResult<std::string> object_url(const EndpointSettings& settings, std::string_view bucket,
                                     std::string_view key);
ClientResult<std::string> control_endpoint(const EndpointSettings& settings);
std::string service_endpoint(const EndpointSettings& settings);

ClientResult<std::string> bucket_request_path(const EndpointSettings& settings, std::string_view bucket);
ClientResult<std::string> object_request_path(const EndpointSettings& settings, std::string_view bucket,
                                              std::string_view key);

// "k=v" pairs in map order, encoded; values keep "/" in compat mode.
std::string build_query_string(bool compat_mode, const QueryMap& query);

// "http://{address}{path}" when the path begins with "/", else "http://{address}/{path}".
std::string psm_address_url(std::string_view address, std::string_view path);

// The bucket of a V1 request path: leading "/" skipped, up to the next "/", trimmed.
ClientResult<std::string> bucket_from_v1_path(std::string_view path);

}  // namespace zib::infra
