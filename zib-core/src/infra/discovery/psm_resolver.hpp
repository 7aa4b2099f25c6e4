#pragma once

// Discovery of the internal variant's addresses, request by request: the
// bucket of a request's path selects a per-bucket state that caches the
// service's addresses for 10 seconds, asks the naming service which service
// serves the bucket (first use, then at most every 30 seconds), looks the
// chosen service up at the Consul agent and picks one address by weight.
// An address that failed without an answer leaves the list until the next
// refresh, unless it is the only one.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "infra/discovery/consul_lookup.hpp"
#include "infra/discovery/naming_service.hpp"
#include "infra/discovery/psm_target.hpp"
#include "infra/discovery/socket_address.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

// The URL one request goes to.
struct ResolvedEndpoint {
  std::string url;
  std::optional<std::string> bucket;  // present exactly when the URL was discovered
  SocketAddr address;                 // meaningful only with a bucket
};

// Discovery settings read from the environment once, when a client is built.
struct DiscoveryEnvironment {
  std::string consul_address;  // "host:port" of the agent
  std::chrono::milliseconds consul_timeout{500};
  std::optional<std::vector<WeightedAddr>> test_addresses;  // TEST_ZIBAPI_ADDR
  // Templates of the naming service's fallback lookup by data-centre name;
  // the default when empty (deployment settings, see naming_service.hpp).
  std::vector<FallbackResolverRule> fallback_rules;
};

// CONSUL_HTTP_ADDR, CONSUL_HTTP_HOST, MY_HOST_IP, JUX_HOST_IP, MY_HOST_IPV6,
// CONSUL_HTTP_PORT, CONSUL_HTTP_TIMEOUT and TEST_ZIBAPI_ADDR.
DiscoveryEnvironment read_discovery_environment();

class PsmResolver {
 public:
  static platform::Expected<std::shared_ptr<PsmResolver>, agent::CliError> create(PsmTarget target,
                                                                                   DiscoveryEnvironment environment);

  // The URL of one attempt: `url` replaced by "http://{address}{path}".
  platform::Expected<ResolvedEndpoint, agent::CliError> resolve(std::string_view canonical_path);

  // After an attempt: a transport failure drops the address from the bucket's
  // list while others remain; an answer of any status changes nothing.
  void report_outcome(const ResolvedEndpoint& resolved, bool transport_failed);

  const PsmTarget& target() const { return target_; }

 private:
  struct BucketState;

  PsmResolver(PsmTarget target, DiscoveryEnvironment environment);
  std::shared_ptr<BucketState> bucket_state(const std::string& bucket, bool create);
  platform::Expected<void, agent::CliError> refresh(BucketState& state);

  PsmTarget target_;
  DiscoveryEnvironment environment_;
  ConsulClient consul_;
  std::mutex buckets_mutex_;
  std::map<std::string, std::shared_ptr<BucketState>> buckets_;
};

}  // namespace zib::infra
