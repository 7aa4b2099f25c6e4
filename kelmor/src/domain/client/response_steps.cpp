/*
 * Collects answer bodies under a size limit and turns them into the results of the steps for calls
 * without a body and for raw calls. The retry loop drives a step through on_head, on_body for each
 * chunk, and finish; LimitedBody follows the same order with start, append and take. An error
 * returned from on_head or on_body stops the transfer, and finish then decides which failure the
 * caller sees.
 */
#include "kelmor/src/domain/client/response_steps.hpp"

namespace zib::kelmor::domain {

platform::Expected<void, std::string> LimitedBody::start(std::uint16_t status, const platform::HttpHeaders& headers) {
  if (platform::has_error_body(status)) {
    error_body_.emplace();
    error_body_->start(headers);
    return {};
  }
  // A length equal to the limit still passes. The text returned here only stops the transfer;
  // take() words the failure from `too_large_`.
  if (auto length = announced_length(headers); length && *length > kBodyLimitBytes) {
    too_large_ = *length;
    return platform::Unexpected(std::string("response body too large"));
  }
  return {};
}

platform::Expected<void, std::string> LimitedBody::append(std::string_view chunk) {
  if (error_body_) return error_body_->append(chunk);
  // Checked before appending, so `bytes_` never grows past the limit. Were the limit 100, a chunk
  // of 20 after 90 bytes would record 110 and leave the 90 as they are.
  if (bytes_.size() + chunk.size() > kBodyLimitBytes) {
    too_large_ = bytes_.size() + chunk.size();
    return platform::Unexpected(std::string("response body too large"));
  }
  bytes_.append(chunk);
  return {};
}

platform::Expected<std::string, KelmorClientError> LimitedBody::take(const AuthorizedResponse& response) {
  // The collector stopped a huge error body itself: what it kept stands.
  if (error_body_ && error_body_->stopped()) return error_body_->take();
  // Comes before body_error, because a transfer stopped for its size may carry one as well, and
  // the size explains more.
  if (too_large_) {
    return platform::Unexpected(
        KelmorClientError::invalid_response(platform::body_too_large_message(*too_large_)));
  }
  if (response.body_error) return platform::Unexpected(KelmorClientError::http(*response.body_error));
  if (error_body_) return error_body_->take();
  // Moves the bytes out, so an answer can be taken once.
  return std::move(bytes_);
}

platform::Expected<void, std::string> EmptyResponseStep::on_head(std::uint16_t status,
                                                                 const platform::HttpHeaders& headers) {
  // A fresh object also clears the recorded size and the error collector of an earlier attempt.
  body_ = LimitedBody();
  // The same bound as in parse_fep_error_response. A success skips start(), so a large announced
  // length does not fail it.
  refused_ = status >= 300;
  return refused_ ? body_.start(status, headers) : platform::Expected<void, std::string>{};
}

platform::Expected<void, std::string> EmptyResponseStep::on_body(std::string_view chunk) {
  if (!refused_) return {};  // a success body is not kept
  return body_.append(chunk);
}

platform::Expected<void, KelmorClientError> EmptyResponseStep::finish(const KelmorClient& client,
                                                                      AuthorizedResponse& response) {
  if (!refused_) {
    result_ = read_response_information(response.status, response.headers);
    return {};
  }
  auto bytes = body_.take(response);
  if (!bytes) return platform::Unexpected(bytes.error());
  if (auto refused = parse_fep_error_response(client, response.status, response.headers, *bytes,
                                              response.sensitive_values)) {
    return platform::Unexpected(std::move(*refused));
  }
  result_ = read_response_information(response.status, response.headers);
  return {};
}

platform::Expected<void, std::string> RawResponseStep::on_head(std::uint16_t status,
                                                              const platform::HttpHeaders& headers) {
  body_ = LimitedBody();
  // Without start() an error status gets no error collector either, and with no chunks take()
  // yields an empty body.
  if (headers_only_) return {};
  return body_.start(status, headers);
}

platform::Expected<void, std::string> RawResponseStep::on_body(std::string_view chunk) { return body_.append(chunk); }

platform::Expected<void, KelmorClientError> RawResponseStep::finish(const KelmorClient&,
                                                                    AuthorizedResponse& response) {
  // Taken before `response` is moved away, since take() reads its body_error. The status is not
  // looked at: a fully read 500 ends here as a result, not as a failure.
  auto bytes = body_.take(response);
  if (!bytes) return platform::Unexpected(bytes.error());
  result_ = std::move(response);
  result_.body = std::move(*bytes);
  return {};
}

}  // namespace zib::kelmor::domain
