// libcurl stays unmapped until the first exchange needs it, and a library
// that cannot be opened is a failure value, not a crash.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "client_test_support.hpp"
#include "platform/http/curl_library.hpp"
#include "testkit/fresh_process/fresh_process.hpp"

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

// Runs in a process of its own and exits 0 when libcurl was unmapped until
// the first exchange and mapped after it.
[[noreturn]] void first_exchange_maps_libcurl() {
  const auto fail = [](const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
  };
  FakeHttpService service;
  service.on("GET", "/ping", [](const RecordedRequest&) {
    FakeResponse response;
    response.body = "pong";
    return response;
  });
  const HttpClient client(quick_options());
  if (libcurl_is_mapped()) fail("libcurl is mapped before any exchange");

  HttpRequest request;
  request.url = service.base_url() + "/ping";
  auto response = client.send(request);
  if (!response) fail(response.error().message);
  if (response->body != "pong") fail("answer: " + response->body);
  if (!libcurl_is_mapped()) fail("libcurl is not mapped after the exchange");
  std::_Exit(0);
}

TEST(CurlLoading, TheFirstExchangeMapsLibcurlAndNothingBeforeItDoes) {
  // Another test of this program may have mapped libcurl already.
  const testkit::FreshProcessDeathTests fresh;
  EXPECT_EXIT(first_exchange_maps_libcurl(), ::testing::ExitedWithCode(0), "");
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
