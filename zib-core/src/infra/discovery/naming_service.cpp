#include "infra/discovery/naming_service.hpp"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/text/ascii_case.hpp"
#include "infra/client_core/service_error.hpp"
#include "infra/discovery/text_values.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/percent_encoding.hpp"

namespace zib::infra {

namespace {

using agent::CliError;
using platform::Unexpected;

CliError json_error(std::string message) { return CliError::json(platform::JsonError{std::move(message), 0, 0}); }

// The members of a record given as an object, or as an array in field order.
const nlohmann::json* field(const nlohmann::json& record, const char* name, std::size_t index) {
  if (record.is_object()) {
    const auto it = record.find(name);
    return it == record.end() ? nullptr : &*it;
  }
  return index < record.size() ? &record[index] : nullptr;
}

platform::Expected<void, std::string> check_record(const nlohmann::json& record, const char* what) {
  if (!record.is_object() && !record.is_array()) return Unexpected(std::string(what) + " is not an object");
  return {};
}

platform::Expected<std::string, std::string> read_text(const nlohmann::json* value, const char* name) {
  if (value == nullptr) return std::string();
  if (!value->is_string()) return Unexpected(std::string("`") + name + "` is not a string");
  return value->get<std::string>();
}

platform::Expected<float, std::string> read_float(const nlohmann::json* value, const char* name) {
  if (value == nullptr) return 0.0f;
  if (!value->is_number()) return Unexpected(std::string("`") + name + "` is not a number");
  return value->get<float>();
}

platform::Expected<PsmEntry, std::string> read_entry(const nlohmann::json& record) {
  if (auto ok = check_record(record, "psm entry"); !ok) return Unexpected(ok.error());
  PsmEntry entry;
  auto psm = read_text(field(record, "psm", 0), "psm");
  auto weight = read_float(field(record, "weight", 1), "weight");
  auto idc = read_text(field(record, "idc", 2), "idc");
  auto cluster = read_text(field(record, "cluster", 3), "cluster");
  if (!psm) return Unexpected(psm.error());
  if (!weight) return Unexpected(weight.error());
  if (!idc) return Unexpected(idc.error());
  if (!cluster) return Unexpected(cluster.error());
  return PsmEntry{*psm, *weight, *idc, *cluster};
}

platform::Expected<PsmInfo, std::string> read_info(const nlohmann::json& record) {
  if (auto ok = check_record(record, "psm_info"); !ok) return Unexpected(ok.error());
  PsmInfo info;
  if (const auto* entries = field(record, "psm", 0)) {
    if (!entries->is_array()) return Unexpected(std::string("`psm` is not an array"));
    for (const auto& element : *entries) {
      auto entry = read_entry(element);
      if (!entry) return Unexpected(entry.error());
      info.psm.push_back(std::move(*entry));
    }
  }
  auto weight = read_float(field(record, "endpoint_weight", 1), "endpoint_weight");
  if (!weight) return Unexpected(weight.error());
  info.endpoint_weight = *weight;
  if (const auto* time = field(record, "update_time", 2)) {
    if (time->is_number_unsigned() && time->get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max()) {
      info.update_time = static_cast<std::int64_t>(time->get<std::uint64_t>());
    } else if (time->is_number_integer() && !time->is_number_unsigned()) {
      info.update_time = time->get<std::int64_t>();
    } else {
      return Unexpected(std::string("`update_time` is not a signed 64-bit integer"));
    }
  }
  return info;
}

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

platform::Expected<std::optional<PsmInfo>, agent::CliError> parse_psm_result(std::string_view body) {
  auto document = platform::parse_json_strict(body);
  if (!document) return Unexpected(CliError::json(std::move(document.error())));
  if (!document->is_object() && !document->is_array()) return Unexpected(json_error("the answer is not an object"));
  const nlohmann::json* info = field(*document, "psm_info", 0);
  if (info == nullptr || info->is_null()) return std::optional<PsmInfo>();
  auto parsed = read_info(*info);
  if (!parsed) return Unexpected(json_error(parsed.error()));
  return std::optional<PsmInfo>(std::move(*parsed));
}

std::optional<std::string> fallback_resolver_template(std::string_view idc,
                                                      const std::vector<FallbackResolverRule>& rules) {
  std::vector<const FallbackResolverRule*> ordered;
  const FallbackResolverRule* fallback = nullptr;
  for (const auto& rule : rules) {
    if (rule.match.empty()) {
      if (fallback == nullptr) fallback = &rule;
    } else {
      ordered.push_back(&rule);
    }
  }
  // A row whose match text contains another row's is more specific: test it first.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
    return a->match != b->match && a->match.find(b->match) != std::string::npos;
  });
  const std::string name = platform::ascii_lower(idc);
  for (const auto* rule : ordered) {
    if (name.find(platform::ascii_lower(rule->match)) != std::string::npos) return rule->url_template;
  }
  if (fallback != nullptr) return fallback->url_template;
  return std::nullopt;
}

std::string fill_fallback_template(std::string_view url_template, std::string_view idc, std::string_view bucket) {
  std::string url(url_template);
  replace_all(url, "{idc}", platform::percent_encode(idc, platform::kUriComponent));
  replace_all(url, "{bucket}", platform::percent_encode(bucket, platform::kUriComponent));
  return url;
}

namespace {

// One GET with "x-zib-remote-psm: -": nothing for 404 or a missing
// psm_info; the transfer error "PSM lookup returned status {}" for another
// non-2xx status.
platform::Expected<std::optional<PsmInfo>, agent::CliError> get_psm_info(const platform::HttpClient& http,
                                                                       const std::string& url) {
  platform::HttpRequest request;
  request.url = url;
  request.headers.emplace_back(std::string(kRemotePsmHeader), "-");
  auto response = http.send(request);
  if (!response) return Unexpected(CliError::http(std::move(response.error())));
  if (response->status == 404) return std::optional<PsmInfo>();
  if (response->status < 200 || response->status > 299) {
    return Unexpected(CliError::transfer_failed("PSM lookup returned status " + status_line_text(response->status)));
  }
  return parse_psm_result(response->body);
}

}  // namespace

platform::Expected<std::optional<PsmInfo>, agent::CliError> lookup_psm_info(
    const ConsulClient& consul, const platform::HttpClient& http, std::string_view bucket, std::string_view idc,
    const std::vector<FallbackResolverRule>& rules) {
  ConsulQuery query;
  query.psm = std::string(kNamingServiceName);
  query.idc = trimmed_non_empty(std::string(idc));
  auto addresses = consul_lookup(consul, query);
  if (!addresses) return Unexpected(std::move(addresses.error()));
  const auto address = pick_weighted_addr(*addresses);
  if (!address) return Unexpected(CliError::transfer_failed("No available addresses from PSM resolver"));

  const std::string url = "http://" + address->to_string() +
                          "/dxr/GetPSMInfo?bucket=" + platform::percent_encode(bucket, platform::kFormUrlencoded) +
                          "&idc=" + platform::percent_encode(idc, platform::kFormUrlencoded);
  auto info = get_psm_info(http, url);
  if (!info || *info) return info;

  const auto url_template = fallback_resolver_template(idc, rules);
  if (!url_template) return std::optional<PsmInfo>();
  return get_psm_info(http, fill_fallback_template(*url_template, idc, bucket));
}

}  // namespace zib::infra
