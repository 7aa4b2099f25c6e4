#include "platform/http/curl_library.hpp"

#include <dlfcn.h>

#include <optional>

namespace zib::platform::http_detail {

namespace {

std::string curl_load_failure(const char* reason) {
  return std::string("libcurl could not be loaded: ") + (reason != nullptr ? reason : "unknown reason");
}

// Fills each slot from the opened library; remembers the first symbol that
// is missing.
class SymbolResolver {
 public:
  explicit SymbolResolver(void* library) : library_(library) {}

  template <typename Function>
  void operator()(Function& slot, const char* name) {
    if (failure_) return;
    ::dlerror();  // clears an older error
    void* symbol = ::dlsym(library_, name);
    if (symbol == nullptr) {
      failure_ = curl_load_failure(::dlerror());
      return;
    }
    slot = reinterpret_cast<Function>(symbol);
  }

  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void* library_;
  std::optional<std::string> failure_;
};

}  // namespace

Expected<CurlLibrary, std::string> open_curl_library(const char* soname) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return Unexpected(curl_load_failure(::dlerror()));
  CurlLibrary functions;
  SymbolResolver resolve(library);
  resolve(functions.global_init_mem, "curl_global_init_mem");
  resolve(functions.easy_init, "curl_easy_init");
  resolve(functions.easy_setopt, "curl_easy_setopt");
  resolve(functions.easy_getinfo, "curl_easy_getinfo");
  resolve(functions.easy_perform, "curl_easy_perform");
  resolve(functions.easy_reset, "curl_easy_reset");
  resolve(functions.easy_cleanup, "curl_easy_cleanup");
  resolve(functions.easy_strerror, "curl_easy_strerror");
  resolve(functions.slist_append, "curl_slist_append");
  resolve(functions.slist_free_all, "curl_slist_free_all");
  resolve(functions.share_init, "curl_share_init");
  resolve(functions.share_setopt, "curl_share_setopt");
  resolve(functions.share_cleanup, "curl_share_cleanup");
  if (resolve.failure()) {
    ::dlclose(library);
    return Unexpected(*resolve.failure());
  }
  return functions;
}

const Expected<CurlLibrary, std::string>& curl_library() {
  static const Expected<CurlLibrary, std::string> opened = open_curl_library(kCurlSoname);
  return opened;
}

}  // namespace zib::platform::http_detail
