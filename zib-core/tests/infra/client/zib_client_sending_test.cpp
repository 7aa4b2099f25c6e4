// Signed sending, retries, request ids and the response check of ZibClient
// against the loopback fake object service, which verifies every signature.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "infra/client/client_debug.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/env/environment.hpp"
#include "platform/http/error_body.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::infra {
namespace {

using std::chrono::milliseconds;
using testkit::FakeObjectService;
using testkit::ObjectFault;
using testkit::ObjectReply;
using testkit::ObjectRequest;
using testkit::SignatureKind;

// The fake service and the client's signer are both given this pair, so a signature verifies only
// while the two agree.
constexpr const char* kAccessKey = "AKTEST";
constexpr const char* kSecret = "secret-test";

// A fake service, a request tracker and client settings that point at them. The sleep callback
// captures `this`, so the harness has to stay in place while a client made from it is in use.
// Tests change `settings` or queue faults first and then call client() or request().
struct Harness {
  explicit Harness(std::uint32_t retries = 3, SigningScheme scheme = SigningScheme::V4,
                   std::optional<std::string> token = std::nullopt) {
    fake.add_access_key(kAccessKey, kSecret, token);
    fake.create_bucket("photos");
    settings.auth = RequestSigner{scheme, kAccessKey, kSecret, fake.region(), "zib", token};
    settings.endpoints.endpoint = fake.endpoint();
    // V1 signing goes with compat mode, so the scheme argument also selects the path and query
    // rules that belong to it.
    settings.endpoints.compat_mode = scheme == SigningScheme::V1;
    settings.region = fake.region();
    settings.max_retry_count = retries;
    settings.http.connect_timeout = std::chrono::seconds(5);
    settings.http.read_timeout = std::chrono::seconds(30);
    settings.request_ids = tracker;
    // The wait is recorded and no time passes, so backoff is checked by its numbers. The returned
    // flag tells the retry loop whether the wait was interrupted; true makes it stop.
    settings.sleep = [this](milliseconds wait) {
      std::lock_guard lock(mutex);
      waits.push_back(wait);
      return interrupt_waits;
    };
  }

  // Takes the settings as they are at the moment of the call, so a test edits them first. A client
  // made earlier has to be replaced to pick up new keys.
  ZibClient client() const { return ZibClient(settings); }

  // The address and the canonical path both come from a client with the current settings, because
  // they have to describe the same object under the same scheme. Setting the endpoint after this
  // call would leave the request with the old address.
  OutgoingRequest request(std::string method, std::string key, std::optional<std::string> body = std::nullopt) const {
    const ZibClient c = client();
    OutgoingRequest out;
    out.method = std::move(method);
    out.url = *c.object_url("photos", key);
    out.canonical_path = *c.object_request_path("photos", key);
    out.body = std::move(body);
    return out;
  }

  // Returns a copy made under the lock, so a test can compare it while the harness lives on.
  std::vector<milliseconds> recorded_waits() {
    std::lock_guard lock(mutex);
    return waits;
  }

  FakeObjectService fake;
  std::shared_ptr<agent::RequestIdTracker> tracker = agent::new_request_tracker();
  ZibClientSettings settings;
  std::mutex mutex;
  std::vector<milliseconds> waits;
  // Read at each wait and not when the harness is built, so a test can set it afterwards.
  bool interrupt_waits = false;
};

// The name is matched without regard to case and the last match wins. An absent header and an
// empty one both give an empty string.
std::string header_value(const ObjectRequest& request, const std::string& name) {
  std::string found;
  for (const auto& [key, value] : request.received.headers) {
    if (platform::header_name_equals(key, name)) found = value;
  }
  return found;
}

TEST(ZibClientSending, V4RoundTripIsVerifiedByTheService) {
  Harness h;
  const ZibClient client = h.client();
  // The key holds a slash, a blank and a plus: the slash stays a separator, while the others have
  // to arrive as %20 and %2B, each encoded exactly once.
  OutgoingRequest put = h.request("PUT", "dir/a b+c.txt", "hello");
  put.headers = {{"x-zib-meta-note", "kept"}};
  auto stored = client.check_response(*client.send_signed_request(put));
  ASSERT_TRUE(stored) << fmt_cli_error(stored.error());
  EXPECT_EQ(h.fake.object("photos", "dir/a b+c.txt"), "hello");

  const ObjectRequest seen = h.fake.requests().back();
  ASSERT_TRUE(seen.signature) << seen.signature_error;
  EXPECT_EQ(seen.signature->kind, SignatureKind::V4Header);
  EXPECT_EQ(seen.received.raw_path, "/photos/dir/a%20b%2Bc.txt");
  EXPECT_EQ(seen.received.raw_query, "");
  EXPECT_EQ(header_value(seen, "host"), "127.0.0.1:" + std::to_string(h.fake.port()));
  EXPECT_TRUE(header_value(seen, "authorization").starts_with("ZIB4-HMAC-SHA256 Credential=AKTEST/"));
  EXPECT_EQ(header_value(seen, "x-zib-meta-note"), "kept");
  EXPECT_EQ(header_value(seen, "x-zib-content-sha256"), platform::sha256_hex("hello"));
  EXPECT_EQ(header_value(seen, "user-agent"), "");  // only a client built from a profile sets it

  OutgoingRequest get = h.request("GET", "dir/a b+c.txt");
  get.query = {{"versionId", ""}, {"response-content-type", "text/plain"}};
  auto fetched = client.check_response(*client.send_signed_request(get));
  ASSERT_TRUE(fetched) << fmt_cli_error(fetched.error());
  EXPECT_EQ(fetched->body, "hello");
  // The query arrives sorted by name, with the slash of the value encoded and the "=" kept after
  // the empty versionId.
  EXPECT_EQ(h.fake.requests().back().received.raw_query, "response-content-type=text%2Fplain&versionId=");
}

TEST(ZibClientSending, CallerHostAndAuthorizationAreNotSent) {
  Harness h;
  // The test looks at which headers arrive, so the service is told to accept the request whatever
  // its signature.
  h.fake.require_signatures(false);
  OutgoingRequest put = h.request("PUT", "k", "v");
  put.headers = {{"HOST", "evil.example"}, {"authorization", "caller"}, {"Host", "other.example"}};
  ASSERT_TRUE(h.client().send_signed_request(put));
  const ObjectRequest seen = h.fake.requests().back();
  EXPECT_EQ(header_value(seen, "host"), "127.0.0.1:" + std::to_string(h.fake.port()));
  EXPECT_TRUE(header_value(seen, "authorization").starts_with("ZIB4-HMAC-SHA256 "));
  // header_value reports only the last match, so the loop goes through all received headers to
  // show that no caller value slipped through beside the client's own.
  for (const auto& [name, value] : seen.received.headers) {
    EXPECT_NE(value, "evil.example");
    EXPECT_NE(value, "caller");
    EXPECT_NE(value, "other.example");
  }
}

TEST(ZibClientSending, EmptyBodyAndNoBodyAreSignedAlike) {
  Harness h;
  const ZibClient client = h.client();
  // A missing body and an empty one are the same on the wire, so both must be signed with the hash
  // of the empty payload.
  for (const std::optional<std::string>& body : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto response = client.send_signed_request(h.request("PUT", "empty", body));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(header_value(h.fake.requests().back(), "x-zib-content-sha256"), kEmptyPayloadHash);
  }
}

TEST(ZibClientSending, V1WithCopySourceAndToken) {
  Harness h(3, SigningScheme::V1, "tok");
  const ZibClient client = h.client();
  OutgoingRequest copy = h.request("PUT", "copy of a");
  // The test supplies only the copy source; the client itself adds the signature for it, which the
  // service confirms through copy_source_signed.
  copy.headers = {{"x-zib-copy-source", "/photos/a"}};
  EXPECT_EQ(copy.canonical_path, "/photos/copy%20of%20a");
  auto response = client.check_response(*client.send_signed_request(copy));
  ASSERT_TRUE(response) << fmt_cli_error(response.error());
  const ObjectRequest seen = h.fake.requests().back();
  ASSERT_TRUE(seen.signature) << seen.signature_error;
  EXPECT_EQ(seen.signature->kind, SignatureKind::V1Header);
  EXPECT_TRUE(seen.signature->copy_source_signed);
  EXPECT_EQ(header_value(seen, "x-zib-security-token"), "tok");

  // The internal variant keeps "/" in query values.
  OutgoingRequest listing;
  // The method is left at its default, and the path names the bucket alone.
  listing.url = *client.bucket_endpoint("photos");
  listing.canonical_path = *client.bucket_request_path("photos");
  listing.query = {{"prefix", "a/b"}};
  auto listed = client.check_response(*client.send_signed_request(listing));
  ASSERT_TRUE(listed) << fmt_cli_error(listed.error());
  EXPECT_EQ(h.fake.requests().back().received.raw_query, "prefix=a/b");
}

TEST(ZibClientSending, PresignedUrlsOfBothSchemesAreAccepted) {
  for (const SigningScheme scheme : {SigningScheme::V4, SigningScheme::V1}) {
    Harness h(0, scheme, "tok");
    h.fake.put_object("photos", "a b.txt", "data");
    const ZibClient client = h.client();
    const RequestSigner signer = *client.resolve_request_credentials();
    const std::string path = *client.object_request_path("photos", "a b.txt");
    // The host is signed without its port although the request goes to the fake's port, so the
    // service must compare host names only.
    const platform::HttpHeaders headers{{"host", "127.0.0.1"}};
    const QueryMap query = presign_query(signer, "GET", path, {}, headers, 600);
    // A plain HTTP client sends the URL with no headers of its own, so a 200 shows that the query
    // alone was enough.
    platform::HttpClient http;
    auto response = http.send(platform::HttpRequest{
        "GET", *client.object_url("photos", "a b.txt") + "?" + client.build_query_string(query), {}, {}, false});
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200) << response->body;
    EXPECT_EQ(response->body, "data");
  }
}

TEST(ZibClientSending, UnifiedKeysAreFetchedPerAttempt) {
  Harness h(2);
  h.fake.add_access_key("temp", "temp-secret", "session");
  std::atomic<int> lookups{0};
  // The lookup counts its calls, which shows whether keys are fetched once per client or anew for
  // each attempt.
  h.settings.auth = UnifiedAuth{SigningScheme::V4, h.fake.region(), "zib", UnifiedCredentialLookup([&] {
                                  ++lookups;
                                  return UnifiedLookupResult(UnifiedCredentials{"temp", "temp-secret", "session", "p"});
                                })};
  // One 503 and then normal service makes two attempts, so the expected count is 2. Temporary keys
  // may expire while a retry waits, and fetching them again keeps the signature current.
  h.fake.inject_faults({ObjectFault::status(503)});
  const ZibClient client = h.client();
  auto response = client.check_response(*client.client_retry_loop(h.request("PUT", "k", "v")));
  ASSERT_TRUE(response) << fmt_cli_error(response.error());
  EXPECT_EQ(lookups.load(), 2);
  EXPECT_EQ(header_value(h.fake.requests().back(), "x-zib-security-token"), "session");

  h.settings.auth = UnifiedAuth{SigningScheme::V4, h.fake.region(), "zib", UnifiedCredentialLookup([&]() -> UnifiedLookupResult {
                                  ++lookups;
                                  return platform::Unexpected(agent::CliError::auth_failed("chain failed"));
                                })};
  // Reset so that the count of 1 below belongs to the failing lookup alone: its error ends the
  // loop at once, with two retries still allowed and nothing sent.
  lookups = 0;
  const std::size_t before = h.fake.request_count();
  auto failed = h.client().client_retry_loop(h.request("GET", "k"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(*failed.error().text(), "chain failed");
  EXPECT_EQ(lookups.load(), 1);
  EXPECT_EQ(h.fake.request_count(), before);

  // A lookup that throws has to come back as an ordinary error with a login remedy; an exception
  // must not escape from the client.
  h.settings.auth = UnifiedAuth{SigningScheme::V4, h.fake.region(), "zib",
                                UnifiedCredentialLookup([]() -> UnifiedLookupResult { throw std::runtime_error("x"); })};
  auto crashed = h.client().send_signed_request(h.request("GET", "k"));
  ASSERT_FALSE(crashed);
  EXPECT_EQ(crashed.error().variant(), agent::CliErrorVariant::Unknown);
  EXPECT_EQ(*crashed.error().text(), "[UnifiedCredentialJoin] unified login credential task failed");
  EXPECT_EQ(crashed.error().remedy(), agent::Remedy::UnifiedLogin);
}

TEST(ZibClientRetry, ServiceUnavailableEveryTime) {
  Harness h(3);
  // Four faults cover the first attempt and the three retries, so the service does not recover
  // within the loop.
  h.fake.inject_faults({ObjectFault::status(503), ObjectFault::status(503), ObjectFault::status(503),
                        ObjectFault::status(503)});
  // Running out of retries still gives the last response, not an error. Only check_response turns
  // the 503 into a failure, so callers need both steps.
  auto response = h.client().client_retry_loop(h.request("GET", "k"));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 503);
  EXPECT_EQ(h.fake.request_count(), 4u);
  // The wait doubles from 200 ms, and there is none after the last attempt, since nothing would
  // follow it.
  EXPECT_EQ(h.recorded_waits(), (std::vector<milliseconds>{milliseconds(200), milliseconds(400), milliseconds(800)}));
  const auto error = h.client().check_response(*response);
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error().variant(), agent::CliErrorVariant::TransferFailed);
}

TEST(ZibClientRetry, ShutdownDuringAWaitEndsTheLoop) {
  Harness h(3);
  h.interrupt_waits = true;
  // Retry-After is in seconds, so "30" asks for a wait of 30000 ms. That wait is recorded and
  // reported as interrupted, the second fault is left unused, and the caller gets the 503 already
  // in hand.
  h.fake.inject_faults({ObjectFault::status(503, "30"), ObjectFault::status(503)});
  auto response = h.client().client_retry_loop(h.request("GET", "k"));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 503);
  EXPECT_EQ(h.fake.request_count(), 1u);
  EXPECT_EQ(h.recorded_waits(), std::vector<milliseconds>{milliseconds(30000)});
}

TEST(ZibClientRetry, DecisionsByStatusAndMethod) {
  // `sends` counts requests including the first, and `waits` the pauses between them. A 503 is
  // retried even for POST, while a 408 or a dropped connection is retried for GET only.
  // Retry-After counts for 429 and 503 but not for 408; it is capped at 600 seconds, so 700 gives
  // 600000 ms, and a value that does not parse falls back to 200 ms.
  struct Case {
    const char* name;
    std::string method;
    ObjectFault fault;
    std::uint32_t retries;
    std::size_t sends;
    std::vector<milliseconds> waits;
  } cases[] = {
      {"no retries", "GET", ObjectFault::status(503), 0, 1, {}},
      {"post 503", "POST", ObjectFault::status(503), 3, 2, {milliseconds(200)}},
      {"post 408", "POST", ObjectFault::status(408), 3, 1, {}},
      {"get 408 ignores Retry-After", "GET", ObjectFault::status(408, "5"), 3, 2, {milliseconds(200)}},
      {"429 Retry-After 2", "GET", ObjectFault::status(429, "2"), 3, 2, {milliseconds(2000)}},
      {"429 Retry-After +5", "PUT", ObjectFault::status(429, "+5"), 3, 2, {milliseconds(5000)}},
      {"503 Retry-After 700", "GET", ObjectFault::status(503, "700"), 3, 2, {milliseconds(600000)}},
      {"503 Retry-After abc", "GET", ObjectFault::status(503, "abc"), 3, 2, {milliseconds(200)}},
      {"404 is final", "GET", ObjectFault::status(404), 3, 1, {}},
      {"dropped GET", "GET", ObjectFault::drop(), 3, 2, {milliseconds(200)}},
      {"dropped POST", "POST", ObjectFault::drop(), 3, 1, {}},
  };
  for (auto& c : cases) {
    // Every case gets a new service, so counts and waits start from zero. One fault is queued, so
    // a second send meets normal service.
    Harness h(c.retries);
    h.fake.require_signatures(false);
    h.fake.inject_faults({c.fault});
    // A GET carries no body: the fake's HTTP layer leaves a GET body unread,
    // and its bytes would then garble the next request on the connection.
    std::optional<std::string> body;
    if (c.method != "GET") body = "v";
    auto outcome = h.client().client_retry_loop(h.request(c.method, "k", body));
    EXPECT_EQ(h.fake.request_count(), c.sends) << c.name;
    EXPECT_EQ(h.recorded_waits(), c.waits) << c.name;
    // Success here means that a response came back, whatever its status: the object "k" need not
    // exist for the GET cases.
    if (c.sends == 2) {
      EXPECT_TRUE(outcome) << c.name;
    }
  }
}

TEST(ZibClientRetry, RefusedConnectionIsRetriedEvenForPost) {
  Harness h(2);
  int closed_port = 0;
  {
    // The inner service takes a free port and gives it up at the end of the block, which leaves an
    // address that refuses connections.
    FakeObjectService gone;
    closed_port = gone.port();
  }
  h.settings.endpoints.endpoint = "http://127.0.0.1:" + std::to_string(closed_port);
  // POST is retried here because a refused connection means the service did not get the request,
  // so repeating it cannot carry it out twice. Two retries give the waits of 200 and 400 ms.
  auto outcome = h.client().client_retry_loop(h.request("POST", "k", std::string("v")));
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().variant(), agent::CliErrorVariant::Http);
  EXPECT_EQ(h.recorded_waits(), (std::vector<milliseconds>{milliseconds(200), milliseconds(400)}));
  // No response means no request id, yet the tracker still records that an attempt was made.
  EXPECT_EQ(h.tracker->snapshot().last_request_id, std::nullopt);
  EXPECT_TRUE(h.tracker->snapshot().attempted);
}

TEST(ZibClientRetry, ReadTimeoutRetriesGetButNotPost) {
  for (const std::string method : {"GET", "POST"}) {
    Harness h(1);
    // The limit of 1 second is well below the delay of 3, so the first attempt times out. After a
    // timeout the service may already have acted, which is why a POST is not repeated.
    h.settings.http.read_timeout = std::chrono::seconds(1);
    h.fake.inject_faults({ObjectFault::delay(milliseconds(3000))});
    auto outcome = h.client().client_retry_loop(h.request(method, "k", std::string("v")));
    if (method == "GET") {
      EXPECT_EQ(h.recorded_waits().size(), 1u);
    } else {
      ASSERT_FALSE(outcome);
      ASSERT_NE(outcome.error().http_error(), nullptr);
      EXPECT_EQ(outcome.error().http_error()->kind, platform::HttpErrorKind::Timeout);
      EXPECT_TRUE(h.recorded_waits().empty());
    }
  }
}

TEST(ZibClientRetry, SlowBodyWithinTheReadTimeoutIsNotCut) {
  Harness h(0);
  // The pause of 1.5 seconds is half this limit. Keep it clearly below, or the test turns into the
  // stalled-body case that follows.
  h.settings.http.read_timeout = std::chrono::seconds(3);
  const std::string data(64 * 1024, 'x');
  h.fake.put_object("photos", "slow", data);
  h.fake.inject_faults({ObjectFault::slow_body(milliseconds(1500))});
  auto response = h.client().check_response(*h.client().send_signed_request(h.request("GET", "slow")));
  ASSERT_TRUE(response) << fmt_cli_error(response.error());
  EXPECT_EQ(response->body, data);
}

TEST(ZibClientRetry, StalledBodyIsRetriedWithoutMixingAttempts) {
  Harness h(2);
  h.settings.http.read_timeout = std::chrono::seconds(1);
  const std::string data = "yz";  // a byte, a stall, a byte: the transfer stops moving
  h.fake.put_object("photos", "stalled", data);
  // The stall of 3 seconds exceeds the limit of 1, so the first attempt breaks off in the middle
  // of the body. Only one fault is queued, and the second attempt runs through.
  h.fake.inject_faults({ObjectFault::slow_body(milliseconds(3000))});
  auto response = h.client().check_response(*h.client().client_retry_loop(h.request("GET", "stalled")));
  ASSERT_TRUE(response) << fmt_cli_error(response.error());
  // The first attempt had already delivered "y". If its bytes were kept, the body would read
  // "yyz".
  EXPECT_EQ(response->body, data);
  EXPECT_EQ(h.fake.request_count(), 2u);
  EXPECT_EQ(h.recorded_waits(), std::vector<milliseconds>{milliseconds(200)});
}

TEST(ZibClientRetry, NothingIsRetriedOnceTheSinkGotBytes) {
  Harness h(3);
  h.fake.put_object("photos", "big", std::string(1000, 'b'));
  // The handler sends the whole body and then drops the connection, so the sink has bytes by the
  // time the attempt fails.
  h.fake.on("GET", "/photos/big", [](const ObjectRequest&) {
    ObjectReply reply;
    reply.body = std::string(1000, 'b');
    reply.drop_connection = true;
    return reply;
  });
  std::string written;
  const ResponseSink sink = [&](std::string_view chunk) -> platform::Expected<void, std::string> {
    written.append(chunk);
    return {};
  };
  auto outcome = h.client().client_retry_loop(h.request("GET", "big"), &sink);
  // Three retries are allowed and a GET may be repeated, yet the failure is final: the sink cannot
  // take back what it was given, and another attempt would append a second copy to the 1000 bytes.
  ASSERT_FALSE(outcome);
  EXPECT_EQ(h.fake.request_count(), 1u);
  EXPECT_EQ(written.size(), 1000u);
}

// A stream over shared text. read and rewind share one offset through a pointer, so they still
// agree after the stream is copied or moved, and the text lives as long as either does.
platform::BodyStream stream_of(std::shared_ptr<const std::string> data) {
  auto offset = std::make_shared<std::size_t>(0);
  platform::BodyStream stream;
  stream.size = data->size();
  stream.read = [data, offset](char* buffer, std::size_t capacity) -> platform::Expected<std::size_t, std::string> {
    // Hands out what is left, up to the capacity, and 0 at the end. With 307200 bytes and a buffer
    // of 65536 that is four full reads, one of 45056, and then 0.
    const std::size_t n = std::min(capacity, data->size() - *offset);
    std::copy_n(data->data() + *offset, n, buffer);
    *offset += n;
    return n;
  };
  stream.rewind = [offset]() -> platform::Expected<void, std::string> {
    *offset = 0;
    return {};
  };
  return stream;
}

TEST(ZibClientRetry, StreamedBodiesAreRetriedOnlyWhenReplayable) {
  const auto data = std::make_shared<const std::string>(300 * 1024, 's');
  for (const bool replayable : {true, false}) {
    Harness h(3);
    h.fake.inject_faults({ObjectFault::status(503)});
    const ZibClient client = h.client();
    StreamingOutgoingRequest request;
    request.method = "PUT";
    request.url = *client.object_url("photos", "streamed");
    request.canonical_path = *client.object_request_path("photos", "streamed");
    // The signature covers the payload hash and headers go out before the body, so the hash of a
    // streamed body has to be known in advance.
    request.payload_hash = platform::sha256_hex(*data);
    // The replayable form holds a function that makes a new stream on request, so the retry sends
    // the data from its start. The other form holds a single stream, already used by the first
    // attempt, so its 503 is returned as the answer.
    request.body = replayable ? StreamBody::replayable([data]() -> ClientResult<platform::BodyStream> {
      return stream_of(data);
    })
                              : StreamBody::once(stream_of(data));
    auto outcome = client.client_retry_loop(request);
    ASSERT_TRUE(outcome);
    if (replayable) {
      EXPECT_EQ(outcome->status, 200);
      // Equal content shows that the second attempt sent everything again and did not continue
      // where the first had stopped.
      EXPECT_EQ(h.fake.object("photos", "streamed"), *data);
      EXPECT_TRUE(h.fake.requests().back().signature);
    } else {
      EXPECT_EQ(outcome->status, 503);
      EXPECT_EQ(h.fake.request_count(), 1u);
    }
  }
}

TEST(ZibClientResponses, RequestIdsAndTheLastId) {
  Harness h(0);
  const ZibClient client = h.client();
  // The fake numbers its replies, so this request is fake-1 and the missing object below fake-2.
  auto ok = client.check_response(*client.send_signed_request(h.request("PUT", "k", "v")));
  ASSERT_TRUE(ok);
  auto missing = client.check_response(*client.send_signed_request(h.request("GET", "nothing")));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::NotFound);
  EXPECT_EQ(*missing.error().text(),
            "HTTP 404 [NoSuchKey] The specified key does not exist. (RequestId: fake-2)");
  const auto snapshot = h.tracker->snapshot();
  EXPECT_EQ(snapshot.ids, (std::vector<std::string>{"fake-1", "fake-2"}));
  // The list and the last id include the failed request, while the last successful id stays at
  // fake-1.
  EXPECT_EQ(snapshot.last_success_request_id, "fake-1");
  EXPECT_EQ(client.last_request_id(), "fake-2");
  EXPECT_EQ(snapshot.last_request_id, "fake-2");

  // Blanks around an id are trimmed before it is recorded.
  ZibResponse odd{200, {{"x-zib-request-id", "  abc123  "}}, ""};
  ASSERT_TRUE(client.check_response(odd));
  EXPECT_EQ(client.last_request_id(), "abc123");
  // An id of 257 characters is too long to be recorded. The response itself still passes, and the
  // previous id stays in place.
  ZibResponse refused{200, {{"x-zib-request-id", std::string(257, 'a')}}, ""};
  ASSERT_TRUE(client.check_response(refused));
  EXPECT_EQ(client.last_request_id(), "abc123");
}

// A huge error body is still the service's answer: its start is kept, the
// rest never read into memory, whether its length is announced or not.
TEST(ZibClientResponses, HugeErrorBodiesAreCut) {
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "announced");
    Harness h(0);
    h.fake.on("GET", "/photos/huge", [chunked](const ObjectRequest&) {
      ObjectReply reply;
      reply.status = 503;
      // The body is larger than even the amount that may be drained, so the client has to stop
      // before its end, whether or not a length was announced.
      reply.body = std::string(platform::kErrorBodyDrained + 1024, 'e');
      reply.chunked = chunked;
      return reply;
    });
    auto response = h.client().send_signed_request(h.request("GET", "huge"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 503);
    // Exactly the kept part comes back with the status, so the cut body counts as an answer and
    // not as a transport error.
    EXPECT_EQ(response->body, std::string(platform::kErrorBodyKept, 'e'));
    auto checked = h.client().check_response(std::move(*response));
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().variant(), agent::CliErrorVariant::TransferFailed);
  }
}

// Only the service's refusal of the keys names what they were: a missing
// object or a busy service says nothing of the signing settings.
TEST(ZibClientSending, ARefusalCarriesTheNoteOfWhatItWasSignedWith) {
  const std::string note = " (signed with access key '****TEST' from --access-key)";
  struct Case {
    int status;
    agent::CliErrorVariant variant;
    bool noted;
  } cases[] = {
      {401, agent::CliErrorVariant::AuthFailed, true},
      {403, agent::CliErrorVariant::PermissionDenied, true},
      {404, agent::CliErrorVariant::NotFound, false},
      {503, agent::CliErrorVariant::TransferFailed, false},
  };
  for (const Case& c : cases) {
    Harness h(0);
    h.fake.on("GET", "/photos/k", [&](const ObjectRequest&) {
      ObjectReply reply;
      reply.status = c.status;
      reply.body = R"({"code":"Refused","message":"no"})";
      return reply;
    });
    ZibClient client = h.client();
    // The note is set on the client before sending, and check_response attaches it to the error.
    client.note_signing_sources(note);
    auto checked = client.check_response(*client.send_signed_request(h.request("GET", "k")));
    ASSERT_FALSE(checked) << c.status;
    EXPECT_EQ(checked.error().variant(), c.variant) << c.status;
    EXPECT_EQ(checked.error().signing_note(), c.noted ? std::optional<std::string>(note) : std::nullopt) << c.status;
    // The note has its own field and must not appear in the message text, where a caller printing
    // both would show it twice.
    EXPECT_EQ(checked.error().text()->find("signed with"), std::string::npos) << c.status;
  }
  Harness plain(0);
  plain.fake.on("GET", "/photos/k", [](const ObjectRequest&) {
    ObjectReply reply;
    reply.status = 403;
    return reply;
  });
  // Without a note even a 403 carries none; the field stays unset and is not an empty string.
  const ZibClient unnoted = plain.client();
  EXPECT_FALSE(unnoted.check_response(*unnoted.send_signed_request(plain.request("GET", "k"))).error().signing_note());
}

TEST(ZibClientSafety, InvalidUrlEndsTheAttemptWithoutRetry) {
  Harness h(3);
  OutgoingRequest request = h.request("GET", "k");
  // Ports end at 65535, so the address fails to parse before anything is sent. Another attempt
  // would fail in the same way, which is why three allowed retries leave no wait and no request.
  request.url = "http://127.0.0.1:99999/photos/k";
  auto outcome = h.client().client_retry_loop(request);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(*outcome.error().text(), "Invalid URL: invalid port number");
  request.url = "photos/k";
  EXPECT_EQ(*h.client().send_signed_request(request).error().text(), "Invalid URL: relative URL without a base");
  EXPECT_TRUE(h.recorded_waits().empty());
  EXPECT_EQ(h.fake.request_count(), 0u);
}

TEST(ZibClientSafety, TokensNeverCrossPlainHttpToAnotherHost) {
  // Names that merely begin like a loopback address are hosts on the network.
  for (const std::string host : {"10.255.255.1", "127.0.0.1.example.invalid", "127.example.invalid",
                                 "localhost.example.invalid"}) {
    Harness h(0, SigningScheme::V4, "tok");
    // Plain HTTP with a token is accepted for the fake's loopback address in other tests. These
    // hosts are refused before any connection is tried, so the test needs no network.
    h.settings.endpoints.endpoint = "http://" + host + ":9";
    auto refused = h.client().send_signed_request(h.request("GET", "k"));
    ASSERT_FALSE(refused) << host;
    EXPECT_EQ(refused.error().variant(), agent::CliErrorVariant::ValidationError) << host;
    EXPECT_EQ(*refused.error().text(),
              "refusing to send a security token over plain HTTP to " + host + "; use an https:// endpoint");
  }
}

TEST(ZibClientSafety, DebugLinesCarryNoSecret) {
  Harness h(0, SigningScheme::V1, "tok-secret");
  std::mutex lines_mutex;
  std::vector<std::string> lines;
  // The sink has to be set before the request is built and sent, since a client takes the settings
  // when it is made.
  h.settings.http.debug_sink = [&](std::string_view line) {
    std::lock_guard lock(lines_mutex);
    lines.emplace_back(line);
  };
  OutgoingRequest copy = h.request("PUT", "k", "v");
  copy.headers = {{"x-zib-copy-source", "/photos/a"}};
  ASSERT_TRUE(h.client().send_signed_request(copy));
  // Searching for secrets would also succeed if nothing were logged. Seeing the header's name
  // shows that the line was written and only its value held back.
  bool saw_signature_line = false;
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("tok-secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("signature="), std::string::npos) << line;
    if (line.find("X-Zib-Copy-Signature") != std::string::npos) saw_signature_line = true;
  }
  EXPECT_TRUE(saw_signature_line);

  const std::string presigned =
      "> GET /photos/k?X-Zib-Credential=AK%2F20240131&X-Zib-Signature=abcdef&zib-signature=xyz HTTP/1.1";
  // Both spellings of the signature parameter have to be hidden, the V4 one and the V1 one,
  // because a presigned URL shows them in the request line.
  const std::string redacted = redact_client_debug_line(presigned);
  EXPECT_EQ(redacted.find("abcdef"), std::string::npos) << redacted;
  EXPECT_EQ(redacted.find("xyz"), std::string::npos) << redacted;
  // The whole header value is replaced, not just the part after "signature=".
  EXPECT_EQ(redact_client_debug_line("> X-Zib-Copy-Signature: ZIB-HMAC-SHA256 signature=s"),
            "> X-Zib-Copy-Signature: [REDACTED]");
}

}  // namespace
}  // namespace zib::infra
