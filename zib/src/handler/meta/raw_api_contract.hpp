#pragma once

// The raw request contract of `jov-zib api` and the MCP tool jov_zib_api:
// reading it, the force gate, the checks that need no client, and the
// resolution of its endpoint rule into a URL and a signed path.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

template <typename T>
using RawApiResult = platform::Expected<T, agent::CliError>;

struct RawApiRequest {
  std::string method = "GET";
  std::optional<std::string> endpoint_kind;  // as written
  std::optional<std::string> bucket;
  std::optional<std::string> key;
  std::optional<std::string> path;
  nlohmann::json query = nlohmann::json::object();
  nlohmann::json headers = nlohmann::json::object();
  std::optional<nlohmann::json> body;
};

struct RawApiTarget {
  std::string endpoint_kind;
  std::string url;
  std::string canonical_path;
};

// Where a request text may come from. The command line may name a file,
// but only as an explicit "file://" reference; an MCP call gives inline
// JSON only.
enum class RawRequestSource { CommandLine, InlineOnly };

RawApiResult<RawApiRequest> load_raw_api_request(std::string_view text, RawRequestSource source);
RawApiResult<RawApiRequest> parse_raw_api_request(std::string_view json_text);

RawApiResult<void> ensure_force_for_raw_api(const RawApiRequest& request, bool force);
RawApiResult<void> validate_raw_api_request(const RawApiRequest& request);

RawApiResult<std::string> parse_raw_api_method(std::string_view method);
// `kind` is "headers" or "query".
RawApiResult<std::map<std::string, std::string>> raw_api_string_map(std::string_view kind,
                                                                   const nlohmann::json& map);

RawApiResult<RawApiTarget> resolve_raw_api_target(const infra::ZibClient& client,
                                                  const RawApiRequest& request);

std::string join_raw_api_url(std::string_view base, std::string_view path);
std::string join_raw_api_canonical_path(std::string_view base, std::string_view path);

// True when a name equals "content-type" in any ASCII case.
bool content_type_header_present(const std::map<std::string, std::string>& headers);

}  // namespace zib::jovzib::handler
