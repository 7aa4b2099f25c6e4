#pragma once

// How the drive client repeats a request through the shared retry loop:
// attempts go through send_authorized_attempt, retryable answers are drained
// and waited on, and the first answer that is not repeated goes to the
// operation's response step. A 401 answer is handed back to the operation
// at once.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/http/header_map.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

// A failed answer's body is discarded up to this many bytes before the next
// attempt; a larger announced body is not read at all.
inline constexpr std::uint64_t kDrainLimitBytes = 10'485'760;

// Turns the answer the loop does not repeat into the operation's result,
// which the step keeps. One step serves every attempt of a call: on_head
// starts a new answer and drops what an earlier attempt left behind.
class ResponseStep {
 public:
  virtual ~ResponseStep() = default;
  virtual platform::Expected<void, std::string> on_head(std::uint16_t status, const platform::HttpHeaders& headers) = 0;
  virtual platform::Expected<void, std::string> on_body(std::string_view chunk) = 0;
  // The answer ended, whole or with response.body_error set. A failure is
  // repeated by the loop's rules for decoding failures.
  virtual platform::Expected<void, KelmorClientError> finish(const KelmorClient& client,
                                                             AuthorizedResponse& response) = 0;
};

struct Decoded {};
// An answer with status 401; its error body is in `response.body`.
struct Unauthorized {
  AuthorizedResponse response;
};
using RetryOutcome = std::variant<Decoded, Unauthorized, KelmorClientError>;

// The raw variant decides retry safety by the method alone and hands every
// answer, 401 included, to the step.
enum class RetryVariant { Decoding, Raw };

// `tokens`, when set, supplies the Access Token of each OAuth attempt.
RetryOutcome send_with_retry(const KelmorClient& client, const KelmorRequest& request, ResponseStep& step,
                             RetryVariant variant = RetryVariant::Decoding, const AccessTokenProvider& tokens = nullptr);

// The exact body length an answer announces, when it does.
std::optional<std::uint64_t> announced_length(const platform::HttpHeaders& headers);

}  // namespace zib::kelmor::domain
