/*
 * Recognises a failure that shows the endpoint unreachable and keeps the first one, reworded, for
 * all threads to read. An atomic flag answers the common case without the mutex, which guards the
 * stored reason.
 */
#include "handler_common/endpoint_watch.hpp"

#include <string>
#include <utility>

namespace zib::handler_common {

namespace {

constexpr const char* kUnreachedService = "the service could not be reached: ";

}  // namespace

bool shows_endpoint_unreachable(const agent::CliError& error) {
  const platform::HttpError* http = error.http_error();
  return http != nullptr && http->unreachable;
}

agent::CliError unreachable_endpoint_error(const agent::CliError& cause) {
  platform::HttpError error;
  error.kind = platform::HttpErrorKind::Connect;
  error.stage = platform::HttpFailureStage::Connecting;
  error.unreachable = true;
  const platform::HttpError* http = cause.http_error();
  error.message = std::string(kUnreachedService) + (http != nullptr ? http->message : agent::fmt_cli_error(cause));
  return agent::CliError::http(std::move(error));
}

void EndpointWatch::note(const agent::CliError& failure) {
  if (unreachable_.load() || !shows_endpoint_unreachable(failure)) return;
  const std::lock_guard lock(mutex_);
  // Checked again under the lock, because two workers can both pass the flag test before either
  // has stored a reason.
  if (reason_) return;
  reason_ = unreachable_endpoint_error(failure);
  // Set after the reason, so a thread that sees the flag also finds the reason.
  unreachable_.store(true);
}

std::optional<agent::CliError> EndpointWatch::reason() const {
  if (!unreachable_.load()) return std::nullopt;
  const std::lock_guard lock(mutex_);
  return reason_;
}

}  // namespace zib::handler_common
