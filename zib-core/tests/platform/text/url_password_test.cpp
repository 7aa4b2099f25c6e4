#include "platform/text/url_password.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zib::platform {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

TEST(MaskUrlPassword, OnlyThePasswordOfTheUserInformationIsMasked) {
  const Cases cases = {
      {"https://user:pass@host.example/x", "https://user:[REDACTED]@host.example/x"},
      {"http://user:PW@127.0.0.1:9000", "http://user:[REDACTED]@127.0.0.1:9000"},
      // Without a scheme, as an endpoint may be configured.
      {"user:pass@host.example:9000/p", "user:[REDACTED]@host.example:9000/p"},
      // A password holding "@" or ":" is masked whole.
      {"https://u:p@ss:w@host/x", "https://u:[REDACTED]@host/x"},
      {"https://:only-password@host", "https://:[REDACTED]@host"},
      {"https://u:@host", "https://u:[REDACTED]@host"},
      // No password: nothing to mask.
      {"https://user@host.example/x", "https://user@host.example/x"},
      {"https://host.example:8443/a@b", "https://host.example:8443/a@b"},
      {"https://host.example?to=a:b@c", "https://host.example?to=a:b@c"},
      {"https://host.example#u:p@h", "https://host.example#u:p@h"},
      {"host.example", "host.example"},
      {"", ""},
      // A "://" later in the value is not the scheme's.
      {"u:p@h/next?to=http://x", "u:[REDACTED]@h/next?to=http://x"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(mask_url_password(url), shown) << url;
}

TEST(MaskUrlPasswords, EveryUrlInFreeTextIsMasked) {
  const Cases cases = {
      {"Connected to proxy http://user:pa55@proxy:3128 port", "Connected to proxy http://user:[REDACTED]@proxy:3128 port"},
      {"from 'https://a:1@h1/x' to \"http://b:2@h2\"", "from 'https://a:[REDACTED]@h1/x' to \"http://b:[REDACTED]@h2\""},
      {"SET [p.kelmor].endpoint = 'http://u:PW@h:1'", "SET [p.kelmor].endpoint = 'http://u:[REDACTED]@h:1'"},
      {"config set endpoint http://u:PW@h", "config set endpoint http://u:[REDACTED]@h"},
      {"`https://u:p@h`", "`https://u:[REDACTED]@h`"},
      {"https://user@host/p and mail a:b@c", "https://user@host/p and mail a:b@c"},
      {"file:///tmp/a:b@c", "file:///tmp/a:b@c"},
      {"ends with ://", "ends with ://"},
      {"no urls at all", "no urls at all"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(mask_url_passwords(text), shown) << text;
}

}  // namespace
}  // namespace zib::platform
