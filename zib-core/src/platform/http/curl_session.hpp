#pragma once

// The libcurl handles of one HttpClient: a share of the DNS and TLS session
// caches across all of them, and a pool of idle easy handles. Each easy
// handle keeps its last connection open, so taking a pooled handle reuses a
// warm connection. Safe to use from several threads at once. libcurl is
// loaded by the first acquire, not before: a session that never lends a
// handle leaves it unloaded.

#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/expected.hpp"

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
    Lease(CurlSession& owner, CURL* handle, bool reused) : owner_(&owner), handle_(handle), reused_(reused) {}
    Lease(Lease&& other) noexcept
        : owner_(other.owner_), handle_(other.handle_), reused_(other.reused_), discard_(other.discard_) {
      other.handle_ = nullptr;
    }
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

    CURL* get() const { return handle_; }
    // Whether the handle served an earlier request (and may carry its state).
    bool reused() const { return reused_; }
    // Closes the handle, and its connection, when the lease ends instead of
    // keeping it for a later request.
    void discard() { discard_ = true; }

   private:
    CurlSession* owner_;
    CURL* handle_;
    bool reused_;
    bool discard_ = false;
  };

  enum class Pick { AnyHandle, FreshHandle };

  // A pooled handle when one is idle (unless a fresh one is asked for), else
  // a new one. The error says why libcurl could not be loaded or could not
  // make a handle.
  Expected<Lease, std::string> acquire(Pick pick = Pick::AnyHandle);

 private:
  // Loads libcurl, and makes the shared caches the first time it succeeds.
  const Expected<void, std::string>& start();
  void make_share();
  static void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* self);
  static void unlock_shared(CURL*, curl_lock_data data, void* self);
  void release(CURL* handle, bool keep);

  std::once_flag share_made_;
  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks_;
  std::mutex idle_mutex_;
  std::vector<CURL*> idle_;
  std::size_t max_idle_handles_;
};

}  // namespace zib::platform::http_detail
