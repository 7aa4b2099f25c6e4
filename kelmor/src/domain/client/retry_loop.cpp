#include "kelmor/src/domain/client/retry_loop.hpp"

#include <thread>

#include "kelmor/src/domain/http/ascii_text.hpp"
#include "kelmor/src/domain/client/retry_predicates.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/http/body_limit.hpp"

namespace zib::kelmor::domain {
namespace {

// The body limit of a 401 answer kept for its service error.
constexpr std::uint64_t kUnauthorizedBodyLimit = platform::kInMemoryBodyLimit;

enum class AnswerRoute { None, Unauthorized, Drain, Step };

// How one attempt takes in its answer, decided when the head arrives.
struct AttemptRouting {
  AnswerRoute route = AnswerRoute::None;
  std::uint64_t drained = 0;
  std::string unauthorized_body;
};

AttemptBodyHandler route_answer(AttemptRouting& routing, ResponseStep& step, RetryVariant variant, bool may_repeat,
                                bool attempts_left) {
  AttemptBodyHandler handler;
  handler.on_head = [&routing, &step, variant, may_repeat, attempts_left](
                        std::uint16_t status, const HeaderMap& headers) -> platform::Expected<void, std::string> {
    if (variant == RetryVariant::Decoding && status == 401) {
      routing.route = AnswerRoute::Unauthorized;
      return {};
    }
    if (attempts_left && is_retryable_status(status, may_repeat)) {
      routing.route = AnswerRoute::Drain;
      if (auto length = announced_length(headers); length && *length > kDrainLimitBytes) {
        return platform::Unexpected(std::string("failed answer not drained"));
      }
      return {};
    }
    routing.route = AnswerRoute::Step;
    return step.on_head(status, headers);
  };
  handler.on_body = [&routing, &step](std::string_view chunk) -> platform::Expected<void, std::string> {
    switch (routing.route) {
      case AnswerRoute::Unauthorized:
        if (routing.unauthorized_body.size() + chunk.size() > kUnauthorizedBodyLimit) {
          return platform::Unexpected(std::string("error body too large"));
        }
        routing.unauthorized_body.append(chunk);
        return {};
      case AnswerRoute::Drain:
        routing.drained += chunk.size();
        if (routing.drained > kDrainLimitBytes) return platform::Unexpected(std::string("drain limit reached"));
        return {};
      case AnswerRoute::Step: return step.on_body(chunk);
      case AnswerRoute::None: return {};
    }
    return {};
  };
  return handler;
}

void wait_before_next_attempt(const AuthorizedResponse& response, std::uint32_t attempt) {
  auto asked = retry_after_delay(response.status, response.headers, std::chrono::system_clock::now());
  if (asked) {
    platform::wait_for_shutdown(*asked);
  } else {
    sleep_backoff(attempt);
  }
}

// Whether the loop sends a request again after this failure (while
// attempts are left): a failed attempt by the transport rules, a decoded
// answer's failure by its status or the decoding rules.
bool repeats_transport_failure(const KelmorClientError& error, bool may_repeat) {
  return is_retryable_transport_error(error, may_repeat);
}

bool repeats_answer_failure(const KelmorClientError& error, bool may_repeat, RetryVariant variant) {
  if (const FepError* refused = error.fep_error(); refused && refused->status_code) {
    return is_retryable_status(*refused->status_code, may_repeat);
  }
  return variant == RetryVariant::Decoding && may_repeat && is_retryable_client_error(error);
}

// A request that ran out of time: classed as a transfer failure whatever
// the method, as every command set classes a timeout.
bool timed_out(const KelmorClientError& error) {
  if (const auto* http = error.http_error()) return http->kind == platform::HttpErrorKind::Timeout;
  if (const auto* io = error.io_error()) return io->kind == platform::IoErrorKind::TimedOut;
  return false;
}

// The failure the loop ends with, marked when the loop would never have
// sent the request again for it.
KelmorClientError final_failure(KelmorClientError error, bool repeated_kind) {
  if (!repeated_kind && !timed_out(error)) error.mark_not_repeated();
  return error;
}

}  // namespace

// A shutdown request (Ctrl-C) ends the wait early; the loop then starts no
// further attempt.
void sleep_backoff(std::uint32_t attempt) { platform::wait_for_shutdown(retry_backoff_delay(attempt)); }

std::optional<std::uint64_t> announced_length(const HeaderMap& headers) {
  auto value = headers.first("content-length");
  if (!value) return std::nullopt;
  return parse_unsigned_decimal(*value);
}

RetryOutcome send_with_retry(const KelmorClient& client, const KelmorRequest& request, ResponseStep& step,
                             RetryVariant variant, const AccessTokenProvider& tokens) {
  const bool may_repeat = variant == RetryVariant::Raw ? is_method_idempotent(request.method)
                                                       : is_retry_safe(request.retry_safe, request.method);
  const std::uint32_t last = client.max_retry_count();
  for (std::uint32_t attempt = 0;; ++attempt) {
    const bool attempts_left = attempt < last && !platform::shutdown_requested();
    AttemptRouting routing;
    const AttemptBodyHandler handler = route_answer(routing, step, variant, may_repeat, attempts_left);
    auto answer = send_authorized_attempt(client, request, tokens, &handler);
    if (!answer) {
      const bool repeated_kind = repeats_transport_failure(answer.error(), may_repeat);
      if (attempts_left && repeated_kind) {
        sleep_backoff(attempt);
        continue;
      }
      return final_failure(std::move(answer).error(), repeated_kind);
    }
    switch (routing.route) {
      case AnswerRoute::Unauthorized:
        answer->body = std::move(routing.unauthorized_body);
        return Unauthorized{std::move(*answer)};
      case AnswerRoute::Drain:
        wait_before_next_attempt(*answer, attempt);
        continue;
      case AnswerRoute::Step:
      case AnswerRoute::None: break;
    }
    if (routing.route == AnswerRoute::None) {
      // An answer whose head the handler never saw cannot happen; let the
      // step judge it as an answer like any other.
      if (auto started = step.on_head(answer->status, answer->headers); !started) {
        answer->body_error = platform::HttpError{platform::HttpErrorKind::Other, answer->status, started.error(),
                                                 platform::HttpFailureStage::Transfer};
      }
    }
    auto decoded = step.finish(client, *answer);
    if (decoded) return Decoded{};
    const bool repeated_kind = repeats_answer_failure(decoded.error(), may_repeat, variant);
    if (attempts_left && repeated_kind && decoded.error().kind() != KelmorClientError::Kind::Fep) {
      sleep_backoff(attempt);
      continue;
    }
    return final_failure(std::move(decoded).error(), repeated_kind);
  }
}

}  // namespace zib::kelmor::domain
