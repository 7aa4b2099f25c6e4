// libcurl stays unmapped until the first exchange needs it, and a library
// that cannot be opened is a failure value, not a crash.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client_test_support.hpp"
#include "platform/http/curl_library.hpp"

namespace zib::platform {
namespace {

using namespace test_support;

bool libcurl_is_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/libcurl") != std::string::npos) return true;
  }
  return false;
}

TEST(CurlLoading, TheFirstExchangeMapsLibcurlAndNothingBeforeItDoes) {
  FakeHttpService service;
  service.on("GET", "/ping", [](const RecordedRequest&) {
    FakeResponse response;
    response.body = "pong";
    return response;
  });
  const HttpClient client(quick_options());
  ASSERT_FALSE(libcurl_is_mapped()) << "libcurl is mapped before any exchange";

  HttpRequest request;
  request.url = service.base_url() + "/ping";
  auto response = client.send(request);
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->body, "pong");
  EXPECT_TRUE(libcurl_is_mapped());
}

TEST(CurlLoading, ALibraryThatCannotServeIsAnErrorNamingTheLoadersReason) {
  struct Case {
    const char* soname;
    const char* reason;
  };
  const Case cases[] = {
      {"libcurl-absent.so.0", "libcurl-absent.so.0: cannot open shared object file"},
      {"libc.so.6", "undefined symbol: curl_global_init_mem"},  // opens, but is no libcurl
  };
  for (const Case& c : cases) {
    const Expected<http_detail::CurlLibrary, std::string> opened = http_detail::open_curl_library(c.soname);
    ASSERT_FALSE(opened) << c.soname;
    EXPECT_TRUE(opened.error().starts_with("libcurl could not be loaded: ")) << opened.error();
    EXPECT_NE(opened.error().find(c.reason), std::string::npos) << opened.error();
  }
}

}  // namespace
}  // namespace zib::platform
