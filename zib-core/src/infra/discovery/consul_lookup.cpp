/*
 * Looks up the endpoints of a service through the HTTP interface of a Consul agent and returns
 * them as weighted IP addresses. consul_lookup runs the whole path: it builds the URL from the
 * query, sends the request, decodes the JSON body and converts each entry, and the first error at
 * any step ends the lookup. make_consul_client puts the agent address into the URL as given, so an
 * address without a port has to go through normalize_consul_address first. Two environment flags
 * also shape the query.
 */
#include "infra/discovery/consul_lookup.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

#include "infra/client_core/service_error.hpp"
#include "infra/client_core/url.hpp"
#include "infra/discovery/text_values.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/percent_encoding.hpp"

namespace zib::infra {

namespace {

using agent::CliError;
using platform::Unexpected;

// Used when an endpoint has no weight tag or one that does not parse.
constexpr std::uint32_t kDefaultWeight = 10;

// Reports a body that cannot be decoded as an HTTP error of the transfer stage, so callers see it
// as the same kind as a failed request.
CliError decoding_error(std::string detail) {
  return CliError::http(platform::HttpError{platform::HttpErrorKind::Other, std::nullopt,
                                            "error decoding response body: " + std::move(detail),
                                            platform::HttpFailureStage::Transfer});
}

platform::Expected<ConsulEndpointData, std::string> read_endpoint(const nlohmann::json& element) {
  const nlohmann::json* host = nullptr;
  const nlohmann::json* port = nullptr;
  const nlohmann::json* tags = nullptr;
  if (element.is_object()) {
    if (auto it = element.find("Host"); it != element.end()) host = &*it;
    if (auto it = element.find("Port"); it != element.end()) port = &*it;
    if (auto it = element.find("Tags"); it != element.end()) tags = &*it;
  } else if (element.is_array()) {
    // The tags may be left off, but an array of one or of four items is refused.
    if (element.size() < 2 || element.size() > 3) return Unexpected(std::string("invalid length of endpoint array"));
    host = &element[0];
    port = &element[1];
    if (element.size() == 3) tags = &element[2];
  } else {
    return Unexpected(std::string("endpoint is neither an object nor an array"));
  }
  if (host == nullptr) return Unexpected(std::string("missing field `Host`"));
  if (port == nullptr) return Unexpected(std::string("missing field `Port`"));
  if (!host->is_string()) return Unexpected(std::string("`Host` is not a string"));
  // Negative and fractional numbers are not of the unsigned kind. The range is checked at 64 bits
  // before the cast below, which would otherwise turn 65616 into 80.
  if (!port->is_number_unsigned() || port->get<std::uint64_t>() > 65535) {
    return Unexpected(std::string("`Port` is not a 16-bit unsigned integer"));
  }
  ConsulEndpointData data;
  data.host = host->get<std::string>();
  data.port = static_cast<std::uint16_t>(port->get<std::uint64_t>());
  if (tags != nullptr) {
    // Tags may be absent, but a JSON null in their place is an error.
    if (!tags->is_object()) return Unexpected(std::string("`Tags` is not an object"));
    for (const auto& [name, value] : tags->items()) {
      if (!value.is_string()) return Unexpected(std::string("tag `") + name + "` is not a string");
      data.tags.emplace_back(name, value.get<std::string>());
    }
  }
  return data;
}

}  // namespace

ConsulClient make_consul_client(std::string_view agent_address, std::chrono::milliseconds timeout) {
  platform::HttpClientOptions options;
  // The limit applies to connecting and to reading separately, so a whole lookup can take longer
  // than `timeout`.
  options.connect_timeout = timeout;
  options.read_timeout = timeout;
  // Copies of the ConsulClient share this one HTTP client.
  return ConsulClient{"http://" + std::string(agent_address) + "/v1/lookup/name",
                      std::make_shared<const platform::HttpClient>(std::move(options))};
}

platform::Expected<std::string, agent::CliError> normalize_consul_address(std::string_view address,
                                                                        std::uint16_t default_port) {
  const std::string text(trim_blanks(address));
  const std::string port_text = std::to_string(default_port);
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string::npos) return Unexpected(CliError::validation("Unclosed IPv6 bracket in '" + text + "'"));
    // Takes the tail from a view, because substr on the string itself would return a temporary and
    // leave `tail` dangling.
    const std::string_view tail = std::string_view(text).substr(close + 1);
    if (tail.empty()) return text + ":" + port_text;
    if (tail.front() != ':') {
      return Unexpected(CliError::validation("Unexpected characters after IPv6 bracket in '" + text + "'"));
    }
    // Only the port is checked; the text between the brackets is passed on unexamined.
    if (!parse_unsigned(tail.substr(1), 65535)) {
      return Unexpected(CliError::validation("Invalid port in Consul address '" + text + "'"));
    }
    return text;
  }
  const auto colons = std::count(text.begin(), text.end(), ':');
  // Two or more colons mean a bare IPv6 address, in which a port cannot be told from the last
  // group. "fe80::1:80" therefore becomes "[fe80::1:80]:99"; an IPv6 address with a port needs
  // brackets.
  if (colons >= 2) return "[" + text + "]:" + port_text;
  if (colons == 1 && parse_unsigned(std::string_view(text).substr(text.rfind(':') + 1), 65535)) return text;
  return text + ":" + port_text;
}

platform::Expected<std::string, agent::CliError> consul_lookup_url(std::string_view lookup_url,
                                                                 const ConsulQuery& query) {
  // Parsed only to reject a bad URL early; the parameters are appended to the original text. That
  // text must not have a query of its own, since "?name=" is added as it stands.
  if (auto parsed = parse_url(lookup_url); !parsed) {
    return Unexpected(CliError::validation("Invalid Consul URL: " + parsed.error()));
  }
  // For psm "a.b" and idc "x" the name becomes "a.b.service.x". A psm that already contains
  // ".service." is sent unchanged and idc is ignored.
  const bool use_dc = query.idc && query.psm.find(".service.") == std::string::npos;
  std::string url(lookup_url);
  url += "?name=" + platform::percent_encode(use_dc ? query.psm + ".service." + *query.idc : query.psm,
                                            platform::kFormUrlencoded);
  const bool host_v4 = env_flag_set("WOB_HOST_IP");
  const bool host_v6 = env_flag_set("WOB_HOST_IPV6");
  // An explicit family in the query wins over the environment flags. With neither, the parameter
  // is left out.
  std::optional<std::string_view> family;
  if (query.addr_family) {
    family = addr_family_name(*query.addr_family);
  } else if (host_v4 && host_v6) {
    family = "dual-stack";
  } else if (host_v4) {
    family = "v4";
  } else if (host_v6) {
    family = "v6";
  }
  if (family) url += "&addr-family=" + platform::percent_encode(*family, platform::kFormUrlencoded);
  // Depends on the two flags alone, so it is sent even when the query names a family.
  if (host_v4 && host_v6) url += "&unique=v6";
  if (query.cluster) url += "&cluster=" + platform::percent_encode(*query.cluster, platform::kFormUrlencoded);
  return url;
}

// Takes the answer whole or not at all: one malformed endpoint fails the rest too. An empty array
// is a valid answer with no endpoints.
platform::Expected<std::vector<ConsulEndpointData>, agent::CliError> parse_consul_answer(std::string_view body) {
  auto document = platform::parse_json_strict(body);
  if (!document) return Unexpected(decoding_error(document.error().message));
  if (!document->is_array()) return Unexpected(decoding_error("expected a JSON array"));
  std::vector<ConsulEndpointData> entries;
  for (const auto& element : *document) {
    auto entry = read_endpoint(element);
    if (!entry) return Unexpected(decoding_error(entry.error()));
    entries.push_back(std::move(*entry));
  }
  return entries;
}

platform::Expected<WeightedAddr, agent::CliError> consul_endpoint_to_addr(const ConsulEndpointData& entry) {
  // The host must be an IP literal; a host name is an error and is not resolved here.
  auto address = parse_ip_address(entry.host, entry.port);
  if (!address) {
    return Unexpected(CliError::transfer_failed("Consul endpoint host is not an IP address: invalid IP address syntax"));
  }
  std::uint32_t weight = kDefaultWeight;
  for (const auto& [name, value] : entry.tags) {
    if (name != "weight") continue;
    // A weight that does not parse is no error: "25" gives 25, while "abc" leaves the default of
    // 10.
    if (const auto parsed = parse_unsigned(value, std::numeric_limits<std::uint32_t>::max())) {
      weight = static_cast<std::uint32_t>(*parsed);
    }
  }
  return WeightedAddr{std::move(*address), weight};
}

platform::Expected<std::vector<WeightedAddr>, agent::CliError> consul_lookup(const ConsulClient& consul,
                                                                           const ConsulQuery& query) {
  auto url = consul_lookup_url(consul.lookup_url, query);
  if (!url) return Unexpected(std::move(url.error()));
  platform::HttpRequest request;
  request.url = std::move(*url);
  auto response = consul.http->send(request);
  if (!response) return Unexpected(CliError::http(std::move(response.error())));
  // Any status outside 200 to 299 is a failure, a redirect that reaches this point included, and
  // its body is not parsed.
  if (response->status < 200 || response->status > 299) {
    return Unexpected(CliError::transfer_failed("Consul lookup returned status " + status_line_text(response->status)));
  }
  auto entries = parse_consul_answer(response->body);
  if (!entries) return Unexpected(std::move(entries.error()));
  std::vector<WeightedAddr> addresses;
  for (const auto& entry : *entries) {
    auto address = consul_endpoint_to_addr(entry);
    // One endpoint without a usable address fails the lookup instead of being skipped. Success can
    // still mean an empty list, which the caller has to handle.
    if (!address) return Unexpected(std::move(address.error()));
    addresses.push_back(std::move(*address));
  }
  return addresses;
}

}  // namespace zib::infra
