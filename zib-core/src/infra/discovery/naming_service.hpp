#pragma once

// The naming service: which services serve a bucket, with their weights.
// It is found through the Consul agent under "zib.access.dxr" and asked
// "/dxr/GetPSMInfo?bucket=..&idc=.."; when it has no answer, a published
// copy is fetched from a fallback resolver chosen by data-centre name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "infra/discovery/consul_lookup.hpp"
#include "platform/base/expected.hpp"
#include "platform/http/http_client.hpp"

namespace zib::infra {

inline constexpr std::string_view kNamingServiceName = "zib.access.dxr";
inline constexpr std::string_view kRemotePsmHeader = "x-zib-remote-psm";

struct PsmEntry {
  std::string psm;
  float weight = 0;
  std::string idc;
  std::string cluster;
};

struct PsmInfo {
  std::vector<PsmEntry> psm;
  float endpoint_weight = 0;
  std::int64_t update_time = 0;
};

// The answer document {"psm_info": {...}}; nothing when psm_info is missing
// or null; a JSON error for a document that does not read.
platform::Expected<std::optional<PsmInfo>, agent::CliError> parse_psm_result(std::string_view body);

// One row of the fallback table: names that contain `match` (ASCII lower
// case) use `url_template`, whose "{idc}" and "{bucket}" are filled in. An
// empty `match` is the default row. The table is a deployment setting.
struct FallbackResolverRule {
  std::string match;
  std::string url_template;
};

// The template for a data-centre name: rows are tried so that a row whose
// match text contains another's comes first, then in table order; the
// default row when none matches; nothing for an empty table.
std::optional<std::string> fallback_resolver_template(std::string_view idc,
                                                      const std::vector<FallbackResolverRule>& rules);

// The template with "{idc}" and "{bucket}" replaced by their
// percent-encoded values.
std::string fill_fallback_template(std::string_view url_template, std::string_view idc, std::string_view bucket);

// The naming-service lookup of one bucket, with its fallback.
platform::Expected<std::optional<PsmInfo>, agent::CliError> lookup_psm_info(
    const ConsulClient& consul, const platform::HttpClient& http, std::string_view bucket, std::string_view idc,
    const std::vector<FallbackResolverRule>& rules);

}  // namespace zib::infra
