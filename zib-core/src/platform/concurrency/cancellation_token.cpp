/*
 * Keeps the flag in a shared atomic; the release store and acquire load make writes before
 * cancel() visible to a thread that sees it cancelled.
 */
#include "platform/concurrency/cancellation_token.hpp"

#include <atomic>

namespace zib::platform {

struct CancellationToken::State {
  std::atomic<bool> cancelled{false};
};

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

void CancellationToken::cancel() const noexcept {
  state_->cancelled.store(true, std::memory_order_release);
}

bool CancellationToken::is_cancelled() const noexcept {
  return state_->cancelled.load(std::memory_order_acquire);
}

}  // namespace zib::platform
