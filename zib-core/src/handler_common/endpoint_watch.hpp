#pragma once

// What a batch learns of its endpoint from the items that finished. An
// item's own failure (a missing object, a refused permission, a bad
// checksum) is that item's alone; but once an item's retries found that the
// endpoint takes no connection at all, every item not yet started would
// only fail the same way after retries of its own, so none is attempted:
// each ends at once with the one reason.

#include <atomic>
#include <mutex>
#include <optional>

#include "agent/error.hpp"

namespace zib::handler_common {

// Whether `error` says the endpoint took no connection: refused, no route,
// or a name that did not resolve, after the request's retries were spent.
bool shows_endpoint_unreachable(const agent::CliError& error);

// The reason every unstarted item ends with: an HTTP connect error, so with
// the exit code of network failures, whose text reads "the service could
// not be reached: " and the first failure's own text.
agent::CliError unreachable_endpoint_error(const agent::CliError& cause);

// Set once, from any worker, by the first failure that shows the endpoint
// unreachable; read from any thread.
class EndpointWatch {
 public:
  // Notes `failure` when it shows the endpoint unreachable; later ones are
  // not kept.
  void note(const agent::CliError& failure);
  bool unreachable() const { return unreachable_.load(); }
  // The reason of unreachable_endpoint_error, once one was noted.
  std::optional<agent::CliError> reason() const;

 private:
  std::atomic<bool> unreachable_{false};
  mutable std::mutex mutex_;
  std::optional<agent::CliError> reason_;
};

}  // namespace zib::handler_common
