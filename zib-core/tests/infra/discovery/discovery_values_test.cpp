// The pieces of discovery: settings, agent addresses, the Consul query and
// answer, weights, the naming-service document and the fallback table.

#include <gtest/gtest.h>

#include <map>

#include "infra/discovery/consul_lookup.hpp"
#include "infra/discovery/naming_service.hpp"
#include "infra/discovery/psm_choice.hpp"
#include "infra/discovery/psm_resolver.hpp"
#include "infra/discovery/psm_target.hpp"
#include "platform/env/environment.hpp"

namespace zib::infra {
namespace {

using platform::env::EnvGuard;

// Clears every discovery variable for the test's duration.
struct CleanDiscoveryEnvironment {
  // The vector keeps each guard alive as long as the struct. A test declares it first, so guards
  // it sets later are destroyed earlier and the outer state comes back last.
  std::vector<EnvGuard> guards;
  CleanDiscoveryEnvironment() {
    for (const char* name : {"CONSUL_HTTP_ADDR", "CONSUL_HTTP_HOST", "CONSUL_HTTP_PORT", "CONSUL_HTTP_TIMEOUT",
                             "MY_HOST_IP", "MY_HOST_IPV6", "JUX_HOST_IP", "WOB_HOST_IP", "WOB_HOST_IPV6",
                             "TEST_ZIBAPI_ADDR"}) {
      guards.push_back(EnvGuard::unset(name));
    }
  }
};

// The result has two layers: the outer one carries an error, the inner one says whether there is a
// target at all. An absent or blank service name is therefore a success without a target, and `**`
// unwraps both layers.
TEST(PsmTarget, TrimsDefaultsAndFamilies) {
  EXPECT_FALSE(*build_psm_target(std::nullopt, {}, {}, {}));
  EXPECT_FALSE(*build_psm_target("  ", {}, {}, {}));
  // Every part is trimmed before it is judged, so the blank cluster counts as missing and becomes
  // "default", and " V6 " matches whatever its case.
  const auto target = **build_psm_target(" svc ", " dc1 ", "  ", " V6 ");
  EXPECT_EQ(target.psm, "svc");
  EXPECT_EQ(target.idc, "dc1");
  EXPECT_EQ(target.cluster, "default");
  EXPECT_EQ(target.addr_family, AddrFamily::V6);
  // An underscore is accepted in place of the hyphen, again in any case.
  EXPECT_EQ((**build_psm_target("s", {}, {}, "Dual_Stack")).addr_family, AddrFamily::DualStack);
  // The message quotes the trimmed input. "ipv6" is not an alias for v6.
  const auto bad = build_psm_target("s", {}, {}, " ipv6 ");
  ASSERT_FALSE(bad);
  EXPECT_EQ(*bad.error().text(), "Invalid addr_family 'ipv6'; expected v4, v6, or dual-stack");
}

// The second argument is the port added when the input has none that parses.
TEST(ConsulAddress, Normalisation) {
  struct Case {
    std::string input, expected;
  } cases[] = {{"10.0.0.1", "10.0.0.1:2280"},    {"10.0.0.1:8500", "10.0.0.1:8500"},
               {"10.0.0.1:+85", "10.0.0.1:+85"}, {"10.0.0.1:", "10.0.0.1::2280"},
               {"host:abc", "host:abc:2280"},    {"fe80::1", "[fe80::1]:2280"},
               {"[fe80::1]", "[fe80::1]:2280"},  {" [::1]:9 ", "[::1]:9"}};
  for (const auto& c : cases) EXPECT_EQ(*normalize_consul_address(c.input, 2280), c.expected) << c.input;
  // Brackets make the rules stricter: once an address opens with one, a bad or empty port is an
  // error and the default is not used. 70000 fails because ports end at 65535.
  struct Bad {
    std::string input, message;
  } bad[] = {{"[::1", "Unclosed IPv6 bracket in '[::1'"},
             {"[::1]x", "Unexpected characters after IPv6 bracket in '[::1]x'"},
             {"[::1]:", "Invalid port in Consul address '[::1]:'"},
             {"[::1]:70000", "Invalid port in Consul address '[::1]:70000'"}};
  for (const auto& b : bad) {
    const auto result = normalize_consul_address(b.input, 2280);
    ASSERT_FALSE(result) << b.input;
    EXPECT_EQ(*result.error().text(), b.message);
  }
}

TEST(ConsulAddress, FromTheEnvironment) {
  const CleanDiscoveryEnvironment clean;
  // With nothing set, the loopback agent and a timeout of 500 ms apply.
  EXPECT_EQ(read_discovery_environment().consul_address, "127.0.0.1:2280");
  EXPECT_EQ(read_discovery_environment().consul_timeout, std::chrono::milliseconds(500));
  {
    // The guards in this block add up, so each read sees the variables set before it. The address
    // is trimmed and, being IPv6, gets brackets.
    const EnvGuard v6 = EnvGuard::set("MY_HOST_IPV6", " fd00::5 ");
    EXPECT_EQ(read_discovery_environment().consul_address, "[fd00::5]:2280");
    // Here the port is parsed and printed again, so the plus sign is lost, unlike in a full
    // address where the text is kept.
    const EnvGuard port = EnvGuard::set("CONSUL_HTTP_PORT", "+8500");
    EXPECT_EQ(read_discovery_environment().consul_address, "[fd00::5]:8500");
    // The IPv4 host variable wins over the IPv6 one, which is still set at this point.
    const EnvGuard host = EnvGuard::set("MY_HOST_IP", "10.1.1.1");
    EXPECT_EQ(read_discovery_environment().consul_address, "10.1.1.1:8500");
  }
  {
    // A malformed full address is skipped without an error and the host variable takes over. The
    // port is 2280 again because the guard of the previous block has ended.
    const EnvGuard addr = EnvGuard::set("CONSUL_HTTP_ADDR", "[::1]x");
    const EnvGuard host = EnvGuard::set("CONSUL_HTTP_HOST", "10.2.2.2");
    EXPECT_EQ(read_discovery_environment().consul_address, "10.2.2.2:2280");
  }
  {
    const EnvGuard addr = EnvGuard::set("CONSUL_HTTP_ADDR", "fe80::1");
    EXPECT_EQ(read_discovery_environment().consul_address, "[fe80::1]:2280");
  }
  // Digits with an optional plus sign are read as milliseconds. A fraction, a leading space,
  // letters or an empty value leave the default of 500 in place.
  const std::map<std::string, int> timeouts{{"1500", 1500}, {"+750", 750}, {"1.5", 500},
                                            {" 1500", 500}, {"abc", 500}, {"", 500}};
  for (const auto& [value, millis] : timeouts) {
    const EnvGuard timeout = EnvGuard::set("CONSUL_HTTP_TIMEOUT", value);
    EXPECT_EQ(read_discovery_environment().consul_timeout, std::chrono::milliseconds(millis)) << value;
  }
  {
    const EnvGuard addresses = EnvGuard::set("TEST_ZIBAPI_ADDR", " 10.0.0.1:80 ;[::1]:9000;bogus;10.0.0.2");
    const auto parsed = read_discovery_environment().test_addresses;
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].address.to_string(), "10.0.0.1:80");
    EXPECT_EQ((*parsed)[1].address.to_string(), "[::1]:9000");
    EXPECT_EQ((*parsed)[1].weight, 10u);
  }
  // When no entry survives, the result is no list instead of an empty one, so a caller can't
  // mistake it for an override with nothing to choose from.
  const EnvGuard none = EnvGuard::set("TEST_ZIBAPI_ADDR", "bogus");
  EXPECT_FALSE(read_discovery_environment().test_addresses);
}

TEST(ConsulQuery, NamesFamiliesAndCluster) {
  const CleanDiscoveryEnvironment clean;
  const std::string base = "http://127.0.0.1:2280/v1/lookup/name";
  // The data centre is joined to the name as ".service.dc1". No family is asked for because both
  // host variables are cleared.
  EXPECT_EQ(*consul_lookup_url(base, {"svc", "dc1", std::nullopt, std::nullopt}), base + "?name=svc.service.dc1");
  // A name that already carries a ".service." part is left alone, so the separate data centre
  // "dc1" is ignored.
  EXPECT_EQ(*consul_lookup_url(base, {"svc.service.dc2", "dc1", std::nullopt, std::nullopt}),
            base + "?name=svc.service.dc2");
  // Even the cluster "default" is sent when it is given; leaving it out takes a nullopt.
  EXPECT_EQ(*consul_lookup_url(base, {"svc", std::nullopt, "default", std::nullopt}), base + "?name=svc&cluster=default");
  {
    // With both host addresses present the query gains unique=v6. A family in the target decides
    // addr-family, and without one the host's two addresses make it dual-stack.
    const EnvGuard v4 = EnvGuard::set("WOB_HOST_IP", "10.0.0.1");
    const EnvGuard v6 = EnvGuard::set("WOB_HOST_IPV6", "fd00::1");
    EXPECT_EQ(*consul_lookup_url(base, {"svc", std::nullopt, std::nullopt, AddrFamily::V4}),
              base + "?name=svc&addr-family=v4&unique=v6");
    EXPECT_EQ(*consul_lookup_url(base, {"svc", std::nullopt, std::nullopt, std::nullopt}),
              base + "?name=svc&addr-family=dual-stack&unique=v6");
  }
  {
    const EnvGuard v6 = EnvGuard::set("WOB_HOST_IPV6", "fd00::1");
    // A blank variable counts as unset, so this host has IPv6 alone and unique is not sent.
    const EnvGuard blank = EnvGuard::set("WOB_HOST_IP", "  ");
    EXPECT_EQ(*consul_lookup_url(base, {"svc", std::nullopt, std::nullopt, std::nullopt}),
              base + "?name=svc&addr-family=v6");
  }
  // Query values are form-encoded, which turns a space into a plus sign.
  EXPECT_EQ(*consul_lookup_url(base, {"a b", std::nullopt, std::nullopt, std::nullopt}), base + "?name=a+b");
  // The unclosed bracket makes the base URL unparsable, and that comes back as an error before any
  // request.
  const auto bad = consul_lookup_url("http://[::1/v1/lookup/name", {"svc", std::nullopt, std::nullopt, std::nullopt});
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().text()->starts_with("Invalid Consul URL: "));
}

// An endpoint may be an object or a positional array of host, port and tags. Unknown keys such as
// "Extra" are ignored, and tag values are strings.
TEST(ConsulAnswer, DecodingAndWeights) {
  const auto entries = parse_consul_answer(
      R"([{"Host":"10.0.0.1","Port":80,"Extra":1},["::1",9000,{"weight":"+7"}],{"Host":"10.0.0.2","Port":81,"Tags":{"weight":"0"}}])");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ(consul_endpoint_to_addr((*entries)[0])->weight, 10u);
  EXPECT_EQ(consul_endpoint_to_addr((*entries)[1])->address.to_string(), "[::1]:9000");
  EXPECT_EQ(consul_endpoint_to_addr((*entries)[1])->weight, 7u);
  // A weight of 0 is valid and kept; it is not replaced by the default 10.
  EXPECT_EQ(consul_endpoint_to_addr((*entries)[2])->weight, 0u);
  // Text that does not fit an unsigned 32-bit number falls back to 10 and the endpoint stays
  // usable. 4294967296 is 2^32, one above the largest value.
  for (const char* weight : {"-1", "7.5", "", "4294967296", "+"}) {
    const ConsulEndpointData data{"10.0.0.1", 1, {{"weight", weight}}};
    EXPECT_EQ(consul_endpoint_to_addr(data)->weight, 10u) << weight;
  }
  // Host names are not resolved. The body may decode well and still fail here, with a different
  // error variant from that of a malformed answer.
  const auto named = consul_endpoint_to_addr(ConsulEndpointData{"consul.example", 1, {}});
  ASSERT_FALSE(named);
  EXPECT_EQ(*named.error().text(), "Consul endpoint host is not an IP address: invalid IP address syntax");
  EXPECT_EQ(named.error().variant(), agent::CliErrorVariant::TransferFailed);
  // One bad element fails the whole answer: a missing port, null tags, a repeated key, an object
  // where the list belongs, or a port above 65535.
  for (const char* body : {R"([{"Host":"10.0.0.1"}])", R"([{"Host":"10.0.0.1","Port":1,"Tags":null}])",
                           R"([{"Host":"a","Port":1,"Host":"b"}])", R"({"Host":"a"})",
                           R"([{"Host":"a","Port":70000}])"}) {
    const auto failed = parse_consul_answer(body);
    ASSERT_FALSE(failed) << body;
    EXPECT_EQ(failed.error().variant(), agent::CliErrorVariant::Http) << body;
  }
}

TEST(WeightedPick, FollowsTheWeights) {
  EXPECT_FALSE(pick_weighted_addr({}));
  const SocketAddr a = *parse_socket_address("10.0.0.1:1");
  const SocketAddr b = *parse_socket_address("10.0.0.2:1");
  int picked_b = 0;
  // b holds 3 of 4 weight units, so about 3000 of 4000 picks are expected. The standard deviation
  // is about 27, so bounds 400 away fail on a wrong ratio and practically never by chance.
  for (int i = 0; i < 4000; ++i) picked_b += *pick_weighted_addr({{a, 1}, {b, 3}}) == b ? 1 : 0;
  EXPECT_GT(picked_b, 2600);
  EXPECT_LT(picked_b, 3400);
  int zero_weight = 0;
  // When all weights are 0 the pick is even instead of empty: about 1000 of 2000 for each address.
  for (int i = 0; i < 2000; ++i) zero_weight += *pick_weighted_addr({{a, 0}, {b, 0}}) == a ? 1 : 0;
  EXPECT_GT(zero_weight, 700);
  EXPECT_LT(zero_weight, 1300);
}

TEST(NamingDocument, Parsing) {
  // An absent or null psm_info is a success without a value, which callers can tell apart from a
  // document that failed to parse.
  EXPECT_FALSE(*parse_psm_result("{}"));
  EXPECT_FALSE(*parse_psm_result(R"({"psm_info":null})"));
  // Entries come in the same two shapes as Consul endpoints. The array order is name, weight, data
  // centre, cluster, and a weight may have a fraction.
  const auto info = *parse_psm_result(
      R"({"psm_info":{"psm":[{"psm":"a","weight":1.5,"idc":"dc2"},["b",3,"","c1"]],"update_time":5,"endpoint_weight":2}})");
  ASSERT_TRUE(info);
  ASSERT_EQ(info->psm.size(), 2u);
  EXPECT_EQ(info->psm[0].psm, "a");
  EXPECT_EQ(info->psm[0].idc, "dc2");
  EXPECT_EQ(info->psm[1].cluster, "c1");
  EXPECT_EQ(info->update_time, 5);
  // A null list, a fractional time, 2^63 (one too many for a signed 64-bit integer), text after
  // the document and a repeated key are all errors.
  for (const char* body : {R"({"psm_info":{"psm":null}})", R"({"psm_info":{"update_time":1.5}})",
                           R"({"psm_info":{"update_time":9223372036854775808}})", "{} x",
                           R"({"psm_info":{},"psm_info":{}})"}) {
    const auto failed = parse_psm_result(body);
    ASSERT_FALSE(failed) << body;
    EXPECT_EQ(failed.error().variant(), agent::CliErrorVariant::Json) << body;
  }
}

TEST(NamingDocument, FallbackTable) {
  const std::vector<FallbackResolverRule> rules{{"", "http://main/obj/zib-dxr-service/{idc}/{bucket}"},
                                                {"test", "http://test/obj/zib-dxr-service/{idc}/{bucket}"},
                                                {"i18n-test", "http://i18n/obj/zib-dxr-service/{idc}/{bucket}"}};
  // The match ignores case and looks inside the name. "I18N-TEST-1" also contains "test", whose
  // rule stands earlier in the list, so taking the first hit would give the wrong template.
  EXPECT_EQ(fallback_resolver_template("I18N-TEST-1", rules), "http://i18n/obj/zib-dxr-service/{idc}/{bucket}");
  EXPECT_EQ(fallback_resolver_template("dc-test", rules), "http://test/obj/zib-dxr-service/{idc}/{bucket}");
  // The empty pattern matches any name and acts as the default. Without rules there is no
  // template.
  EXPECT_EQ(fallback_resolver_template("dc1", rules), "http://main/obj/zib-dxr-service/{idc}/{bucket}");
  EXPECT_FALSE(fallback_resolver_template("dc1", {}));
  // Values are percent-encoded as they are filled in, so a slash can't add a path segment and a
  // question mark can't start a query.
  EXPECT_EQ(fill_fallback_template("http://h/obj/s/{idc}/{bucket}", "dc 1/x", "b?k"), "http://h/obj/s/dc%201%2Fx/b%3Fk");
}

TEST(PsmChoice, NewerAnswersOnlyAndStickyChoices) {
  const PsmEntry fallback{"svc", 100, "dc1", "default"};
  PsmState state;
  EXPECT_EQ(choose_psm_entry(state, fallback).psm, "svc");
  store_psm_info(state, PsmInfo{{{"a", 1, "", ""}}, 0, 0});
  EXPECT_TRUE(state.entries.empty());  // update_time 0 is never newer

  // Time 5 is newer than the initial 0, so this list is stored. Its empty strings and its weight 0
  // count as unset and are filled from the fallback.
  store_psm_info(state, PsmInfo{{{"a", 0, "", ""}}, 0, 5});
  const PsmEntry chosen = choose_psm_entry(state, fallback);
  EXPECT_EQ(chosen.psm, "a");
  EXPECT_EQ(chosen.idc, "dc1");
  EXPECT_EQ(chosen.cluster, "default");
  EXPECT_EQ(chosen.weight, 100);
  store_psm_info(state, PsmInfo{{{"b", 1, "", ""}}, 0, 5});
  EXPECT_EQ(choose_psm_entry(state, fallback).psm, "a");  // same update_time: dropped
  // Storing a newer list must also drop the earlier choice, since an index into the old list could
  // point at the wrong entry or past the end.
  store_psm_info(state, PsmInfo{{{"", 1, "", ""}}, 0, 6});
  EXPECT_FALSE(state.chosen_index);
  EXPECT_EQ(choose_psm_entry(state, fallback).psm, "svc");  // no name: the fallback as a whole
  EXPECT_EQ(merge_psm_entry({"c", 2, " ", "c1"}, fallback).idc, " ");  // only empty values are filled

  int chose_b = 0;
  // A choice sticks to its state, so each round needs a new one to draw again. The second call
  // must repeat the first, and b should win about 3000 times.
  for (int i = 0; i < 4000; ++i) {
    PsmState fresh;
    store_psm_info(fresh, PsmInfo{{{"a", 1, "", ""}, {"b", 3, "", ""}}, 0, 5});
    const std::string first = choose_psm_entry(fresh, fallback).psm;
    EXPECT_EQ(choose_psm_entry(fresh, fallback).psm, first);
    chose_b += first == "b" ? 1 : 0;
  }
  EXPECT_GT(chose_b, 2600);
  EXPECT_LT(chose_b, 3400);
}

}  // namespace
}  // namespace zib::infra
