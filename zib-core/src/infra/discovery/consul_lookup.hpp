#pragma once

// The Consul agent lookup: the weighted addresses of a named service, asked
// of the agent's "/v1/lookup/name" interface over plain HTTP.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "infra/discovery/psm_target.hpp"
#include "infra/discovery/socket_address.hpp"
#include "platform/base/expected.hpp"
#include "platform/http/http_client.hpp"

namespace zib::infra {

// The agent's default port.
inline constexpr std::uint16_t kConsulDefaultPort = 2280;

// One client per object-storage client, shared by all its lookups.
struct ConsulClient {
  std::string lookup_url;  // "http://{agent}/v1/lookup/name"
  std::shared_ptr<const platform::HttpClient> http;
};

ConsulClient make_consul_client(std::string_view agent_address, std::chrono::milliseconds timeout);

struct ConsulQuery {
  std::string psm;
  std::optional<std::string> idc;
  std::optional<std::string> cluster;
  std::optional<AddrFamily> addr_family;
};

// One element of the agent's answer.
struct ConsulEndpointData {
  std::string host;
  std::uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> tags;
};

// Trimmed; "[v6]" gains the default port, "[v6]:port" must have a valid
// port; a bare IPv6 address becomes "[v6]:port"; "host" or "host:bad"
// gains the default port; "host:port" stays. Validation errors:
// "Unclosed IPv6 bracket in '{}'", "Unexpected characters after IPv6
// bracket in '{}'", "Invalid port in Consul address '{}'".
platform::Expected<std::string, agent::CliError> normalize_consul_address(std::string_view address,
                                                                        std::uint16_t default_port);

// The lookup URL with name, addr-family, unique and cluster, form-encoded.
platform::Expected<std::string, agent::CliError> consul_lookup_url(std::string_view lookup_url,
                                                                 const ConsulQuery& query);

// The agent's answer: a JSON array of {Host, Port, Tags} objects (or arrays
// of those three); an HTTP decoding error otherwise.
platform::Expected<std::vector<ConsulEndpointData>, agent::CliError> parse_consul_answer(std::string_view body);

// Host must be an IP address; weight from the "weight" tag, else 10.
platform::Expected<WeightedAddr, agent::CliError> consul_endpoint_to_addr(const ConsulEndpointData& entry);

platform::Expected<std::vector<WeightedAddr>, agent::CliError> consul_lookup(const ConsulClient& consul,
                                                                           const ConsulQuery& query);

}  // namespace zib::infra
