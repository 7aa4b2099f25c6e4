// Per-request discovery against fakes of the Consul agent and the naming
// service, and a compat-mode client that reaches the fake object service
// through discovery.

#include <gtest/gtest.h>

#include <thread>

#include "infra/client/zib_client.hpp"
#include "infra/discovery/psm_resolver.hpp"
#include "platform/env/environment.hpp"
#include "testkit/fake_discovery/fake_discovery.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::infra {
namespace {

using testkit::ConsulEntry;
using testkit::FakeConsulAgent;
using testkit::FakeNamingService;
using testkit::psm_answer;

// Joins the two fakes: the resolver asks Consul where the naming service is, asks that service for
// a service name, then asks Consul for the addresses of that name.
struct Discovery {
  Discovery() {
    // Only the dc1 name is registered. A test with another data centre has to add its own entry if
    // the naming service is to be found.
    consul.set_entries("zib.access.dxr.service.dc1", {{"127.0.0.1", static_cast<std::uint16_t>(naming_port())}});
  }

  int naming_port() const { return std::stoi(naming.address().substr(naming.address().rfind(':') + 1)); }

  // The settings are filled in by hand instead of read with read_discovery_environment. With the
  // default empty rules there is no fallback resolver to ask.
  std::shared_ptr<PsmResolver> resolver(std::string idc = "dc1", std::vector<FallbackResolverRule> rules = {}) {
    DiscoveryEnvironment environment;
    environment.consul_address = consul.address();
    environment.consul_timeout = std::chrono::milliseconds(2000);
    environment.fallback_rules = std::move(rules);
    PsmTarget target{"svc", std::move(idc), "default", std::nullopt};
    return *PsmResolver::create(std::move(target), std::move(environment));
  }

  FakeConsulAgent consul;
  FakeNamingService naming;
};

TEST(PsmResolver, NamingServiceChoiceThenConsulAddresses) {
  Discovery d;
  // The update time must be above 0, or the answer would not count as newer than the initial state
  // and "svc" would be used.
  d.naming.set_answer("photos", 200, psm_answer({{"svc-b", 1}}, 5));
  d.consul.set_entries("svc-b.service.dc1", {{"10.0.0.7", 8080}});
  auto resolver = d.resolver();

  // The bucket is the first path segment. The path goes into the URL as given, so "%20" is not
  // encoded a second time.
  const auto first = resolver->resolve("/photos/dir/a%20b");
  ASSERT_TRUE(first) << fmt_cli_error(first.error());
  EXPECT_EQ(first->url, "http://10.0.0.7:8080/photos/dir/a%20b");
  EXPECT_EQ(first->bucket, "photos");
  // A path without the leading slash names the same bucket and shares its cached state; the URL
  // gets the slash back.
  ASSERT_TRUE(resolver->resolve("photos/other"));
  EXPECT_EQ(resolver->resolve("photos/other")->url, "http://10.0.0.7:8080/photos/other");

  // Three resolves led to one lookup of each name.
  EXPECT_EQ(d.consul.lookup_count("zib.access.dxr.service.dc1"), 1u);
  EXPECT_EQ(d.consul.lookup_count("svc-b.service.dc1"), 1u);  // served from the cache afterwards
  const auto naming = d.naming.requests();
  ASSERT_EQ(naming.size(), 1u);
  EXPECT_EQ(naming[0].query, "bucket=photos&idc=dc1");
  // Each lookup has the service name as its first parameter. The lookup of the naming service
  // carries no cluster, while that of the chosen service does.
  for (const auto& query : d.consul.lookups()) {
    const bool locates_naming = query[0].second == "zib.access.dxr.service.dc1";
    const bool has_cluster = std::any_of(query.begin(), query.end(), [](const auto& p) { return p.first == "cluster"; });
    EXPECT_EQ(has_cluster, !locates_naming);
  }
}

TEST(PsmResolver, FallsBackToTheConfiguredService) {
  // Covers two ways to fail: 500 is an answer with an error status, and 0 stands for a service
  // Consul has no address for, so it is never contacted.
  for (const int naming_status : {500, 0}) {
    Discovery d;
    if (naming_status == 0) {
      // Replaces the entry the fixture registered in its constructor.
      d.consul.set_entries("zib.access.dxr.service.dc1", {});  // the naming service cannot be found
    } else {
      d.naming.set_answer("photos", naming_status, "{}");
    }
    // The target's own name, "svc", is what remains when no better one can be learned.
    d.consul.set_entries("svc.service.dc1", {{"10.0.0.9", 80}});
    auto resolved =
        d.resolver("dc1", {{"", "http://" + d.naming.address() + "/obj/s/{idc}/{bucket}"}})->resolve("/photos/k");
    ASSERT_TRUE(resolved) << fmt_cli_error(resolved.error());
    EXPECT_EQ(resolved->url, "http://10.0.0.9:80/photos/k");
    // A failing naming service is not a "no answer": the fallback resolver is not asked.
    for (const auto& request : d.naming.requests()) EXPECT_EQ(request.path, "/dxr/GetPSMInfo");
  }
}

TEST(PsmResolver, FallbackResolverWhenTheNamingServiceKnowsNothing) {
  Discovery d;
  // This is a good answer with no content, which is the case that leads to the fallback resolver;
  // an error status would not.
  d.naming.set_answer("photos", 200, R"({"psm_info":null})");
  // The document is registered under the decoded path, while the request below is checked for its
  // encoded form.
  d.naming.set_document("/obj/zib-dxr-service/dc 1/photos", 200, psm_answer({{"svc-f", 1}}, 9));
  // The data centre is part of the Consul name, so "dc 1" needs its own entry for the naming
  // service.
  d.consul.set_entries("zib.access.dxr.service.dc 1", {{"127.0.0.1", static_cast<std::uint16_t>(d.naming_port())}});
  d.consul.set_entries("svc-f.service.dc 1", {{"10.0.0.5", 81}});
  auto resolver =
      d.resolver("dc 1", {{"", "http://" + d.naming.address() + "/obj/zib-dxr-service/{idc}/{bucket}"}});
  auto resolved = resolver->resolve("/photos/k");
  ASSERT_TRUE(resolved) << fmt_cli_error(resolved.error());
  EXPECT_EQ(resolved->url, "http://10.0.0.5:81/photos/k");
  // The naming service is asked first and the fallback document second. The latter has the bucket
  // and data centre in its path and so sends no query.
  const auto requests = d.naming.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].raw_path, "/obj/zib-dxr-service/dc%201/photos");
  EXPECT_EQ(requests[1].query, "");
}

TEST(PsmResolver, EmptyAnswersFailAndAreAskedAgain) {
  Discovery d;
  d.consul.set_entries("svc.service.dc1", {});
  auto resolver = d.resolver();
  // An empty address list is an error for the caller and is not cached. Two failed resolves
  // therefore make two lookups, and a service that comes up later is found.
  for (int i = 0; i < 2; ++i) {
    const auto failed = resolver->resolve("/photos/k");
    ASSERT_FALSE(failed);
    EXPECT_EQ(*failed.error().text(), "No available addresses from PSM resolver");
  }
  EXPECT_EQ(d.consul.lookup_count("svc.service.dc1"), 2u);
  // An error status from the agent reaches the caller with its own message and is not reported as
  // an empty list.
  d.consul.set_answer("svc.service.dc1", 503, "");
  const auto agent_error = resolver->resolve("/photos/k");
  ASSERT_FALSE(agent_error);
  EXPECT_EQ(*agent_error.error().text(), "Consul lookup returned status 503 Service Unavailable");

  // A path without a bucket is the caller's mistake, hence a validation error instead of a network
  // one.
  const auto no_bucket = resolver->resolve("/");
  ASSERT_FALSE(no_bucket);
  EXPECT_EQ(no_bucket.error().variant(), agent::CliErrorVariant::ValidationError);
}

// All six threads start with a cold cache. Whether a thread waits for the refresh or arrives after
// it, the counts must stay at one naming request and one address lookup.
TEST(PsmResolver, ConcurrentFirstRequestsShareOneRefresh) {
  Discovery d;
  d.consul.set_entries("svc.service.dc1", {{"10.0.0.1", 80}});
  auto resolver = d.resolver();
  std::vector<std::thread> threads;
  std::atomic<int> successes{0};
  for (int i = 0; i < 6; ++i) {
    // The lambda adds to an atomic because the assertions run on the main thread, after the joins.
    threads.emplace_back([&] { successes += resolver->resolve("/photos/k") ? 1 : 0; });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(successes.load(), 6);
  EXPECT_EQ(d.naming.requests().size(), 1u);
  EXPECT_EQ(d.consul.lookup_count("svc.service.dc1"), 1u);
}

TEST(PsmResolver, FailedAddressesLeaveTheListUnlessAlone) {
  Discovery d;
  d.consul.set_entries("svc.service.dc1", {{"10.0.0.1", 80}, {"10.0.0.2", 80}});
  d.consul.set_entries("svc.service.dc2", {{"10.0.0.3", 80}});
  auto resolver = d.resolver();
  auto first = *resolver->resolve("/photos/k");
  resolver->report_outcome(first, false);  // an answer of any status keeps it
  resolver->report_outcome(first, true);
  // The failed address is gone for good. Were both still drawn with equal weight, 20 picks would
  // miss one of them about once in a million runs.
  for (int i = 0; i < 20; ++i) EXPECT_NE(resolver->resolve("/photos/k")->address, first.address);

  // The fixture registers no naming service for dc2, so this resolver goes on with
  // svc.service.dc2, which has a single address.
  auto single = d.resolver("dc2");
  const auto only = *single->resolve("/photos/k");
  // Removing the last address would leave nothing to try, so it stays even after a failure.
  single->report_outcome(only, true);
  EXPECT_EQ(single->resolve("/photos/k")->address, only.address);
}

TEST(PsmResolver, TestAddressesReplaceDiscovery) {
  Discovery d;
  DiscoveryEnvironment environment;
  environment.consul_address = d.consul.address();
  // A set test list takes the place of both lookups; the agent address above is there to show that
  // it is not used.
  environment.test_addresses = std::vector<WeightedAddr>{{*parse_socket_address("10.0.0.1:80"), 10},
                                                         {*parse_socket_address("[::1]:9000"), 10}};
  auto resolver = *PsmResolver::create(PsmTarget{"svc", "dc1", "default", std::nullopt}, environment);
  int v6 = 0;
  // Every pick is reported as failed, yet both addresses must stay in play. Equal weights give
  // about 200 of 400 for each; if failures removed one, the count would end up near 0 or 400.
  for (int i = 0; i < 400; ++i) {
    const auto resolved = *resolver->resolve("/photos/k");
    if (resolved.url == "http://[::1]:9000/photos/k") ++v6;
    resolver->report_outcome(resolved, true);
  }
  EXPECT_GT(v6, 120);
  EXPECT_LT(v6, 280);
  EXPECT_TRUE(d.consul.lookups().empty());
  EXPECT_TRUE(d.naming.requests().empty());
}

TEST(PsmResolver, CompatClientReachesTheServiceThroughDiscovery) {
  Discovery d;
  testkit::FakeObjectService service;
  service.add_access_key("ak", "sk", "tok");
  // The service name leads to the real port of the fake object service, so the request below
  // travels the whole way.
  d.consul.set_entries("svc.service.dc1", {{"127.0.0.1", static_cast<std::uint16_t>(service.port())}});

  // The client gets the agent address from the environment, so the guards come before
  // from_profile. A leftover test list has to be cleared, as it would bypass the fake agent.
  const platform::env::EnvGuard agent = platform::env::EnvGuard::set("CONSUL_HTTP_ADDR", d.consul.address());
  const platform::env::EnvGuard test_addr = platform::env::EnvGuard::unset("TEST_ZIBAPI_ADDR");
  Profile profile;
  profile.psm = "svc";
  profile.idc = "dc1";
  profile.region = service.region();
  profile.access_key_id = "ak";
  profile.secret_access_key = "sk";
  profile.security_token = "tok";
  auto client = ZibClient::from_profile(profile, "zib", true, agent::new_request_tracker(), "", std::nullopt);
  ASSERT_TRUE(client) << fmt_cli_error(client.error());

  service.create_bucket("photos");
  OutgoingRequest put;
  put.method = "PUT";
  // The key has a space, so the URL and the path used for signing must encode it alike or the
  // signature would not match.
  put.url = *(*client)->object_url("photos", "a b");
  put.canonical_path = *(*client)->object_request_path("photos", "a b");
  put.body = "via discovery";
  auto response = (*client)->check_response(*(*client)->client_retry_loop(put));
  ASSERT_TRUE(response) << fmt_cli_error(response.error());
  EXPECT_EQ(service.object("photos", "a b"), "via discovery");
  const auto seen = service.requests().back();
  // The fake sets the signature only if it could verify it; otherwise signature_error says why.
  // This client is expected to sign with the V1 header form.
  ASSERT_TRUE(seen.signature) << seen.signature_error;
  EXPECT_EQ(seen.signature->kind, testkit::SignatureKind::V1Header);
}

}  // namespace
}  // namespace zib::infra
