/*
 * Sends an ObjectCall and shapes the answer, either as an envelope or as bytes written to a file
 * or stream. Calls with a file body, and calls that must not be repeated after a server error, go
 * through a retry loop built here; the others are handed to the domain layer's execute functions.
 * Downloads differ in where the bytes go: collected under a size limit, written to a partial file
 * that is emptied for each attempt, or passed on chunk by chunk. In all three, the response must
 * pass the client's check before success is returned.
 */
#include "zib/src/handler/object/object_send.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <unistd.h>

#include "platform/http_retry/retry_timing.hpp"
#include "platform/text/ascii_case.hpp"
#include "infra/client_core/retry_policy.hpp"
#include "platform/http_retry/retry_loop.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/fs/fd_io.hpp"
#include "platform/http/http_request.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/object/download_result.hpp"
#include "zib/src/handler/local/local_files.hpp"

namespace zib::jovzib::object {
namespace {

using agent::CliError;
using platform::Unexpected;

// Builds the addressed request for either scope. The key takes part only for an object call; a
// bucket call ignores whatever its key holds.
Result<infra::OutgoingRequest> target_of(const infra::ZibClient& client, const ObjectCall& call,
                                         std::optional<std::string> body) {
  const platform::HttpHeaders& headers = call.headers.fields();
  if (call.scope == Scope::Bucket) {
    return domain::bucket_target(client, call.method, call.bucket, call.query, headers, body);
  }
  return domain::object_target(client, call.method, call.bucket, call.key, call.query, headers, body);
}

// A fresh stream over the whole file, with its length.
Result<platform::BodyStream> file_stream_body(const std::filesystem::path& path) {
  // Both closures below outlive this function, so they share ownership of the stream; the file
  // closes when the last copy of them is gone.
  auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
  if (!*in) return Unexpected(object_io_error("cannot open body file '" + path.string() + "'"));
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return Unexpected(object_io_error("cannot read body file '" + path.string() + "': " + ec.message()));
  platform::BodyStream stream;
  stream.size = size;
  stream.read = [in](char* buffer, std::size_t capacity) -> platform::Expected<std::size_t, std::string> {
    in->read(buffer, static_cast<std::streamsize>(capacity));
    // Reading at the end of the file sets failbit and leaves a count of 0, which is returned as an
    // ordinary result. Only badbit means that the read itself failed.
    if (in->bad()) return Unexpected(std::string("failed to read body file"));
    return static_cast<std::size_t>(in->gcount());
  };
  stream.rewind = [in]() -> platform::Expected<void, std::string> {
    // The state has to be cleared before seeking: a stream read to its end has failbit set, and
    // seekg() does nothing on a failed stream.
    in->clear();
    in->seekg(0);
    if (!*in) return Unexpected(std::string("cannot rewind body file"));
    return {};
  };
  return stream;
}

// The attempt loop of a call whose body is remade per attempt; `retry_status`
// decides which answers are sent again.
Result<agent::Envelope> send_with_attempts(const infra::ZibClient& client, const ObjectCall& call,
                                           const std::function<bool(int)>& retry_status) {
  const bool idempotent = platform::is_method_idempotent(call.method);
  const auto* file = std::get_if<FileBody>(&call.body);
  // The caller's call is const and the length header is added below, so a copy is changed. `file`
  // and `bytes` keep pointing into the original, which outlives the loop.
  ObjectCall sent = call;
  std::string payload_hash;
  if (file) {
    // Hash and length are fixed before the first attempt and reused by the later ones, so the file
    // has to stay unchanged until the last attempt ends.
    auto hash = file_sha256(file->path);
    if (!hash) return Unexpected(std::move(hash).error());
    payload_hash = std::move(*hash);
    sent.headers.set("content-length", std::to_string(file->length));
  }
  const auto* bytes = std::get_if<std::string>(&call.body);
  // A text body travels inside the target. For a file no body is passed here, because each attempt
  // attaches its own stream.
  auto target = target_of(client, sent, bytes ? std::optional<std::string>(*bytes) : std::nullopt);
  if (!target) return Unexpected(std::move(target).error());
  domain::cap_raw_body(*target);
  platform::RetryPlan<infra::ClientResult<infra::ZibResponse>> plan;
  plan.max_retries = client.max_retry_count();
  plan.pacing = client.retry_pacing();
  // The lambdas capture locals by reference, which holds because the loop runs to its end inside
  // this function.
  plan.attempt = [&](const platform::AttemptTurn&) -> infra::ClientResult<infra::ZibResponse> {
    if (!file) return client.send_signed_request(*target);
    // Sending uses a stream up, so a retry cannot go on with the previous one. A file that can no
    // longer be opened ends up as the attempt's error.
    auto stream = file_stream_body(file->path);
    if (!stream) return Unexpected(std::move(stream).error());
    infra::StreamingOutgoingRequest request;
    request.method = target->method;
    request.url = target->url;
    request.canonical_path = target->canonical_path;
    request.query = target->query;
    request.headers = target->headers;
    request.body = infra::StreamBody::once(std::move(*stream));
    request.payload_hash = payload_hash;
    // The streamed request is filled from the target field by field; the limit has to be copied
    // too, or the answer to a file upload would be read without the one set on the target.
    request.body_limit = target->body_limit;
    request.target = target->target;
    return client.send_signed_streaming_request(request);
  };
  // Returning nullopt means no further attempt. A failure without an answer is judged by its error
  // and the method's idempotence, an answer only by `retry_status`. Under the append rule a 429 is
  // sent again after a delay, while a 200 or a 503 ends the loop.
  plan.retry_delay = [&](const infra::ClientResult<infra::ZibResponse>& answer,
                         std::uint32_t attempt) -> std::optional<std::chrono::milliseconds> {
    if (!answer) {
      if (!infra::is_retryable_http_error(answer.error(), idempotent)) return std::nullopt;
      return platform::retry_backoff_delay(attempt);
    }
    if (!retry_status(answer->status)) return std::nullopt;
    // Unlike the plain backoff above, this delay also takes the answer's status, its headers and
    // the current time into account.
    return platform::answer_retry_delay(answer->status, answer->headers, attempt, std::chrono::system_clock::now());
  };
  auto answer = platform::run_retry_loop(plan);
  if (!answer) return Unexpected(std::move(answer).error());
  // The last answer is passed on without a look at its status here, so it may still be a 429 left
  // over when the retries ran out.
  return domain::read_raw_response(std::move(*answer), client, call.label, call.answer_keys);
}

}  // namespace

// Chooses the route. The resend flag is tested before the body's type, so an append from a file
// also follows the 429-only rule and not the general one for file bodies.
Result<agent::Envelope> send_object_call(const infra::ZibClient& client, const ObjectCall& call) {
  const bool idempotent = platform::is_method_idempotent(call.method);
  if (!call.resend_after_server_error) {
    return send_with_attempts(client, call, [](int status) { return status == 429; });
  }
  if (std::holds_alternative<FileBody>(call.body)) {
    return send_with_attempts(client, call,
                              [idempotent](int status) { return platform::is_retryable_status(status, idempotent); });
  }
  const platform::HttpHeaders& headers = call.headers.fields();
  domain::BufferedBody body;
  // A call without a body leaves `body` at its default, while a text body is assigned even when it
  // is empty.
  if (const auto* bytes = std::get_if<std::string>(&call.body)) body = *bytes;
  if (call.scope == Scope::Bucket) {
    return domain::execute_bucket_request(client, call.label, call.method, call.bucket, call.query, headers, body,
                                          call.answer_keys);
  }
  return domain::execute_object_request(client, call.label, call.method, call.bucket, call.key, call.query, headers,
                                        body, call.answer_keys);
}

namespace {

// Whether a body of this media type is printed as text.
bool is_textual_content_type(std::string_view content_type) {
  std::string lower = platform::ascii_lower(content_type);
  std::string_view type = lower;
  // Parameters are cut off before comparing: "Text/HTML; charset=utf-8" becomes "text/html".
  // Without a semicolon find() returns npos and substr() keeps the whole text.
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  if (type.empty()) return false;
  if (type.starts_with("text/")) return true;
  // These must match in full, so a type such as "application/problem+json" does not count as text
  // and its body is printed as base64.
  for (std::string_view textual : {"application/json", "application/xml", "application/yaml", "application/x-yaml",
                                   "application/javascript", "application/x-www-form-urlencoded", "application/x-sh",
                                   "application/sql"}) {
    if (type == textual) return true;
  }
  return false;
}

// Scope and body of the call are not carried over, so this fits only object calls that send no
// body.
domain::ReplayableObjectBytesRequest bytes_request(const ObjectCall& call) {
  return {call.method, call.bucket, call.key, call.query, call.headers.fields(), std::nullopt};
}

// What is kept of a response once it has been checked. When `omitted` is set, `bytes` is empty
// because the body was cut off, not because the object is empty.
struct InlineBody {
  std::string request_id;
  std::uint16_t status = 0;
  platform::HttpHeaders headers;
  std::string bytes;
  bool omitted = false;
};

}  // namespace

Result<agent::Envelope> download_inline(const infra::ZibClient& client, const ObjectCall& call) {
  // Read as the raw answers are: at most the inline limit, and a larger
  // body is cut off and reported as omitted instead of held in memory.
  auto target = target_of(client, call, std::nullopt);
  if (!target) return Unexpected(std::move(target).error());
  domain::cap_raw_body(*target);
  const std::function<infra::ClientResult<InlineBody>(infra::ZibResponse)> finish =
      [&](infra::ZibResponse response) -> infra::ClientResult<InlineBody> {
    InlineBody body;
    // Id, status and headers are taken out first, because the response is moved into
    // check_response() below.
    body.request_id = domain::extract_request_id(response.headers);
    body.status = static_cast<std::uint16_t>(response.status);
    body.headers = domain::extract_headers(response.headers);
    auto checked = client.check_response(std::move(response));
    if (!checked) return Unexpected(std::move(checked).error());
    // Any cut discards the bytes that did arrive, so a partial body is never printed as if it were
    // the whole object.
    body.omitted = checked->body_cut != infra::BodyCut::None;
    if (!body.omitted) body.bytes = std::move(checked->body);
    return body;
  };
  auto read = domain::send_request_with_finish<InlineBody>(client, *target, finish);
  if (!read) return Unexpected(std::move(read).error());
  domain::RawResponseData data;
  data.status_code = read->status;
  data.headers = read->headers;
  const std::string content_type = read->headers.get("content-type").value_or("");
  if (read->omitted) {
    data.body_format = "body_omitted";
    data.body = nlohmann::json{{"reason", std::string(domain::kBodyOmittedReason)},
                               {"limit_bytes", static_cast<std::uint64_t>(domain::kRawInlineLimit)}};
  } else if (is_textual_content_type(content_type) && platform::is_valid_utf8(read->bytes)) {
    // The declared type alone is not enough: nlohmann::json throws when it dumps a string that is
    // not valid UTF-8. A "text/plain" body in Latin-1 with accented letters therefore takes the
    // base64 branch.
    data.body_format = "text";
    data.body = nlohmann::json{{"raw", read->bytes}};
  } else {
    data.body_format = "base64";
    data.body = nlohmann::json{{"base64", platform::base64_encode(read->bytes)}};
  }
  return agent::Envelope::success(call.label, domain::serialize_raw_response_data(data))
      .with_request_id(read->request_id);
}

Result<agent::Envelope> download_to_file(const infra::ZibClient& client, const ObjectCall& call,
                                         const std::string& output) {
  // Created before anything is sent, so a destination that cannot be
  // written fails as an I/O error without a request. The partial file goes
  // on every failure and is moved over the destination on success.
  auto partial = handler_common::DownloadTempFile::create(output, handler::kPartialNaming);
  if (!partial) return Unexpected(std::move(partial).error());
  // Both variables are shared by the sink, which sets them, and the steps after it, which read
  // them, so they live outside the lambdas.
  std::uint64_t count = 0;
  std::optional<CliError> write_failure;
  struct Written {
    std::string request_id;
    platform::HttpHeaders headers;
  };
  domain::ResponseConsumer<Written> consumer;
  consumer.sink_for_attempt = [&](std::uint32_t) -> infra::ResponseSink {
    // Every new sink starts from nothing. If one attempt breaks off after 300 bytes and the next
    // brings 1000, the file and the count both hold 1000, not 1300.
    count = 0;
    write_failure.reset();
    // No error can be returned from here, so a failed restart is stored and makes the sink refuse
    // the first chunk.
    if (auto emptied = partial->restart(); !emptied) write_failure = std::move(emptied).error();
    return [&](std::string_view chunk) -> platform::Expected<void, std::string> {
      if (!write_failure) {
        auto written = platform::write_all(partial->fd(), chunk, partial->path().string());
        if (!written) write_failure = CliError::io(std::move(written).error());
      }
      // The sink can hand back only a text, so the full error stays in `write_failure` for
      // consume() to return. Once it is set, later chunks are refused without another write.
      if (write_failure) return Unexpected("cannot write " + partial->path().string());
      count += chunk.size();
      return {};
    };
  };
  consumer.consume = [&](infra::ZibResponse response) -> infra::ClientResult<Written> {
    Written written{domain::extract_request_id(response.headers), domain::extract_headers(response.headers)};
    auto checked = client.check_response(std::move(response));
    if (!checked) return Unexpected(std::move(checked).error());
    // This comes after the response check, so a service error takes precedence over a local one.
    // It also catches a failed restart when the body is empty and the sink never received a chunk.
    if (write_failure) return Unexpected(*write_failure);
    return written;
  };
  auto done = domain::send_object_request_with_consumer<Written>(client, bytes_request(call), consumer);
  if (!done) return Unexpected(std::move(done).error());
  if (auto moved = partial->commit(); !moved) return Unexpected(std::move(moved).error());
  const domain::DownloadResult result{call.bucket, call.key, output, count, done->headers};
  return agent::Envelope::success(call.label, domain::to_json(result)).with_request_id(done->request_id);
}

// Gives back no envelope, so that `out` receives the object's bytes and nothing else from here.
// Bytes already written cannot be taken back when a later step fails.
Result<void> download_to_stream(const infra::ZibClient& client, const ObjectCall& call, std::ostream& out) {
  const infra::ResponseSink sink = [&out](std::string_view chunk) -> platform::Expected<void, std::string> {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!out) return Unexpected(std::string("failed to write standard output"));
    return {};
  };
  auto response = domain::send_object_request(client, call.method, call.bucket, call.key, call.query,
                                              call.headers.fields(), std::nullopt, &sink);
  if (!response) return Unexpected(std::move(response).error());
  auto checked = client.check_response(std::move(*response));
  if (!checked) return Unexpected(std::move(checked).error());
  // The stream may still hold bytes in its buffer, and a full disk can show only when they are
  // flushed. The state is therefore tested once more before success is returned.
  out.flush();
  if (!out) return Unexpected(object_io_error("failed to write standard output"));
  return {};
}

}  // namespace zib::jovzib::object
