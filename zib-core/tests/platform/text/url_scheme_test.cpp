#include "platform/text/url_scheme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zib::platform {
namespace {

TEST(UrlScheme, HttpsGoesInFrontUnlessHttpOrHttpsIsWritten) {
  const std::pair<std::string, std::string> cases[] = {
      {"zib.example.com", "https://zib.example.com"},
      {"http://127.0.0.1:9", "http://127.0.0.1:9"},
      {"https://a/b", "https://a/b"},
      {"127.0.0.1:9000", "https://127.0.0.1:9000"},
      // compared exactly: a scheme in capitals is not one
      {"HTTP://a", "https://HTTP://a"},
      {"", "https://"},
  };
  for (const auto& [text, url] : cases) EXPECT_EQ(with_https_scheme(text), url) << text;
}

}  // namespace
}  // namespace zib::platform
