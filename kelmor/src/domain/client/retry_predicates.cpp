#include "kelmor/src/domain/client/retry_predicates.hpp"
#include "kelmor/src/domain/client/ascii_text.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/time/parse.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr std::chrono::seconds kMaxRetryAfter{600};

bool is_body_failure(const platform::HttpError& error) {
  // The HTTP client reports a broken or undecodable answer body as Other
  // once an answer had begun (it then carries the status).
  return error.kind == platform::HttpErrorKind::Other && error.status.has_value();
}

}  // namespace

bool is_method_idempotent(std::string_view method) {
  return method == "OPTIONS" || method == "GET" || method == "PUT" || method == "DELETE" || method == "HEAD";
}

bool is_retry_safe(bool retry_safe_flag, std::string_view method) {
  return retry_safe_flag || is_method_idempotent(method);
}

bool is_retryable_transport_error(const KelmorClientError& error, bool retry_safe) {
  if (const auto* http = error.http_error(); http && http->kind == platform::HttpErrorKind::Connect) return true;
  if (!retry_safe) return false;
  return is_retryable_client_error(error);
}

bool is_retryable_client_error(const KelmorClientError& error) {
  using Kind = KelmorClientError::Kind;
  switch (error.kind()) {
    case Kind::Http: {
      const platform::HttpError& http = *error.http_error();
      return http.kind == platform::HttpErrorKind::Timeout || http.kind == platform::HttpErrorKind::Connect ||
             is_body_failure(http);
    }
    case Kind::BodyIo: {
      using platform::IoErrorKind;
      IoErrorKind kind = error.io_error()->kind;
      return kind == IoErrorKind::ConnectionReset || kind == IoErrorKind::ConnectionAborted ||
             kind == IoErrorKind::BrokenPipe || kind == IoErrorKind::InvalidData || kind == IoErrorKind::TimedOut ||
             kind == IoErrorKind::UnexpectedEof;
    }
    case Kind::Json: return true;
    case Kind::Auth: return error.cli_error()->variant() == agent::CliErrorVariant::TransferFailed;
    default: return false;
  }
}

bool is_retryable_status(std::uint16_t status, bool retry_safe) {
  if (status == 429 || (status >= 500 && status <= 599)) return true;
  return status == 408 && retry_safe;
}

std::optional<std::chrono::milliseconds> retry_after_delay(std::uint16_t status, const HeaderMap& headers,
                                                           std::chrono::system_clock::time_point now) {
  if (status != 429 && !(status >= 500 && status <= 599)) return std::nullopt;
  auto raw = headers.first("retry-after");
  if (!raw || !is_visible_text(*raw)) return std::nullopt;
  std::string_view text = *raw;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (auto seconds = parse_unsigned_decimal(text)) {
    if (*seconds >= static_cast<std::uint64_t>(kMaxRetryAfter.count())) return kMaxRetryAfter;
    return std::chrono::seconds(*seconds);
  }
  auto date = platform::parse_http_date(text);
  if (!date) return std::nullopt;
  if (*date <= now) return std::chrono::milliseconds(0);
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*date - now);
  return std::min<std::chrono::milliseconds>(wait, kMaxRetryAfter);
}

std::chrono::milliseconds retry_backoff_delay(std::uint32_t attempt) {
  return std::chrono::milliseconds(200LL << std::min<std::uint32_t>(attempt, 5));
}

}  // namespace zib::kelmor::domain
