/*
 * Judges from a status, a transport error or a Retry-After header whether a request may be sent
 * again and how long to wait first. The functions keep no state, and the current time is passed
 * in. Callers usually feed the result of is_method_idempotent in as retry_safe, which widens what
 * counts as retryable.
 */
#include "infra/client/retry_policy.hpp"

#include <algorithm>
#include <charconv>

#include "platform/text/whitespace.hpp"
#include "platform/time/parse.hpp"

namespace zib::infra {

namespace {

using platform::HttpErrorKind;
using platform::HttpFailureStage;

// Either sign is enough: a timeout while still connecting has another kind but the same stage.
bool is_connect_failure(const platform::HttpError& error) {
  return error.kind == HttpErrorKind::Connect || error.stage == HttpFailureStage::Connecting;
}

bool is_timeout(const platform::HttpError& error) { return error.kind == HttpErrorKind::Timeout; }

bool is_transfer_failure(const platform::HttpError& error) { return error.stage == HttpFailureStage::Transfer; }

bool visible_or_tab(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == '\t' || (c >= 32 && c <= 126); });
}

std::optional<std::uint64_t> parse_seconds(std::string_view text) {
  // from_chars does not accept a plus sign, so one is removed first. "+5" gives 5; "++5", "-5" and
  // "1.5" give nothing, and neither does a number too large for 64 bits.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool is_method_idempotent(std::string_view method) {
  return method == "OPTIONS" || method == "GET" || method == "PUT" || method == "DELETE" || method == "HEAD";
}

bool is_retryable_status(int status, bool retry_safe) {
  if (status == 429 || (status >= 500 && status <= 599)) return true;
  return status == 408 && retry_safe;
}

bool is_retryable_transport_error(const platform::HttpError& error, bool retry_safe) {
  if (is_connect_failure(error)) return true;
  if (!retry_safe) return false;
  return is_timeout(error) || is_transfer_failure(error);
}

bool is_retryable_http_error(const agent::CliError& error, bool retry_safe) {
  const platform::HttpError* http = error.http_error();
  return http != nullptr && is_retryable_transport_error(*http, retry_safe);
}

bool is_retryable_cli_error(const agent::CliError& error) {
  if (error.variant() == agent::CliErrorVariant::TransferFailed) return true;
  const platform::HttpError* http = error.http_error();
  return http != nullptr && (is_connect_failure(*http) || is_timeout(*http) || is_transfer_failure(*http));
}

std::chrono::milliseconds retry_backoff_delay(std::uint32_t attempt) {
  // The cap also keeps the shift within the width of the integer. Attempt 3 waits 200 * 8 = 1600
  // ms; attempt 9 is treated as 5 and waits 6400 ms.
  return std::chrono::milliseconds(200) * (1u << std::min<std::uint32_t>(attempt, 5));
}

std::optional<std::chrono::milliseconds> retry_after_delay(int status, const platform::HttpHeaders& headers,
                                                           platform::SystemTimePoint now) {
  if (status != 429 && !(status >= 500 && status <= 599)) return std::nullopt;
  const auto header = headers.get("Retry-After");
  if (!header || !visible_or_tab(*header)) return std::nullopt;
  const std::string_view value = platform::trim_unicode_whitespace(*header);
  std::chrono::milliseconds delay{0};
  if (const auto seconds = parse_seconds(value)) {
    // Compared as a plain number first, so a huge value cannot overflow when converted to
    // milliseconds. 120 goes on as 120000 ms, 86400 returns the cap.
    if (*seconds >= static_cast<std::uint64_t>(kMaxRetryAfter.count())) return kMaxRetryAfter;
    delay = std::chrono::seconds(*seconds);
  } else if (const auto date = platform::parse_http_date(value)) {
    // A date already past leaves the delay at zero, which means retry now, not that the header is
    // unusable.
    if (*date > now) delay = std::chrono::duration_cast<std::chrono::milliseconds>(*date - now);
  } else {
    return std::nullopt;
  }
  return std::min<std::chrono::milliseconds>(delay, kMaxRetryAfter);
}

}  // namespace zib::infra
