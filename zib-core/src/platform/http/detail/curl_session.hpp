#pragma once

// The libcurl handles of one HttpClient: a share of the DNS and TLS session
// caches across all of them, and a pool of idle easy handles. Each easy
// handle keeps its last connection open, so taking a pooled handle reuses a
// warm connection. Safe to use from several threads at once.

#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace zib::platform::http_detail {

class CurlSession {
 public:
  // Keeps at most `max_idle_handles` handles (and so connections) between
  // requests; 0 keeps none.
  explicit CurlSession(std::size_t max_idle_handles);
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  // A handle lent for one request, with every option at its default and the
  // shared caches attached; it goes back to the pool when the lease ends.
  class Lease {
   public:
    Lease(CurlSession& owner, CURL* handle) : owner_(&owner), handle_(handle) {}
    Lease(Lease&& other) noexcept : owner_(other.owner_), handle_(other.handle_) { other.handle_ = nullptr; }
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

    CURL* get() const { return handle_; }

   private:
    CurlSession* owner_;
    CURL* handle_;
  };

  // Nullopt only when libcurl cannot make a handle.
  std::optional<Lease> acquire();

 private:
  static void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* self);
  static void unlock_shared(CURL*, curl_lock_data data, void* self);
  void release(CURL* handle);

  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks_;
  std::mutex idle_mutex_;
  std::vector<CURL*> idle_;
  std::size_t max_idle_handles_;
};

}  // namespace zib::platform::http_detail
