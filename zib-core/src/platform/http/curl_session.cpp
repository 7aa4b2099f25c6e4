#include "platform/http/curl_session.hpp"

#include "platform/http/curl_global.hpp"
#include "platform/http/curl_library.hpp"

namespace zib::platform::http_detail {

CurlSession::CurlSession(std::size_t max_idle_handles) : max_idle_handles_(max_idle_handles) {}

// Idle handles and a share exist only once libcurl was loaded.
CurlSession::~CurlSession() {
  for (CURL* handle : idle_) curl().easy_cleanup(handle);
  idle_.clear();
  if (share_ != nullptr) curl().share_cleanup(share_);
}

CurlSession::Lease::~Lease() {
  if (handle_ != nullptr) owner_->release(handle_, !discard_);
}

const Expected<void, std::string>& CurlSession::start() {
  const Expected<void, std::string>& initialized = ensure_curl_initialized();
  if (initialized) std::call_once(share_made_, [this] { make_share(); });
  return initialized;
}

void CurlSession::make_share() {
  const CurlLibrary& lib = curl();
  share_ = lib.share_init();
  if (share_ == nullptr) return;
  lib.share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlSession::lock_shared);
  lib.share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlSession::unlock_shared);
  lib.share_setopt(share_, CURLSHOPT_USERDATA, this);
  lib.share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  lib.share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

Expected<CurlSession::Lease, std::string> CurlSession::acquire(Pick pick) {
  if (const Expected<void, std::string>& started = start(); !started) return Unexpected(started.error());
  CURL* handle = nullptr;
  if (pick == Pick::AnyHandle) {
    std::lock_guard<std::mutex> lock(idle_mutex_);
    if (!idle_.empty()) {
      handle = idle_.back();
      idle_.pop_back();
    }
  }
  const bool reused = handle != nullptr;
  if (handle == nullptr) handle = curl().easy_init();
  if (handle == nullptr) return Unexpected(std::string("libcurl could not make a handle"));
  if (share_ != nullptr) curl().easy_setopt(handle, CURLOPT_SHARE, share_);
  return Lease(*this, handle, reused);
}

void CurlSession::release(CURL* handle, bool keep) {
  if (!keep) {
    curl().easy_cleanup(handle);
    return;
  }
  // Drops the options (and with them every pointer into the finished
  // request) but keeps the open connection.
  curl().easy_reset(handle);
  {
    std::lock_guard<std::mutex> lock(idle_mutex_);
    if (idle_.size() < max_idle_handles_) {
      idle_.push_back(handle);
      return;
    }
  }
  curl().easy_cleanup(handle);
}

void CurlSession::lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  static_cast<CurlSession*>(self)->share_locks_.at(static_cast<std::size_t>(data)).lock();
}

void CurlSession::unlock_shared(CURL*, curl_lock_data data, void* self) {
  static_cast<CurlSession*>(self)->share_locks_.at(static_cast<std::size_t>(data)).unlock();
}

}  // namespace zib::platform::http_detail
