#include "platform/http/curl_session.hpp"

#include "platform/http/curl_global.hpp"

namespace zib::platform::http_detail {

CurlSession::CurlSession(std::size_t max_idle_handles) : max_idle_handles_(max_idle_handles) {
  ensure_curl_initialized();
  share_ = curl_share_init();
  if (share_ == nullptr) return;
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlSession::lock_shared);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlSession::unlock_shared);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

CurlSession::~CurlSession() {
  for (CURL* handle : idle_) curl_easy_cleanup(handle);
  idle_.clear();
  if (share_ != nullptr) curl_share_cleanup(share_);
}

CurlSession::Lease::~Lease() {
  if (handle_ != nullptr) owner_->release(handle_, !discard_);
}

std::optional<CurlSession::Lease> CurlSession::acquire(Pick pick) {
  CURL* handle = nullptr;
  if (pick == Pick::AnyHandle) {
    std::lock_guard<std::mutex> lock(idle_mutex_);
    if (!idle_.empty()) {
      handle = idle_.back();
      idle_.pop_back();
    }
  }
  const bool reused = handle != nullptr;
  if (handle == nullptr) handle = curl_easy_init();
  if (handle == nullptr) return std::nullopt;
  if (share_ != nullptr) curl_easy_setopt(handle, CURLOPT_SHARE, share_);
  return Lease(*this, handle, reused);
}

void CurlSession::release(CURL* handle, bool keep) {
  if (!keep) {
    curl_easy_cleanup(handle);
    return;
  }
  // Drops the options (and with them every pointer into the finished
  // request) but keeps the open connection.
  curl_easy_reset(handle);
  {
    std::lock_guard<std::mutex> lock(idle_mutex_);
    if (idle_.size() < max_idle_handles_) {
      idle_.push_back(handle);
      return;
    }
  }
  curl_easy_cleanup(handle);
}

void CurlSession::lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  static_cast<CurlSession*>(self)->share_locks_.at(static_cast<std::size_t>(data)).lock();
}

void CurlSession::unlock_shared(CURL*, curl_lock_data data, void* self) {
  static_cast<CurlSession*>(self)->share_locks_.at(static_cast<std::size_t>(data)).unlock();
}

}  // namespace zib::platform::http_detail
