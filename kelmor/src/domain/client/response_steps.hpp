#pragma once

// The response steps of the ordinary drive calls: the JSON decoder of the
// calls that answer with a record, the step of the calls whose success has
// no body, and the raw step that hands the answer back as it came.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/client/retried_send.hpp"
#include "kelmor/src/domain/types/read_record.hpp"
#include "kelmor/src/domain/types/response_meta.hpp"
#include "platform/http/body_limit.hpp"
#include "platform/http/error_body.hpp"

namespace zib::kelmor::domain {

// The largest answer body a decoding step reads into memory: the limit both
// services' clients share.
inline constexpr std::uint64_t kBodyLimitBytes = platform::kInMemoryBodyLimit;

// Collects an answer body up to kBodyLimitBytes; past that (announced or
// read) it stops the transfer and remembers the size. The body of an error
// status is collected as an error body instead (platform/http/error_body.hpp):
// a huge one is cut, never refused, so that the status still decides.
class LimitedBody {
 public:
  platform::Expected<void, std::string> start(std::uint16_t status, const platform::HttpHeaders& headers);
  platform::Expected<void, std::string> append(std::string_view chunk);
  // "response body too large: {} bytes", or the read failure, or the bytes.
  platform::Expected<std::string, KelmorClientError> take(const AuthorizedResponse& response);

 private:
  std::string bytes_;
  std::optional<std::uint64_t> too_large_;
  std::optional<platform::ErrorBodyCollector> error_body_;
};

// The service error of a refused answer, else the record read from `body`
// with the answer's response information.
template <typename T>
platform::Expected<T, KelmorClientError> decode_json_answer(const KelmorClient& client,
                                                            const AuthorizedResponse& response,
                                                            std::string_view body) {
  if (auto refused = parse_fep_error_response(client, response.status, response.headers, body,
                                              response.sensitive_values)) {
    return platform::Unexpected(std::move(*refused));
  }
  if (body.empty()) return platform::Unexpected(KelmorClientError::invalid_response("empty response body"));
  auto record = read_json_record<T>(body);
  if (!record) return platform::Unexpected(KelmorClientError::json(record.error()));
  record->response = read_response_information(response.status, response.headers);
  return std::move(*record);
}

template <typename T>
class JsonResponseStep final : public ResponseStep {
 public:
  platform::Expected<void, std::string> on_head(std::uint16_t status, const platform::HttpHeaders& headers) override {
    body_ = LimitedBody();
    return body_.start(status, headers);
  }
  platform::Expected<void, std::string> on_body(std::string_view chunk) override { return body_.append(chunk); }
  platform::Expected<void, KelmorClientError> finish(const KelmorClient& client,
                                                     AuthorizedResponse& response) override {
    auto bytes = body_.take(response);
    if (!bytes) return platform::Unexpected(bytes.error());
    auto record = decode_json_answer<T>(client, response, *bytes);
    if (!record) return platform::Unexpected(record.error());
    result_ = std::move(*record);
    return {};
  }
  T take_result() { return std::move(*result_); }

 private:
  LimitedBody body_;
  std::optional<T> result_;
};

// Success: the response information, the body left unread. Refusal: the
// service error of its body.
class EmptyResponseStep final : public ResponseStep {
 public:
  platform::Expected<void, std::string> on_head(std::uint16_t status, const platform::HttpHeaders& headers) override;
  platform::Expected<void, std::string> on_body(std::string_view chunk) override;
  platform::Expected<void, KelmorClientError> finish(const KelmorClient& client,
                                                     AuthorizedResponse& response) override;
  KelmorResponseMeta take_result() { return std::move(result_); }

 private:
  bool refused_ = false;
  LimitedBody body_;
  KelmorResponseMeta result_;
};

// Any answer, body collected (at most kBodyLimitBytes), status unjudged.
class RawResponseStep final : public ResponseStep {
 public:
  RawResponseStep() = default;
  // A HEAD answer announces the length of a body it never sends: with
  // `headers_only` that length is not held against the body limit.
  explicit RawResponseStep(bool headers_only) : headers_only_(headers_only) {}
  platform::Expected<void, std::string> on_head(std::uint16_t status, const platform::HttpHeaders& headers) override;
  platform::Expected<void, std::string> on_body(std::string_view chunk) override;
  platform::Expected<void, KelmorClientError> finish(const KelmorClient& client,
                                                     AuthorizedResponse& response) override;
  AuthorizedResponse take_result() { return std::move(result_); }

 private:
  LimitedBody body_;
  AuthorizedResponse result_;
  bool headers_only_ = false;
};

}  // namespace zib::kelmor::domain
