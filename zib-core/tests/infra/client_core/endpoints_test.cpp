// Bucket names, endpoints, request paths and query strings of the
// object-storage client in both addressing styles and in compat mode.

#include <gtest/gtest.h>

#include "infra/client_core/endpoints.hpp"

namespace zib::infra {
namespace {

// Fields other than these two keep their defaults, so a test that needs a control endpoint or an
// account id sets it on the returned settings.
EndpointSettings with_endpoint(std::string endpoint, bool compat = false) {
  EndpointSettings settings;
  settings.endpoint = std::move(endpoint);
  settings.compat_mode = compat;
  return settings;
}

TEST(BucketName, RulesInOrder) {
  const std::string length = "invalid bucket name, the length must be [3, 63]";
  const std::string dash = "invalid bucket name, the bucket name can be neither starting with '-' nor ending with '-'";
  const std::string charset = "invalid bucket name, the character set is illegal";
  struct Case {
    // The name "--" breaks both the length rule and the dash rule, and expecting the length text
    // pins that length is checked first. The 64 and 63 letter names sit on either side of the
    // upper limit, and an empty message marks a name that must pass.
    std::string name, message;
  } cases[] = {{"ab", length},     {std::string(64, 'a'), length}, {"--", length},       {"-abc", dash},
               {"abc-", dash},     {"My-Bucket", charset},         {"my.bucket", charset}, {"my_bucket", charset},
               {"a-1", ""},        {std::string(63, 'a'), ""}};
  for (const auto& c : cases) {
    const auto result = validate_bucket_name(c.name);
    if (c.message.empty()) {
      EXPECT_TRUE(result) << c.name;
    } else {
      // This must be an ASSERT, because the next lines read result.error(), which exists only when
      // validation failed.
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(*result.error().text(), c.message);
      EXPECT_EQ(agent::cli_error_exit_code(result.error()), 6);
    }
  }
}

TEST(Endpoint, NormaliseRegionAndStyle) {
  // Outer blanks are trimmed and https is added when no scheme is given; the next case shows that
  // an explicit http is kept.
  EXPECT_EQ(normalize_endpoint("  zib-cn-north-1.example.net "), "https://zib-cn-north-1.example.net");
  EXPECT_EQ(normalize_endpoint("http://127.0.0.1:9000"), "http://127.0.0.1:9000");
  // The region is what follows "zib-" in its host label, up to the next dot. A bucket label in
  // front of it is skipped, and a host without such a label yields no region.
  EXPECT_EQ(region_from_endpoint("https://zib-ap-southeast-1.example.net"), "ap-southeast-1");
  EXPECT_EQ(region_from_endpoint("https://photos.zib-eu-west-2.example.net"), "eu-west-2");
  EXPECT_EQ(region_from_endpoint("https://storage.example.net"), std::nullopt);
  // Neither a scheme nor a bare host is needed here, so callers need not normalise first.
  EXPECT_EQ(region_from_endpoint("zib-cn-north-1.example.net/x"), "cn-north-1");
  // A lone trailing slash still counts as virtual-host style, but a base path, an IP address or a
  // blank endpoint does not.
  EXPECT_TRUE(is_virtual_host_endpoint("https://zib-cn-north-1.example.net/"));
  EXPECT_FALSE(is_virtual_host_endpoint("https://zib-cn-north-1.example.net/base"));
  EXPECT_FALSE(is_virtual_host_endpoint("http://127.0.0.1:9000"));
  EXPECT_FALSE(is_virtual_host_endpoint("  "));
}

TEST(Endpoint, BucketUrlsAndPathsPerStyle) {
  // A bucket cannot be put in front of an IP address as a host label, so it becomes the first path
  // segment.
  const EndpointSettings path_style = with_endpoint("http://127.0.0.1:9000");
  EXPECT_EQ(*bucket_endpoint(path_style, "photos"), "http://127.0.0.1:9000/photos");
  EXPECT_EQ(*object_request_path(path_style, "photos", "a b.txt"), "/photos/a b.txt");
  EXPECT_EQ(*bucket_request_path(path_style, "photos"), "/photos");

  // Here the bucket moves into the host name, so request paths leave it out and the bucket itself
  // is "/". The URL escapes the blank as %20 while the request path keeps it raw; the slash inside
  // the key stays in both.
  const EndpointSettings virtual_host = with_endpoint("https://zib-cn-north-1.example.net");
  EXPECT_EQ(*bucket_endpoint(virtual_host, "photos"), "https://photos.zib-cn-north-1.example.net");
  EXPECT_EQ(*object_url(virtual_host, "photos", "dir/a b.txt"),
            "https://photos.zib-cn-north-1.example.net/dir/a%20b.txt");
  EXPECT_EQ(*object_request_path(virtual_host, "photos", "dir/a b.txt"), "/dir/a b.txt");
  EXPECT_EQ(*bucket_request_path(virtual_host, "photos"), "/");

  // Compat mode overrides the style the host would get: the same endpoint now has the bucket in
  // the path, and the key in the request path is already escaped.
  const EndpointSettings compat = with_endpoint("https://zib-cn-north-1.example.net", true);
  EXPECT_EQ(*object_request_path(compat, "photos", "dir/a b.txt"), "/photos/dir/a%20b.txt");
  EXPECT_EQ(*bucket_request_path(compat, "photos"), "/photos");

  // With a resolver and no endpoint, a placeholder host stands in so that bucket URLs can still be
  // built. No control endpoint can be derived from it.
  EndpointSettings discovery;
  discovery.has_resolver = true;
  discovery.compat_mode = true;
  EXPECT_EQ(*bucket_endpoint(discovery, "photos"), std::string(kPlaceholderEndpoint) + "/photos");
  EXPECT_EQ(service_endpoint(discovery), kPlaceholderEndpoint);
  EXPECT_FALSE(control_endpoint(discovery));

  // With neither endpoint nor resolver the call fails, and the error carries the remedy as well as
  // the text.
  const auto missing = bucket_endpoint(EndpointSettings{}, "photos");
  ASSERT_FALSE(missing);
  EXPECT_EQ(*missing.error().text(), "endpoint is required");
  EXPECT_EQ(missing.error().remedy(), agent::Remedy::SetEndpoint);
  // The endpoint is usable here, so the failure comes from the bucket name, which is checked while
  // the URL is built.
  EXPECT_FALSE(object_url(path_style, "Bad_Name", "k"));
}

TEST(Endpoint, ControlEndpoint) {
  // The region links the two hosts: "zib-cn-north-1" becomes "zib-control-cn-north-1". An IP
  // address has no region, so the next case must fail and ask for an explicit value.
  EXPECT_EQ(*control_endpoint(with_endpoint("https://zib-cn-north-1.example.net")),
            "https://zib-control-cn-north-1.example.net");
  const auto missing = control_endpoint(with_endpoint("http://127.0.0.1:9000"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(*missing.error().text(),
            "control_endpoint is required when it cannot be derived from endpoint; run `jov-zib-cli config set "
            "control_endpoint <value>` or pass --control-endpoint");
  EXPECT_EQ(missing.error().remedy(), agent::Remedy::SetControlEndpoint);
  EndpointSettings account = with_endpoint("http://127.0.0.1:9000");
  // An explicit control endpoint makes the region unnecessary. Its trailing slash is dropped and
  // the account id becomes the first host label.
  account.control_endpoint = "https://control.example.net/";
  account.account_id = "1234";
  EXPECT_EQ(*control_endpoint(account), "https://1234.control.example.net");
}

TEST(Endpoint, AccountIdIsOneHostLabel) {
  EndpointSettings account = with_endpoint("http://127.0.0.1:9000");
  account.control_endpoint = "https://control.example.net";
  for (const char* hostile : {"evil.com#", "a.b", "x@evil", "1234:80", "-12", "12-", "a/b",
                              "a b"}) {
    account.account_id = hostile;
    auto refused = control_endpoint(account);
    ASSERT_FALSE(refused) << hostile;
    EXPECT_EQ(refused.error().variant(), agent::CliErrorVariant::ValidationError) << hostile;
  }
  // A DNS label holds at most 63 characters, so 64 is refused. Upper case is accepted and kept as
  // written, unlike in bucket names.
  account.account_id = std::string(64, 'a');
  EXPECT_FALSE(control_endpoint(account));
  account.account_id = "Acct-99";
  EXPECT_EQ(*control_endpoint(account), "https://Acct-99.control.example.net");
}

TEST(Endpoint, QueryStringsAndDiscoveryPaths) {
  // The expected strings are in key order, not in the order given here, and an empty value keeps
  // its "=". In these cases the flag changes only whether the slash in a value is escaped.
  const QueryMap query{{"prefix", "a/b"}, {"max-keys", "10"}, {"uploads", ""}};
  EXPECT_EQ(build_query_string(false, query), "max-keys=10&prefix=a%2Fb&uploads=");
  EXPECT_EQ(build_query_string(true, query), "max-keys=10&prefix=a/b&uploads=");
  EXPECT_EQ(psm_address_url("10.0.0.1:80", "/bkt/key"), "http://10.0.0.1:80/bkt/key");
  // A path without a leading slash gets one, so the address and the path never run together.
  EXPECT_EQ(psm_address_url("10.0.0.1:80", "bkt"), "http://10.0.0.1:80/bkt");
  // Repeated leading slashes are skipped and blanks around the bucket are trimmed. A path that
  // leaves no bucket after that is an error, as the loop below checks.
  EXPECT_EQ(*bucket_from_v1_path("//bucket/key"), "bucket");
  EXPECT_EQ(*bucket_from_v1_path("/ bucket /key"), "bucket");
  for (const char* empty : {"/", "", "//"}) {
    const auto error = bucket_from_v1_path(empty);
    ASSERT_FALSE(error);
    EXPECT_EQ(*error.error().text(), "PSM requests require a bucket in the QavrZIB V1 request path");
  }
}

}  // namespace
}  // namespace zib::infra
