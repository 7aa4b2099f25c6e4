#include "kelmor/src/domain/client/retried_send.hpp"

#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/client/retry_predicates.hpp"
#include "kelmor/src/domain/http/unsigned_decimal.hpp"
#include "platform/http/error_body.hpp"
#include "platform/http_retry/retry_loop.hpp"
#include "platform/http_retry/retry_timing.hpp"

namespace zib::kelmor::domain {
namespace {

enum class AnswerRoute { None, Unauthorized, Drain, Step };

// How one attempt takes in its answer, decided when the head arrives.
struct AttemptRouting {
  AnswerRoute route = AnswerRoute::None;
  std::uint64_t drained = 0;
  platform::ErrorBodyCollector unauthorized_body;  // a 401's, kept for its service error
};

AttemptBodyHandler route_answer(AttemptRouting& routing, ResponseStep& step, RetryVariant variant, bool may_repeat,
                                bool attempts_left) {
  AttemptBodyHandler handler;
  handler.on_head = [&routing, &step, variant, may_repeat, attempts_left](
                        std::uint16_t status,
                        const platform::HttpHeaders& headers) -> platform::Expected<void, std::string> {
    if (variant == RetryVariant::Decoding && status == 401) {
      routing.route = AnswerRoute::Unauthorized;
      routing.unauthorized_body.start(headers);
      return {};
    }
    if (attempts_left && platform::is_retryable_status(status, may_repeat)) {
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
      case AnswerRoute::Unauthorized: return routing.unauthorized_body.append(chunk);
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

// The wait before the attempt after a drained answer: what the answer asks
// for in Retry-After, else the backoff.
std::chrono::milliseconds wait_after_answer(const AuthorizedResponse& response, std::uint32_t attempt) {
  return platform::answer_retry_delay(response.status, response.headers, attempt, std::chrono::system_clock::now());
}

// Whether the loop sends a request again after this failure (while
// attempts are left): a failed attempt by the transport rules, a decoded
// answer's failure by its status or the decoding rules.
bool repeats_transport_failure(const KelmorClientError& error, bool may_repeat) {
  return is_retryable_transport_error(error, may_repeat);
}

bool repeats_answer_failure(const KelmorClientError& error, bool may_repeat, RetryVariant variant) {
  if (const FepError* refused = error.fep_error(); refused && refused->status_code) {
    return platform::is_retryable_status(*refused->status_code, may_repeat);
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

// A certificate refused before anything was sent: never sent again, since
// the next attempt meets the same certificate, and classed as a transfer
// failure as every command set classes it.
bool certificate_refused(const KelmorClientError& error) {
  const auto* http = error.http_error();
  return http != nullptr && http->kind == platform::HttpErrorKind::Certificate;
}

// The failure the loop ends with, marked when the loop would never have
// sent the request again for it.
KelmorClientError final_failure(KelmorClientError error, bool repeated_kind) {
  if (!repeated_kind && !timed_out(error) && !certificate_refused(error)) error.mark_not_repeated();
  return error;
}

// One attempt as the shared loop sees it: the call's result when the loop
// may end here, and the wait before another attempt when one is wanted.
struct DriveAttempt {
  std::optional<RetryOutcome> result;
  std::optional<std::chrono::milliseconds> again;
};

DriveAttempt retry_after(std::chrono::milliseconds wait) { return DriveAttempt{std::nullopt, wait}; }
DriveAttempt ended(RetryOutcome outcome) { return DriveAttempt{std::move(outcome), std::nullopt}; }

DriveAttempt attempt_once(const KelmorClient& client, const KelmorRequest& request, ResponseStep& step,
                          RetryVariant variant, const AccessTokenProvider& tokens, bool may_repeat,
                          const platform::AttemptTurn& turn) {
  const bool attempts_left = !turn.last;
  AttemptRouting routing;
  const AttemptBodyHandler handler = route_answer(routing, step, variant, may_repeat, attempts_left);
  auto answer = send_authorized_attempt(client, request, tokens, &handler);
  if (!answer) {
    const bool repeated_kind = repeats_transport_failure(answer.error(), may_repeat);
    if (attempts_left && repeated_kind) return retry_after(platform::retry_backoff_delay(turn.index));
    return ended(final_failure(std::move(answer).error(), repeated_kind));
  }
  switch (routing.route) {
    case AnswerRoute::Unauthorized:
      answer->body = routing.unauthorized_body.take();
      return ended(Unauthorized{std::move(*answer)});
    case AnswerRoute::Drain: return retry_after(wait_after_answer(*answer, turn.index));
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
  if (decoded) return ended(Decoded{});
  const bool repeated_kind = repeats_answer_failure(decoded.error(), may_repeat, variant);
  if (attempts_left && repeated_kind && decoded.error().kind() != KelmorClientError::Kind::Fep) {
    return retry_after(platform::retry_backoff_delay(turn.index));
  }
  return ended(final_failure(std::move(decoded).error(), repeated_kind));
}

}  // namespace

std::optional<std::uint64_t> announced_length(const platform::HttpHeaders& headers) {
  auto value = headers.get("content-length");
  if (!value) return std::nullopt;
  return parse_unsigned_decimal(*value);
}

RetryOutcome send_with_retry(const KelmorClient& client, const KelmorRequest& request, ResponseStep& step,
                             RetryVariant variant, const AccessTokenProvider& tokens) {
  const bool may_repeat = variant == RetryVariant::Raw ? platform::is_method_idempotent(request.method)
                                                       : is_retry_safe(request.retry_safe, request.method);
  platform::RetryPlan<DriveAttempt> plan;
  plan.max_retries = client.max_retry_count();
  plan.attempt = [&](const platform::AttemptTurn& turn) {
    return attempt_once(client, request, step, variant, tokens, may_repeat, turn);
  };
  plan.retry_delay = [](const DriveAttempt& attempt, std::uint32_t) { return attempt.again; };
  DriveAttempt last = platform::run_retry_loop(plan);
  if (last.result) return std::move(*last.result);
  // A shutdown cut the wait for another attempt short: the call ends as an
  // exchange the shutdown stopped.
  return final_failure(record_transport_failure(client, platform::cancelled_exchange_error()), false);
}

}  // namespace zib::kelmor::domain
