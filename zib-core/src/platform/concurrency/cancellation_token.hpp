#pragma once

// A flag that asks work to stop early. Copies share one flag: cancelling
// any copy cancels them all. Once cancelled it stays cancelled.

#include <memory>

namespace zib::platform {

class CancellationToken {
 public:
  CancellationToken();
  // Copies share the flag. There is no separate move: a moved-from token
  // still shares it, so no token is ever without one.
  CancellationToken(const CancellationToken&) = default;
  CancellationToken& operator=(const CancellationToken&) = default;

  void cancel() const noexcept;
  bool is_cancelled() const noexcept;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zib::platform
