#include "infra/discovery/psm_resolver.hpp"

#include <atomic>
#include <limits>

#include "infra/client_core/endpoints.hpp"
#include "infra/discovery/psm_choice.hpp"
#include "infra/discovery/text_values.hpp"
#include "platform/env/environment.hpp"

namespace zib::infra {

namespace {

using agent::CliError;
using platform::Unexpected;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kAddressTtl{10};
constexpr std::chrono::seconds kNamingRefreshInterval{30};
constexpr std::chrono::seconds kNamingServiceTimeout{1};
constexpr std::chrono::milliseconds kDefaultConsulTimeout{500};

CliError no_available_addresses() { return CliError::transfer_failed("No available addresses from PSM resolver"); }

std::chrono::milliseconds consul_timeout_from_env() {
  const auto value = platform::env::get("CONSUL_HTTP_TIMEOUT");
  if (!value) return kDefaultConsulTimeout;
  const auto millis = parse_unsigned(*value, std::numeric_limits<std::int64_t>::max() / 1'000'000);
  return millis ? std::chrono::milliseconds(*millis) : kDefaultConsulTimeout;
}

std::string consul_address_from_env() {
  if (const auto addr = trimmed_non_empty(platform::env::get("CONSUL_HTTP_ADDR"))) {
    if (auto normalized = normalize_consul_address(*addr, kConsulDefaultPort)) return *normalized;
  }
  std::uint16_t port = kConsulDefaultPort;
  if (const auto value = platform::env::get("CONSUL_HTTP_PORT")) {
    if (const auto parsed = parse_unsigned(*value, 65535)) port = static_cast<std::uint16_t>(*parsed);
  }
  std::string host = "127.0.0.1";
  for (const char* name : {"CONSUL_HTTP_HOST", "MY_HOST_IP", "JUX_HOST_IP", "MY_HOST_IPV6"}) {
    if (const auto value = trimmed_non_empty(platform::env::get(name))) {
      host = std::string_view(name) == "MY_HOST_IPV6" ? "[" + *value + "]" : *value;
      break;
    }
  }
  if (auto normalized = normalize_consul_address(host, port)) return *normalized;
  return host + ":" + std::to_string(port);
}

std::optional<std::vector<WeightedAddr>> test_addresses_from_env() {
  const auto value = platform::env::get("TEST_ZIBAPI_ADDR");
  if (!value) return std::nullopt;
  std::vector<WeightedAddr> addresses;
  std::string_view rest = *value;
  while (true) {
    const auto semicolon = rest.find(';');
    if (auto address = parse_socket_address(trim_blanks(rest.substr(0, semicolon)))) {
      addresses.push_back(WeightedAddr{std::move(*address), 10});
    }
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  if (addresses.empty()) return std::nullopt;
  return addresses;
}

}  // namespace

struct PsmResolver::BucketState {
  std::string bucket;
  std::unique_ptr<platform::HttpClient> naming_http;

  // Held for a whole refresh, so concurrent requests of a bucket share one.
  std::mutex cache_mutex;
  std::vector<WeightedAddr> addresses;
  std::optional<Clock::time_point> fetched_at;

  std::mutex psm_mutex;  // short: a compare-and-swap or a choice
  PsmState psm;

  std::mutex stamp_mutex;
  Clock::time_point refresh_stamp = Clock::now();
  std::atomic<bool> initial_fetch_started{false};

  bool expired() const {
    return addresses.empty() || !fetched_at || Clock::now() - *fetched_at >= kAddressTtl;
  }

  bool naming_refresh_due() {
    const std::lock_guard lock(stamp_mutex);
    if (Clock::now() - refresh_stamp <= kNamingRefreshInterval) return false;
    refresh_stamp = Clock::now();
    return true;
  }

  void store(PsmInfo info) {
    const std::lock_guard lock(psm_mutex);
    store_psm_info(psm, std::move(info));
  }

  PsmEntry choose(const PsmEntry& fallback) {
    const std::lock_guard lock(psm_mutex);
    return choose_psm_entry(psm, fallback);
  }
};

DiscoveryEnvironment read_discovery_environment() {
  DiscoveryEnvironment environment;
  environment.consul_timeout = consul_timeout_from_env();
  environment.consul_address = consul_address_from_env();
  environment.test_addresses = test_addresses_from_env();
  return environment;
}

PsmResolver::PsmResolver(PsmTarget target, DiscoveryEnvironment environment)
    : target_(std::move(target)),
      environment_(std::move(environment)),
      consul_(make_consul_client(environment_.consul_address, environment_.consul_timeout)) {}

platform::Expected<std::shared_ptr<PsmResolver>, agent::CliError> PsmResolver::create(
    PsmTarget target, DiscoveryEnvironment environment) {
  return std::shared_ptr<PsmResolver>(new PsmResolver(std::move(target), std::move(environment)));
}

std::shared_ptr<PsmResolver::BucketState> PsmResolver::bucket_state(const std::string& bucket, bool create) {
  const std::lock_guard lock(buckets_mutex_);
  if (const auto it = buckets_.find(bucket); it != buckets_.end()) return it->second;
  if (!create) return nullptr;
  auto state = std::make_shared<BucketState>();
  state->bucket = bucket;
  platform::HttpClientOptions options;
  options.connect_timeout = kNamingServiceTimeout;
  options.read_timeout = kNamingServiceTimeout;
  state->naming_http = std::make_unique<platform::HttpClient>(std::move(options));
  buckets_.emplace(bucket, state);
  return state;
}

platform::Expected<void, agent::CliError> PsmResolver::refresh(BucketState& state) {
  const auto ask_naming_service = [&] {
    // Advisory: a failed lookup keeps what was stored before.
    if (auto info = lookup_psm_info(consul_, *state.naming_http, state.bucket, target_.idc,
                                    environment_.fallback_rules);
        info && *info) {
      state.store(std::move(**info));
    }
  };
  if (!state.initial_fetch_started.exchange(true)) ask_naming_service();
  if (state.naming_refresh_due()) ask_naming_service();

  const PsmEntry fallback{target_.psm, kDefaultEntryWeight, target_.idc, target_.cluster};
  const PsmEntry chosen = state.choose(fallback);
  ConsulQuery query;
  query.psm = chosen.psm.empty() ? target_.psm : chosen.psm;
  query.idc = trimmed_non_empty(chosen.idc);
  query.cluster = trimmed_non_empty(chosen.cluster);
  query.addr_family = target_.addr_family;
  auto addresses = consul_lookup(consul_, query);
  if (!addresses) return Unexpected(std::move(addresses.error()));
  state.addresses = std::move(*addresses);
  state.fetched_at = Clock::now();
  return {};
}

platform::Expected<ResolvedEndpoint, agent::CliError> PsmResolver::resolve(std::string_view canonical_path) {
  auto bucket = bucket_from_v1_path(canonical_path);
  if (!bucket) return Unexpected(std::move(bucket.error()));

  std::optional<SocketAddr> picked;
  if (environment_.test_addresses) {
    picked = pick_weighted_addr(*environment_.test_addresses);
  } else {
    const auto state = bucket_state(*bucket, true);
    const std::lock_guard lock(state->cache_mutex);
    if (state->expired()) {
      if (auto refreshed = refresh(*state); !refreshed) return Unexpected(std::move(refreshed.error()));
    }
    picked = pick_weighted_addr(state->addresses);
  }
  if (!picked) return Unexpected(no_available_addresses());
  return ResolvedEndpoint{psm_address_url(picked->to_string(), canonical_path), std::move(*bucket), *picked};
}

void PsmResolver::report_outcome(const ResolvedEndpoint& resolved, bool transport_failed) {
  if (!resolved.bucket || !transport_failed) return;
  const auto state = bucket_state(*resolved.bucket, false);
  if (!state) return;
  const std::lock_guard lock(state->cache_mutex);
  if (state->addresses.size() <= 1) return;
  std::erase_if(state->addresses, [&](const WeightedAddr& entry) { return entry.address == resolved.address; });
}

}  // namespace zib::infra
