// Request execution against the loopback fake object service, which checks
// every signature: retries by outcome and method, raw answers, streamed and
// replayable bodies, the unread answer and decoded requests.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/crypto/sha256.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::domain {
namespace {

using std::chrono::milliseconds;
using testing::FakeServiceClient;
using testkit::ObjectFault;
using testkit::ObjectReply;
using testkit::ObjectRequest;

// Builds a rewindable body over a string. Both callbacks outlive this function, so text and read
// position live in shared pointers that the lambdas hold. Copies of the stream therefore share one
// position.
platform::BodyStream string_stream(std::string data) {
  auto shared = std::make_shared<std::string>(std::move(data));
  auto offset = std::make_shared<std::size_t>(0);
  platform::BodyStream stream;
  stream.size = shared->size();
  stream.read = [shared, offset](char* buffer, std::size_t capacity) -> platform::Expected<std::size_t, std::string> {
    // Once the offset reaches the size, n is 0, which tells the reader that the body has ended.
    // With 9 bytes and a capacity of 4 the reads return 4, 4, 1 and then 0.
    const std::size_t n = std::min(capacity, shared->size() - *offset);
    std::copy_n(shared->data() + *offset, n, buffer);
    *offset += n;
    return n;
  };
  // Resets the same offset that read advances, so the next read starts again at the first byte.
  stream.rewind = [offset]() -> platform::Expected<void, std::string> {
    *offset = 0;
    return {};
  };
  return stream;
}

// Dereferences without a check, so call it only on an envelope known to carry data, after the
// ASSERT on the result. The envelope must outlive the returned reference.
const nlohmann::json& data_of(const agent::Envelope& envelope) { return *envelope.data(); }

// Three retries allow four sends. The queued 500s use up the first three, and the fourth reaches
// the stored object, which is why the request id is fake-4. The waits double from 200 ms to 400
// and 800.
TEST(RequestExecution, StatusRetriesWaitAndEndWithTheRawAnswer) {
  FakeServiceClient h(3);
  h.fake.put_object("photos", "a.json", R"({"Size":18446744073709551615,"Name":"x"})");
  h.fake.inject_faults({ObjectFault::status(500), ObjectFault::status(500), ObjectFault::status(500)});
  auto envelope = execute_object_request(*h.client, "jov-zib object get", "GET", "photos", "a.json", {}, {}, {});
  ASSERT_TRUE(envelope) << agent::fmt_cli_error(envelope.error());
  EXPECT_EQ(h.fake.request_count(), 4u);
  EXPECT_EQ(h.recorded_waits(), (std::vector<milliseconds>{milliseconds(200), milliseconds(400), milliseconds(800)}));
  EXPECT_EQ(envelope->command(), "jov-zib object get");
  EXPECT_EQ(envelope->request_id(), "fake-4");
  const auto& data = data_of(*envelope);
  EXPECT_EQ(data["status_code"], 200);
  EXPECT_EQ(data["body_format"], "json");
  // The largest 64-bit value must survive parsing, key rewriting and the envelope; a detour
  // through double would round it.
  EXPECT_EQ(data["body"]["size"].get<std::uint64_t>(), 18446744073709551615ULL);
  EXPECT_EQ(data["headers"]["x-zib-request-id"], "fake-4");
}

// The 7 seconds named by the answer replace the 200 ms that the first wait would otherwise take.
TEST(RequestExecution, RetryAfterIsHonoured) {
  FakeServiceClient h(3);
  h.fake.put_object("photos", "a", "x");
  h.fake.inject_faults({ObjectFault::status(429, "7")});
  ASSERT_TRUE(execute_object_request(*h.client, "l", "GET", "photos", "a", {}, {}, {}));
  EXPECT_EQ(h.recorded_waits(), std::vector<milliseconds>{milliseconds(7000)});
}

// With a retry budget of 0 even a retryable 503 ends the call at once, and no wait is recorded
// before the failure.
TEST(RequestExecution, NoRetriesMeansOneSend) {
  FakeServiceClient h(0);
  h.fake.inject_faults({ObjectFault::status(503)});
  auto envelope = execute_object_request(*h.client, "l", "GET", "photos", "a", {}, {}, {});
  ASSERT_FALSE(envelope);
  EXPECT_EQ(envelope.error().variant(), agent::CliErrorVariant::TransferFailed);
  EXPECT_EQ(h.fake.request_count(), 1u);
  EXPECT_TRUE(h.recorded_waits().empty());
}

// A POST is sent again after 503 but not after 408 or a dropped connection, where the server may
// already have acted on it. GET is repeated after both 408 and a drop, and PUT after a drop, since
// repeating them has the same effect as sending them once.
TEST(RequestExecution, RetriesFollowTheMethod) {
  const struct {
    const char* method;
    ObjectFault fault;
    std::size_t sends;
  } cases[] = {
      {"POST", ObjectFault::status(408), 1},  {"GET", ObjectFault::status(408), 2},
      {"POST", ObjectFault::status(503), 2},  {"GET", ObjectFault::drop(), 2},
      {"POST", ObjectFault::drop(), 1},       {"PUT", ObjectFault::drop(), 2},
  };
  for (const auto& c : cases) {
    FakeServiceClient h(3);
    h.fake.put_object("photos", "a", "x");
    // Gives the POST path a plain success, so that a retried POST has something to succeed on.
    h.fake.on("POST", "/photos/a", [](const ObjectRequest&) { return ObjectReply{}; });
    h.fake.inject_faults({c.fault});
    const BufferedBody body = std::string_view(c.method) == "GET" ? BufferedBody() : BufferedBody("x");
    auto envelope = execute_object_request(*h.client, "l", c.method, "photos", "a", {}, {}, body);
    EXPECT_EQ(h.fake.request_count(), c.sends) << c.method;
    // Just one fault is queued per case, so a second send succeeds and a call that stops after one
    // send must fail. Success and two sends therefore go together.
    EXPECT_EQ(static_cast<bool>(envelope), c.sends == 2)
        << c.method << (envelope ? "" : agent::fmt_cli_error(envelope.error()));
  }
}

// The order matters: the DELETE removes the object that the following GET then fails to find.
// These two calls make up the count of 2 checked at the end.
TEST(RequestExecution, EmptyAnswersAndRefusedNames) {
  FakeServiceClient h(0);
  h.fake.put_object("photos", "a", "hello");
  auto deleted = execute_object_request(*h.client, "l", "DELETE", "photos", "a", {}, {}, {});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(data_of(*deleted)["status_code"], 204);
  EXPECT_FALSE(data_of(*deleted).contains("body"));
  EXPECT_FALSE(data_of(*deleted).contains("body_format"));

  auto missing = execute_object_request(*h.client, "l", "GET", "photos", "a", {}, {}, {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::NotFound);

  // An invalid bucket name is refused locally with a validation error, before a request is made.
  auto bad = execute_bucket_request(*h.client, "l", "GET", "Bad_Bucket", {}, {}, {});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_EQ(h.fake.request_count(), 2u);  // nothing sent for the bad name
}

TEST(RequestExecution, InlineLimitOmitsLargerBodies) {
  FakeServiceClient h(0);
  // The two quotes take up 2 bytes, so the JSON string is exactly kRawInlineLimit bytes long, the
  // largest body still returned inline.
  const std::string at_limit = "\"" + std::string(kRawInlineLimit - 2, 'a') + "\"";
  h.fake.put_object("photos", "limit", at_limit);
  auto exact = execute_object_request(*h.client, "l", "GET", "photos", "limit", {}, {}, {});
  ASSERT_TRUE(exact);
  EXPECT_EQ(data_of(*exact)["body_format"], "json");

  // A trailing space keeps the document valid JSON, so the size alone, one byte over the limit,
  // decides that the body is omitted. The declared length already shows this, so nothing is read
  // and bytes_read is absent.
  h.fake.put_object("photos", "over", at_limit + " ");
  auto declared = execute_object_request(*h.client, "l", "GET", "photos", "over", {}, {}, {});
  ASSERT_TRUE(declared) << agent::fmt_cli_error(declared.error());
  EXPECT_EQ(data_of(*declared)["body_format"], "body_omitted");
  EXPECT_EQ(data_of(*declared)["body"]["limit_bytes"], kRawInlineLimit);
  EXPECT_FALSE(data_of(*declared)["body"].contains("bytes_read"));

  // A chunked answer declares no length, so the limit is noticed only while reading. That is why
  // this case reports bytes_read and the previous one does not.
  h.fake.on("GET", "/photos/chunked", [&](const ObjectRequest&) {
    ObjectReply reply;
    reply.body = at_limit + " ";
    reply.chunked = true;
    return reply;
  });
  auto streamed = execute_object_request(*h.client, "l", "GET", "photos", "chunked", {}, {}, {});
  ASSERT_TRUE(streamed) << agent::fmt_cli_error(streamed.error());
  const auto& body = data_of(*streamed)["body"];
  EXPECT_EQ(data_of(*streamed)["body_format"], "body_omitted");
  EXPECT_EQ(body["reason"], std::string(kBodyOmittedReason));
  ASSERT_TRUE(body.contains("bytes_read"));
  EXPECT_LE(body["bytes_read"].get<std::uint64_t>(), kRawInlineLimit);
  EXPECT_EQ(body["bytes_read"].get<std::uint64_t>() % (64 * 1024), 0u);  // whole chunks before the cut
}

// A stream that was partly sent cannot simply be sent again, so the factory is called once per
// attempt. One 500 followed by a success gives two openings.
TEST(RequestExecution, ReplayableStreamingReopensTheSourceEachAttempt) {
  FakeServiceClient h(3);
  h.fake.create_bucket("photos");
  int opened = 0;
  const infra::BodyFactory factory = [&]() -> infra::ClientResult<platform::BodyStream> {
    ++opened;
    return string_stream("file-data");
  };
  // The hash is computed once and used for every attempt, so each stream the factory opens must
  // yield these same 9 bytes; content-length has to agree with them too.
  const ReplayableObjectRequest request{"jov-zib object upload", "PUT", "photos", "up", {}, {{"content-length", "9"}},
                                        platform::sha256_hex("file-data")};
  h.fake.inject_faults({ObjectFault::status(500)});
  auto envelope = execute_object_replayable_streaming_request(*h.client, request, factory);
  ASSERT_TRUE(envelope) << agent::fmt_cli_error(envelope.error());
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(h.fake.object("photos", "up"), "file-data");
  EXPECT_TRUE(h.fake.requests().back().signature);

  // The source vanishes before the second attempt: its error ends the call.
  h.fake.clear_log();
  int calls = 0;
  // The first call works and its send gets a 500. The second call fails before anything is sent,
  // so the log holds one request and the second queued fault stays unused. The remaining retries
  // are not spent on a source error.
  const infra::BodyFactory vanishing = [&]() -> infra::ClientResult<platform::BodyStream> {
    if (++calls == 2) return platform::Unexpected(agent::CliError::validation("source file vanished"));
    return string_stream("file-data");
  };
  h.fake.inject_faults({ObjectFault::status(500), ObjectFault::status(500)});
  auto failed = execute_object_replayable_streaming_request(*h.client, request, vanishing);
  ASSERT_FALSE(failed);
  EXPECT_EQ(*failed.error().text(), "source file vanished");
  EXPECT_EQ(h.fake.request_count(), 1u);
}

// A 404 is a successful result at this level, and turning the status into an error is left to
// check_response. That call takes the response by move, so the status is read first.
TEST(RequestExecution, UnreadAnswerIsHandedBackWhateverItsStatus) {
  FakeServiceClient h(3);
  auto response = send_object_request(*h.client, "GET", "photos", "missing", {}, {}, {});
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 404);
  EXPECT_EQ(h.client->check_response(std::move(*response)).error().variant(), agent::CliErrorVariant::NotFound);
}

TEST(RequestExecution, ConsumerRunsAgainForARetriedDownload) {
  FakeServiceClient h(3);
  h.fake.put_object("photos", "big", std::string(200000, 'z'));
  h.fake.inject_faults({ObjectFault::drop()});
  std::string written;
  ResponseConsumer<std::size_t> consumer;
  // Runs at the start of each attempt. Clearing here keeps bytes from a broken attempt out of the
  // next one; otherwise the final size could exceed 200000.
  consumer.sink_for_attempt = [&](std::uint32_t) {
    written.clear();
    return infra::ResponseSink([&](std::string_view chunk) -> platform::Expected<void, std::string> {
      written.append(chunk);
      return {};
    });
  };
  // Checks the status before reporting the size, so the length of an error body is not returned as
  // a download size. The body itself has gone to the sink, hence the count comes from written.
  consumer.consume = [&](ZibResponse response) -> ClientResult<std::size_t> {
    auto checked = h.client->check_response(std::move(response));
    if (!checked) return platform::Unexpected(std::move(checked).error());
    return written.size();
  };
  auto size = send_object_request_with_consumer<std::size_t>(
      *h.client, ReplayableObjectBytesRequest{"GET", "photos", "big", {}, {}, std::nullopt}, consumer);
  ASSERT_TRUE(size) << agent::fmt_cli_error(size.error());
  EXPECT_EQ(*size, 200000u);
  EXPECT_EQ(h.fake.request_count(), 2u);
}

// A decoder failure counts as a failed attempt. For GET it is retried with the usual waits, so two
// retries give three decoder calls, and the error of the last call is the one returned. A POST is
// not repeated for it.
TEST(DecodedRequests, CallerSeesItsDecoderErrorNeverTheMarker) {
  FakeServiceClient h(2);
  h.fake.put_object("photos", "doc", "body");
  int calls = 0;
  const Decoder<int> failing = [&](std::string_view) -> ClientResult<int> {
    return platform::Unexpected(agent::CliError::unknown("undecodable " + std::to_string(++calls)));
  };
  auto get = execute_object_decoded_request<int>(*h.client, "GET", "photos", "doc", {}, {}, {}, failing);
  ASSERT_FALSE(get);
  EXPECT_EQ(*get.error().text(), "undecodable 3");
  EXPECT_EQ(h.fake.request_count(), 3u);
  EXPECT_EQ(h.recorded_waits(), (std::vector<milliseconds>{milliseconds(200), milliseconds(400)}));

  // Resets the request log but not the calls counter, so the single POST attempt reports number 4
  // while the request count starts again at zero.
  h.fake.clear_log();
  h.fake.on("POST", "/photos/doc", [](const ObjectRequest&) { return ObjectReply{}; });
  auto post = execute_object_decoded_request<int>(*h.client, "POST", "photos", "doc", {}, {}, {}, failing);
  ASSERT_FALSE(post);
  EXPECT_EQ(*post.error().text(), "undecodable 4");
  EXPECT_EQ(h.fake.request_count(), 1u);
}

// The first send is dropped, so the request id and headers must come from the second answer, the
// one whose body was decoded.
TEST(DecodedRequests, DecodedValueCarriesRequestIdAndHeaders) {
  FakeServiceClient h(2);
  h.fake.put_object("photos", "doc", "caf\xC3");
  h.fake.inject_faults({ObjectFault::drop()});
  // Copies its input unchanged, which shows that the replacement of the lone 0xC3 took place
  // before the decoder ran.
  const Decoder<std::string> text = [](std::string_view body) -> ClientResult<std::string> {
    return std::string(body);
  };
  auto decoded = execute_object_decoded_request<std::string>(*h.client, "GET", "photos", "doc", {}, {}, {}, text);
  ASSERT_TRUE(decoded) << agent::fmt_cli_error(decoded.error());
  EXPECT_EQ(decoded->value, "caf\xEF\xBF\xBD");  // ill-formed UTF-8 replaced
  EXPECT_EQ(decoded->request_id, "fake-2");
  EXPECT_EQ(decoded->headers.get("x-zib-request-id"), "fake-2");
}

}  // namespace
}  // namespace zib::jovzib::domain
