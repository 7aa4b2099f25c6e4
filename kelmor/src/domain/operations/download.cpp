/*
 * Downloads one file with a GET whose answer is handled piece by piece by a response step. The
 * head of an answer picks its path: a refusal is collected as an error body, while an accepted
 * answer is checked against the asked range, read into metadata and given a new consumer. Body
 * chunks then pass through the running checksum to that consumer, and the finish step turns
 * whatever went wrong into one typed error. The step must see head, body and finish in that order,
 * and each head drops the consumer and failure of the attempt before it.
 */
#include "kelmor/src/domain/operations/download.hpp"

#include <algorithm>

#include "content_range/content_range.hpp"
#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/operations/resource_paths.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/http/error_body.hpp"
#include "platform/io/io_error.hpp"

namespace zib::kelmor::domain {

namespace {

// The builder and the recogniser below share this prefix, so a changed wording keeps them in
// agreement.
constexpr std::string_view kCrc64MismatchText = "CRC64 checksum mismatch: ";

}  // namespace

// Both sums are printed in decimal: expected 5 and got 7 end the message with "expected 5, got 7".
platform::IoError crc64_mismatch(std::uint64_t expected, std::uint64_t got) {
  return platform::IoError{platform::IoErrorKind::InvalidData, std::string(kCrc64MismatchText) + "expected " +
                                                                   std::to_string(expected) + ", got " +
                                                                   std::to_string(got)};
}

bool is_crc64_mismatch(const platform::IoError& error) {
  // The kind alone is not enough, because an answer carrying the wrong bytes is also reported as
  // InvalidData; the prefix tells the two apart.
  return error.kind == platform::IoErrorKind::InvalidData && error.message.starts_with(kCrc64MismatchText);
}

namespace {

// Gives a transport failure in mid-body an I/O kind. Kinds other than Timeout and Connect fall to
// the default and read as a body that ended early, and so would a newly added kind.
platform::IoErrorKind io_kind_of(const platform::HttpError& error) {
  switch (error.kind) {
    case platform::HttpErrorKind::Timeout: return platform::IoErrorKind::TimedOut;
    case platform::HttpErrorKind::Connect: return platform::IoErrorKind::ConnectionReset;
    default: return platform::IoErrorKind::UnexpectedEof;
  }
}

// Why an accepted answer does not carry the bytes `asked` (the request's
// Range, absent for the whole file) names, or nothing.
std::optional<std::string> unasked_bytes(const std::optional<std::string>& asked, std::uint16_t status,
                                         const platform::HttpHeaders& headers) {
  return handler_common::get_answer_mismatch(
      asked, handler_common::get_answer_head(status, headers.get("content-range"), headers.get("content-length")));
}

// Hands each accepted answer's body to a new consumer, folding it into a
// running CRC-64 for whole-file answers that announce one. An answer that
// does not carry the asked bytes is a broken transfer, sent again.
class StreamingStep final : public ResponseStep {
 public:
  StreamingStep(const DownloadConsumerFactory& consumers, std::optional<std::string> asked_range, std::string target)
      : consumers_(consumers), asked_range_(std::move(asked_range)), target_(std::move(target)) {}

  platform::Expected<void, std::string> on_head(std::uint16_t status, const platform::HttpHeaders& headers) override {
    // The old consumer is destroyed before the factory makes the next one, so a consumer may end
    // without its finish having been called.
    consumer_.reset();
    failure_.reset();
    // Redirects count as refusals too: 299 is accepted, 300 is not.
    refused_ = status >= 300;
    // A refused download's body is the service's explanation, read as an
    // error body (its start only), never handed to a consumer.
    if (refused_) {
      // Replaces the collector of an earlier refused attempt, so two error bodies never run
      // together.
      error_body_.emplace();
      error_body_->start(headers);
      return {};
    }
    // Checked before the factory is called, so that bytes of the wrong range reach no consumer.
    if (auto wrong = unasked_bytes(asked_range_, status, headers)) {
      return stop(KelmorClientError::body_io(platform::IoError{platform::IoErrorKind::InvalidData, std::move(*wrong)}));
    }
    if (auto size = check_file_size_header(headers); !size) return stop(size.error());
    meta_ = file_meta_from_headers(headers);
    meta_.response = read_response_information(status, headers);
    // A hash of 0 means that no checksum was announced. A partial answer is left out because the
    // sum of its bytes cannot be held against the sum of the whole file.
    checking_ = meta_.hash_crc64_ecma != 0 && !meta_.content_range;
    crc_ = 0;
    // The factory sees the metadata before the first byte; if it fails, the attempt stops here
    // without a consumer.
    auto consumer = consumers_(meta_);
    if (!consumer) return stop(consumer.error());
    consumer_ = std::move(*consumer);
    return {};
  }

  platform::Expected<void, std::string> on_body(std::string_view chunk) override {
    if (refused_) return error_body_->append(chunk);
    // Without a consumer the chunk is dropped silently; finish then reports the stored failure or
    // the missing consumer.
    if (!consumer_) return {};
    // Each result seeds the next call, so the sum does not depend on how the body was cut into
    // chunks.
    if (checking_) crc_ = platform::crc64(chunk, crc_);
    if (auto written = consumer_->write(chunk); !written) return stop(written.error());
    return {};
  }

  // The order of the checks decides which error the caller sees. A stored failure comes before a
  // body error, since it holds the typed cause of a stop made here. A body error comes before the
  // checksum, because a truncated body would also give a wrong sum. The consumer's own finish runs
  // last, so it can rely on all of these having passed.
  platform::Expected<void, KelmorClientError> finish(const KelmorClient& client,
                                                     AuthorizedResponse& response) override {
    if (refused_) {
      auto refused = parse_fep_error_response(client, response.status, response.headers, error_body_->take(),
                                              response.sensitive_values, target_);
      if (refused) return platform::Unexpected(std::move(*refused));
    }
    if (failure_) return platform::Unexpected(std::move(*failure_));
    if (response.body_error) {
      return platform::Unexpected(KelmorClientError::body_io(
          platform::IoError{io_kind_of(*response.body_error), response.body_error->message}));
    }
    if (checking_ && crc_ != meta_.hash_crc64_ecma) {
      return platform::Unexpected(KelmorClientError::body_io(crc64_mismatch(meta_.hash_crc64_ecma, crc_)));
    }
    if (!consumer_) return platform::Unexpected(KelmorClientError::invalid_response("download had no consumer"));
    return consumer_->finish();
  }

  // Moves the metadata out, so it is called once, after a successful send.
  FileMeta take_meta() { return std::move(meta_); }

 private:
  // The head and body callbacks can return only text, so the typed error is kept in failure_ for
  // finish to return. The text is taken first, because the error is moved from afterwards.
  platform::Unexpected<std::string> stop(KelmorClientError error) {
    std::string text = error.to_string();
    failure_ = std::move(error);
    return platform::Unexpected(std::move(text));
  }

  // Held by reference: the factory must outlive the step, as it does in get_file, where the step
  // is a local.
  const DownloadConsumerFactory& consumers_;
  std::optional<std::string> asked_range_;
  std::string target_;  // the file, named in a "not found"
  std::unique_ptr<DownloadConsumer> consumer_;
  std::optional<platform::ErrorBodyCollector> error_body_;  // of a refused answer
  std::optional<KelmorClientError> failure_;
  FileMeta meta_;
  bool refused_ = false;
  bool checking_ = false;
  std::uint64_t crc_ = 0;
};

}  // namespace

OperationResult<FileMeta> get_file(const KelmorClient& client, const GetFileInput& input,
                                   const DownloadConsumerFactory& consumers, RateLimiter* limiter) {
  KelmorRequest request;
  request.method = "GET";
  request.path = "/v1/instances/" + input.instance_id + "/spaces/" + input.space_id + "/files/" + input.file_path;
  request.bounded_total_time = false;
  request.bandwidth = limiter;
  // A range or If-Match value that cannot be made into a header fails here, before anything is
  // sent.
  auto headers = apply_range_and_if_match(input.range, input.if_match);
  if (!headers) return platform::Unexpected(headers.error());
  request.headers = std::move(*headers);
  // The range is read back from the finished headers, so answers are compared with what is really
  // sent.
  StreamingStep step(consumers, request.headers.get("range"),
                     file_uri_of(input.instance_id, input.space_id, input.file_path));
  if (auto sent = send_with_oauth_refresh(client, request, step, false); !sent) {
    return platform::Unexpected(sent.error());
  }
  return step.take_meta();
}

}  // namespace zib::kelmor::domain
