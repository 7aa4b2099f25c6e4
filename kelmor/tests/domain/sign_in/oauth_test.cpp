// The OAuth machinery against the loopback fake authorization server: the
// endpoint client's rules, error answers, token usability, refreshes with
// rotating refresh tokens under the refresh lock (one refresh for two
// processes), and the device sign-in with its polling answers and Ctrl-C.

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/domain/client/oauth_binding.hpp"
#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/sign_in/device_login.hpp"
#include "kelmor/src/domain/oauth/oauth_endpoint_client.hpp"
#include "kelmor/src/domain/token_manager/refresh_lock.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"
#include "platform/time/format.hpp"
#include "platform/env/environment.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fresh_process/fresh_process.hpp"
#include "testkit/fake_oauth_server/fake_oauth_server.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::domain {
namespace {

using testkit::PollAnswer;

// Leaves both optional fields empty, so a scripted poll answer carries nothing but its kind.
PollAnswer poll(PollAnswer::Kind kind) { return PollAnswer{kind, std::nullopt, std::nullopt}; }

// Takes an offset from the wall clock at the moment of the call. A negative offset gives a time
// already past: -10 makes a token that expired ten seconds ago and so forces a refresh.
std::string in_seconds(long seconds) {
  return platform::format_rfc3339(std::chrono::system_clock::now() + std::chrono::seconds(seconds));
}

// Reads the file, changes one profile's entry and writes the whole back, so other entries in it
// survive. The tests call this before the file exists, which means reading an absent file must
// succeed. The ASSERT macros need a void function, and a failure leaves this helper but not the
// test that called it.
void store(const std::filesystem::path& path, const std::string& profile, infra::StoredOAuthCredentials record) {
  auto file = infra::read_credentials_file(path);
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(infra::store_kelmor_credentials(*file, profile, std::move(record)));
  ASSERT_TRUE(infra::save_credentials_file(*file, path));
}

// The auth endpoint is the fake server's own address, so a refresh of this record goes there. The
// user id u-old differs from the u-1 the server hands out at sign-in, which lets a test tell a
// kept id from a received one.
infra::StoredOAuthCredentials stored_record(const testkit::FakeOAuthServer& server, std::string access,
                                            std::string refresh, std::string expires_at) {
  infra::StoredOAuthCredentials record;
  record.access_token = std::move(access);
  record.refresh_token = std::move(refresh);
  record.expires_at = std::move(expires_at);
  record.token_type = "Bearer";
  record.instance_id = "i-1";
  record.user_id = "u-old";
  record.auth_endpoint = server.base_url();
  return record;
}

// Uses EXPECT because ASSERT cannot return from a function with a result. If loading fails, the
// failure is recorded and an empty record goes back, so the caller can still compare fields
// without dereferencing an error.
infra::StoredOAuthCredentials read_back(const std::filesystem::path& path, const std::string& profile) {
  auto stored = load_stored_oauth_credentials(path, profile);
  EXPECT_TRUE(stored.has_value());
  return stored ? *stored : infra::StoredOAuthCredentials{};
}

// Builds the manager by hand instead of going through resolve_oauth_credential_source. Callers
// make a new one for each step, so a token obtained in one step reaches the next through the
// credentials file.
TokenManager manager_for(const std::filesystem::path& path, const std::string& profile = "default") {
  return TokenManager{KelmorHttpSettings{}, path, profile, true, std::nullopt};
}

TEST(OAuthEndpointClient, EndpointRulesAndJoining) {
  auto tracker = agent::new_request_tracker();
  auto loopback = new_oauth_endpoint_client("http://127.0.0.1:8080/auth", {}, tracker);
  ASSERT_TRUE(loopback.has_value());
  // The base gains a trailing slash. Without it, joining a relative path by the usual URL rules
  // would replace the last segment, and v1/oauth/token would lose the /auth prefix.
  EXPECT_EQ(loopback->base_url.to_string(), "http://127.0.0.1:8080/auth/");
  EXPECT_EQ(oauth_endpoint_url(loopback->base_url, "v1/oauth/token")->to_string(),
            "http://127.0.0.1:8080/auth/v1/oauth/token");
  // An endpoint given without a scheme is taken as HTTPS.
  EXPECT_EQ(new_oauth_endpoint_client("auth.example.com", {}, tracker)->base_url.to_string(),
            "https://auth.example.com/");
  // Returns an empty string when the endpoint is accepted, so one helper serves both outcomes. On
  // refusal std::get throws if the error is not an OAuthInvalidResponse, which fails the test as
  // well.
  auto message = [&](std::string_view endpoint) {
    auto client = new_oauth_endpoint_client(endpoint, {}, tracker);
    return client ? std::string() : std::get<OAuthInvalidResponse>(client.error()).message;
  };
  EXPECT_EQ(message("http://auth.example.com"), "auth endpoint must use HTTPS; HTTP is allowed only for loopback tests");
  EXPECT_EQ(message("https://auth.example.com/?a=b"), "auth endpoint cannot contain userinfo, query, or fragment");
  EXPECT_EQ(message("https://user@auth.example.com"), "auth endpoint cannot contain userinfo, query, or fragment");
  // The loopback exception to the HTTPS rule ignores the case of the host name.
  EXPECT_EQ(message("http://LOCALHOST:1"), "");
}

TEST(OAuthEndpointClient, ErrorAnswersTakeACodeAndRetryHints) {
  struct Case {
    std::uint16_t status;
    std::string body;
    std::string code;
  };
  // When the body gives no JSON, the status picks the code: 503 and 429 count as temporary, 502 as
  // a server error. A readable body must carry a usable code itself: blanks around it are trimmed,
  // but a missing code, a blank inside it or a length of 65 characters turns it into
  // invalid_response.
  const Case cases[] = {
      {503, "not json", "temporarily_unavailable"},
      {429, "", "temporarily_unavailable"},
      {502, "<html/>", "server_error"},
      {400, "{}", "invalid_response"},
      {400, R"({"error":" slow_down "})", "slow_down"},
      {400, R"({"error":"has blank"})", "invalid_response"},
      {400, "{\"error\":\"" + std::string(65, 'a') + "\"}", "invalid_response"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_oauth_error_response(c.status, platform::HttpHeaders{}, c.body).error, c.code) << c.body;
  }
  platform::HttpHeaders headers;
  // A leading plus sign is accepted, so this header reads as 20 seconds.
  headers.set("retry-after", "+20");
  headers.set("x-request-id", "hdr");
  // The two hints stay apart: 20 comes from the header and 40 from the body, and neither replaces
  // the other. The body names no request id, so the one from the header is used.
  auto answer = parse_oauth_error_response(503, headers, R"({"error":"temporarily_unavailable","interval":40})");
  EXPECT_EQ(answer.retry_after, 20u);
  EXPECT_EQ(answer.interval, 40u);
  EXPECT_EQ(answer.request_id, "hdr");
  // The date form of this header is not turned into a delay. It yields no hint rather than an
  // error or a zero.
  headers.set("retry-after", "Wed, 21 Oct 2015 07:28:00 GMT");
  EXPECT_FALSE(parse_oauth_error_response(503, headers, "").retry_after.has_value());
  // An error without a description falls back to the caller's text, and the code decides the
  // variant: access_denied becomes AuthFailed although the status is 400.
  agent::CliError denied = oauth_error_to_cli_error(
      OAuthErrorResponse{std::nullopt, std::nullopt, "access_denied", std::string("R"), 400}, "OAuth authorization failed");
  EXPECT_EQ(*denied.text(), "HTTP 400 [access_denied] OAuth authorization failed (RequestId: R)");
  EXPECT_EQ(denied.variant(), agent::CliErrorVariant::AuthFailed);
}

TEST(TokenManager, UsabilityFollowsTheExpiryAndMargin) {
  infra::StoredOAuthCredentials stored;
  // The result has two layers: the outer one fails on a broken record, the inner one is empty when
  // there is simply no usable token. An empty record is the second case.
  EXPECT_FALSE(usable_access_token(stored, true)->has_value());
  stored.access_token = "tok";
  // A token with no expires_at counts as usable, even with the margin applied.
  EXPECT_EQ(usable_access_token(stored, true)->value(), "tok");
  // With 59 seconds left the token has not expired, but it lies inside the safety margin. Passing
  // true applies that margin and rejects it; passing false looks at the expiry alone and accepts
  // it.
  stored.expires_at = in_seconds(59);
  EXPECT_FALSE(usable_access_token(stored, true)->has_value());
  EXPECT_TRUE(usable_access_token(stored, false)->has_value());
  // The blanks check that the user id is trimmed on its way out of the record.
  stored.user_id = " u-9 ";
  auto with_user = usable_access_token_or_expired(stored, false);
  ASSERT_TRUE(with_user.has_value() && with_user->has_value());
  EXPECT_EQ((*with_user)->user_id, "u-9");
  // A date without a time is an error in the outer layer. It is not treated as expired, which
  // would start a refresh from a damaged record.
  stored.expires_at = "2026-01-01";
  EXPECT_EQ(*usable_access_token(stored, true).error().text(), "OAuth credentials contain an invalid expires_at");
  // The smallest number of seconds whose milliseconds overflow a signed 64-bit integer: times 1000
  // it is 9223372036854776000, above the limit of 9223372036854775807. The conversion must report
  // this instead of wrapping to a wrong date.
  EXPECT_EQ(*expires_at_from_expires_in(9223372036854776ULL).error().text(),
            "invalid OAuth response: Token lifetime is too large");
}

TEST(TokenManager, RefreshRotatesTokensAndKeepsTheUser) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer server;
  // The refresh answer then names no user, so the u-old checked below can only come from the
  // stored record.
  server.set_token_user_id(std::nullopt);
  server.set_valid_refresh_token("r-0");
  const auto path = dir / "credentials.toml";
  // The access token is already past its expiry, so the first request for a token has to refresh
  // with r-0.
  store(path, "default", stored_record(server, "a-0", "r-0", in_seconds(-10)));

  auto token = access_token_for_attempt(manager_for(path));
  ASSERT_TRUE(token.has_value()) << agent::fmt_cli_error(token.error());
  EXPECT_EQ(*token, "access-1");
  auto after = read_back(path, "default");
  EXPECT_EQ(after.refresh_token, "refresh-1");
  EXPECT_EQ(after.user_id, "u-old");
  EXPECT_EQ(after.token_type, "Bearer");
  EXPECT_EQ(after.scope, (std::vector<std::string>{"files.read", "files.write"}));
  EXPECT_EQ(server.refresh_requests(), 1u);

  // A usable token is sent as it is; a rejected one is refreshed.
  EXPECT_EQ(access_token_for_attempt(manager_for(path)).value(), "access-1");
  // The rejected token is still the stored one, so the local expiry is ignored and a refresh goes
  // out. It must present the rotated refresh-1, which shows that the first refresh saved its new
  // refresh token.
  EXPECT_EQ(force_refresh(manager_for(path), std::string("access-1")).value(), "access-2");
  // A rejected token that another holder already replaced is not refreshed again.
  EXPECT_EQ(force_refresh(manager_for(path), std::string("access-1")).value(), "access-2");
  // Four token requests led to two refreshes: the expired token and the first rejection of
  // access-1. The other two were answered from the file.
  EXPECT_EQ(server.refresh_requests(), 2u);
}

TEST(TokenManager, RevokedRefreshTokenClearsTheEntry) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer server;
  // The server now knows a different refresh token, so r-0 is refused as a revoked one would be.
  server.set_valid_refresh_token("someone-else");
  const auto path = dir / "credentials.toml";
  store(path, "default", stored_record(server, "a-0", "r-0", in_seconds(-10)));
  auto token = access_token_for_attempt(manager_for(path));
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(*token.error().text(),
            "[login_required] Refresh Token is invalid, expired, or revoked (RequestId: oauth-req); run jov-kelmor "
            "auth login");
  // The record still loads but its refresh token is gone, so a later command cannot present the
  // dead token again. The count below shows that the refusal was not retried.
  EXPECT_FALSE(read_back(path, "default").refresh_token.has_value());
  EXPECT_EQ(server.refresh_requests(), 1u);
}

TEST(TokenManager, ARefreshAnswerNeverRestoresLoggedOutTokens) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer server;
  server.set_valid_refresh_token("r-0");
  // Keeps the refresh answer back long enough for the logout below to reach the file first.
  server.set_refresh_delay(std::chrono::milliseconds(300));
  const auto path = dir / "credentials.toml";
  store(path, "default", stored_record(server, "a-0", "r-0", in_seconds(-10)));
  // The refresh runs in a thread so that this one can change the file meanwhile. It must end in an
  // error: the tokens it receives belong to an entry that no longer exists.
  std::thread refresher([&] {
    auto token = access_token_for_attempt(manager_for(path));
    EXPECT_FALSE(token.has_value());
  });
  // Log out while the refresh request is out, as a second process would
  // without the lock (the logout of the auth command takes it).
  while (server.refresh_requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto file = infra::read_credentials_file(path);
  infra::remove_kelmor_oauth_credentials(*file, "default");
  ASSERT_TRUE(infra::save_credentials_file(*file, path));
  // Joining before reading back matters: the late answer has been handled by then, so a token
  // written by it would show up in the checks.
  refresher.join();
  auto after = read_back(path, "default");
  EXPECT_FALSE(after.access_token.has_value());
  EXPECT_FALSE(after.refresh_token.has_value());
}

TEST(TokenManager, TwoProcessesRefreshingAtOnceSendOneRefresh) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer server;
  server.set_valid_refresh_token("r-0");
  // The delay makes the two children overlap: the second one asks for a token while the first is
  // still waiting for its answer.
  server.set_refresh_delay(std::chrono::milliseconds(200));
  const auto path = dir / "credentials.toml";
  store(path, "default", stored_record(server, "a-0", "r-0", in_seconds(-10)));
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    // The fake server's threads stay in the parent, since a fork copies the calling thread alone.
    // The children reach the server over loopback, and its counter in the parent sees both.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child that gets the lock first refreshes and saves access-1; the other waits, reads
      // the file again and finds it. A second refresh would hand out another token and fail here.
      // The child leaves through _exit so that it runs no destructors on its copies of the
      // parent's directory and server.
      auto token = access_token_for_attempt(manager_for(path));
      ::_exit(token && *token == "access-1" ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Both children must have finished before the requests are counted.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(server.refresh_requests(), 1u);
  EXPECT_EQ(read_back(path, "default").refresh_token, "refresh-1");
}

TEST(RefreshLock, OneLockFilePerFileAndProfile) {
  testkit::TempDir dir;
  // The lock name is worked out from the path and the profile. Other.toml below is never created,
  // so the credentials file need not exist for this.
  const auto path = dir / "credentials.toml";
  { std::ofstream(path) << ""; }
  auto a = refresh_lock_path(path, "a");
  auto b = refresh_lock_path(path, "b");
  auto other = refresh_lock_path(dir / "other.toml", "a");
  ASSERT_TRUE(a && b && other);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, *other);
  // The variable part of the name is 64 characters long whatever the profile is called, so a
  // profile name cannot add path separators or make the file name too long.
  EXPECT_EQ(a->filename().string().size(), std::string(".oauth-refresh-.lock").size() + 64);
  auto cwd = std::filesystem::current_path();
  // A relative path has to lead to the same lock as the absolute one, or two processes started in
  // different directories would not exclude each other. The working directory is put back before
  // the check, because it is shared by the whole process.
  std::filesystem::current_path(dir.path());
  auto relative = refresh_lock_path("credentials.toml", "a");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(relative->filename(), a->filename());
}

TEST(RefreshLock, WaitsForAnotherHolderAndTimesOut) {
  testkit::TempDir dir;
  const auto path = dir / "credentials.toml";
  auto lock_path = refresh_lock_path(path, "default");
  ASSERT_TRUE(lock_path.has_value());
  { std::ofstream(*lock_path) << "left over"; }
  // A flock belongs to the open file description, not to the process. This separate open therefore
  // blocks acquire_refresh_lock just as another process would.
  int fd = ::open(lock_path->c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto timed_out = acquire_refresh_lock(path, "default", std::chrono::milliseconds(300));
  ASSERT_FALSE(timed_out.has_value());
  EXPECT_EQ(*timed_out.error().text(), "timed out waiting 300 milliseconds for another OAuth refresh to finish");
  // A timeout is a Conflict, which sets it apart from the Io error for a lock file that cannot be
  // used.
  EXPECT_EQ(timed_out.error().variant(), agent::CliErrorVariant::Conflict);
  // A wait of whole seconds is told in seconds, as the default "10 seconds".
  auto timed_out_after_a_second = acquire_refresh_lock(path, "default", std::chrono::seconds(1));
  ASSERT_FALSE(timed_out_after_a_second.has_value());
  EXPECT_EQ(*timed_out_after_a_second.error().text(), "timed out waiting 1 second for another OAuth refresh to finish");
  // The holder lets go once the second taker has begun; whether that taker
  // has tried once already or not, it must end up holding the lock.
  std::atomic<bool> taking{false};
  // The flag keeps the thread from unlocking before the main thread is about to take the lock.
  // Unlocking through the same descriptor frees the lock without closing the file.
  std::thread release([fd, &taking] {
    while (!taking.load()) std::this_thread::yield();
    ::flock(fd, LOCK_UN);
  });
  taking.store(true);
  auto taken = acquire_refresh_lock(path, "default", std::chrono::seconds(10));
  // The thread uses the descriptor, so it must end before the descriptor is closed.
  release.join();
  ::close(fd);
  ASSERT_TRUE(taken.has_value());
  // A missing parent directory is an error; taking the lock does not create it.
  EXPECT_FALSE(acquire_refresh_lock(dir / "missing" / "credentials.toml", "default").has_value());
}

// Whatever a lock file held before (a crash, an older version, a hand
// edit), it is empty once the lock is taken, and stays so after release.
TEST(RefreshLock, TheLockFileIsCutToLengthZeroOnEveryAcquisition) {
  testkit::TempDir dir;
  const auto path = dir / "credentials.toml";
  auto lock_path = refresh_lock_path(path, "default");
  ASSERT_TRUE(lock_path.has_value());
  // Covers a short leftover of 9 bytes, a long one of 70000 and a file that is already empty.
  for (const std::string& left : {std::string("left over"), std::string(70'000, 'x'), std::string()}) {
    { std::ofstream(*lock_path, std::ios::binary) << left; }
    {
      // The lock lives as long as this inner block, so the first size check runs while it is held
      // and the second after its release.
      auto taken = acquire_refresh_lock(path, "default", std::chrono::seconds(10));
      ASSERT_TRUE(taken.has_value()) << agent::fmt_cli_error(taken.error());
      EXPECT_EQ(std::filesystem::file_size(*lock_path), 0u) << left.size();
    }
    EXPECT_EQ(std::filesystem::file_size(*lock_path), 0u) << left.size();
  }
}

// A lock file planted as a link to another file must leave that file as it
// was: a symbolic link is refused, a hard link is only locked, never written.
TEST(RefreshLock, PlantedLinkLeavesItsTargetIntact) {
  testkit::TempDir dir;
  const auto path = dir / "credentials.toml";
  const auto victim = dir / "victim.txt";
  { std::ofstream(victim) << "precious"; }
  auto lock_path = refresh_lock_path(path, "default");
  ASSERT_TRUE(lock_path.has_value());

  std::filesystem::create_symlink(victim, *lock_path);
  auto through_symlink = acquire_refresh_lock(path, "default", std::chrono::milliseconds(300));
  ASSERT_FALSE(through_symlink.has_value());
  // The Io variant shows that the link itself was refused, not that the wait of 300 milliseconds
  // ran out.
  EXPECT_EQ(through_symlink.error().variant(), agent::CliErrorVariant::Io);
  EXPECT_EQ(std::filesystem::file_size(victim), std::string("precious").size());

  // Removes the link and not the file it points to, so the victim is there for the second half.
  std::filesystem::remove(*lock_path);
  // A hard link is the same file under a second name, so cutting the lock file to length zero
  // would empty the victim too. The lock must be granted here without that cut.
  std::filesystem::create_hard_link(victim, *lock_path);
  { auto through_hard_link = acquire_refresh_lock(path, "default", std::chrono::milliseconds(300));
    EXPECT_TRUE(through_hard_link.has_value()); }
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
}

TEST(OAuthSources, StoredTokensWinOverTheEnvironment) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer server;
  const auto path = dir / "credentials.toml";
  // Set for the whole test, so the token from the environment is on offer in each step except
  // where the inner guard blanks it.
  auto token = platform::env::EnvGuard::set("KELMOR_ACCESS_TOKEN", " env-token ");
  // A blank profile name is refused even though the environment could supply a token.
  EXPECT_EQ(*resolve_oauth_credential_source(path, "  ", {}).error().text(),
            "Invalid profile name: profile must not be empty");
  auto from_env = resolve_oauth_credential_source(path, "default", {});
  ASSERT_TRUE(from_env.has_value());
  EXPECT_FALSE(from_env->stored);
  // The value is passed on as it stands, with its blanks.
  EXPECT_EQ(from_env->environment_token, " env-token ");
  {
    auto blank = platform::env::EnvGuard::set("KELMOR_ACCESS_TOKEN", "   ");
    // A value of blanks counts as no token. Resolving still succeeds, and the login_required error
    // appears once a token is asked for.
    EXPECT_FALSE(resolve_oauth_credential_source(path, "default", {})->environment_token.has_value());
    EXPECT_EQ(*access_token_for_attempt(*resolve_oauth_credential_source(path, "default", {})).error().text(),
              "[login_required] environment Access Token is missing; run jov-kelmor auth login");
  }
  infra::StoredOAuthCredentials only_refresh;
  // Even a record with nothing but a blank refresh token makes the stored source win. A damaged
  // sign-in is thus not silently replaced by the environment token, which is set again at this
  // point.
  only_refresh.refresh_token = " ";
  store(path, "default", only_refresh);
  EXPECT_TRUE(resolve_oauth_credential_source(path, "default", {})->stored);
}

TEST(OAuthSources, GuardsOriginAndInstance) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer server;
  const auto path = dir / "credentials.toml";
  auto record = stored_record(server, "a-0", "r-0", in_seconds(3600));
  record.auth_endpoint = "https://h.example.com/oauth/";
  record.instance_id = "I-1";
  store(path, "default", record);
  TokenManager manager = manager_for(path);
  // An origin is scheme, host and port. Port 443 is the default of HTTPS and the path does not
  // count, so these two are the same origin. A different scheme or a subdomain, as below, makes a
  // different one.
  EXPECT_EQ(*check_oauth_endpoint_origins(manager, "https://h.example.com:443").error().text(),
            "Kelmor auth endpoint and resource endpoint must use different origins");
  EXPECT_TRUE(check_oauth_endpoint_origins(manager, "http://h.example.com"));
  EXPECT_TRUE(check_oauth_endpoint_origins(manager, "https://api.h.example.com"));
  EXPECT_TRUE(check_stored_credentials_instance(manager, "I-1"));
  // Instance ids are compared with case, so I-1 and i-1 are two Instances.
  EXPECT_EQ(*check_stored_credentials_instance(manager, "i-1").error().text(),
            "[login_required] OAuth credentials belong to a different Kelmor Instance; run jov-kelmor auth login");
  // The id is taken from the path segment after instances. If that segment is empty the InstanceId
  // parameter is used, and a longer word such as instancesX does not match.
  EXPECT_EQ(instance_id_of_request("/v1/instances/i-1/spaces/s-2/files", {}), "i-1");
  EXPECT_EQ(instance_id_of_request("/v1/instances/", {{"InstanceId", "i-3"}}), "i-3");
  EXPECT_FALSE(instance_id_of_request("/v1/instances", {}).has_value());
  EXPECT_FALSE(instance_id_of_request("/v1/instancesX/a", {}).has_value());
}

TEST(OAuthClient, BearerRequestsRefreshAndMaskTheirToken) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer oauth;
  oauth.set_valid_refresh_token("r-0");
  testkit::FakeDriveService drive;
  // Echoes the received Authorization header in the error message, so the test can check that the
  // client masks it. The 400 is the handler's normal answer: it means that the bearer token was
  // accepted.
  drive.on("GET", "/v1/instances/.*", [](const testkit::RecordedRequest& request) {
    std::string auth = request.headers.get("authorization").value_or("");
    return testkit::FakeResponse{400, {}, testkit::drive_error_body("Echo", "you sent " + auth, "r")};
  });
  const auto path = dir / "credentials.toml";
  store(path, "default", stored_record(oauth, "a-0", "r-0", in_seconds(-5)));
  auto manager = resolve_oauth_credential_source(path, "default", {});
  ASSERT_TRUE(manager.has_value());
  auto client = new_kelmor_client(*manager, drive.base_url(), std::string("r"), {});
  ASSERT_TRUE(client.has_value()) << client.error().to_string();
  drive.accept_bearer_token("access-1");

  KelmorRequest request;
  request.path = "/v1/instances/i-1";
  // The stored token has expired, so the attempt refreshes first and the drive sees access-1 and
  // never a-0.
  auto first = send_authorized_attempt(*client, request, nullptr);
  ASSERT_TRUE(first.has_value()) << first.error().to_string();
  EXPECT_EQ(first->sent_access_token, "access-1");
  // The attempt returns the values it sent that must not be shown, and the parser replaces them in
  // the server's text. Leaving them out would let the token through in the message.
  auto error = parse_fep_error_response(*client, first->status, first->headers, first->body, first->sensitive_values);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->fep_error()->message, "you sent Bearer ***");

  // A 401 leads to one forced refresh, and the next attempt carries the new token.
  drive.revoke_bearer_token("access-1");
  drive.accept_bearer_token("access-2");
  // By its expiry access-1 is still good, so it is sent once more and the refusal comes from the
  // service. The attempt reports the 401 and does not refresh by itself.
  auto refused = send_authorized_attempt(*client, request, nullptr);
  ASSERT_EQ(refused->status, 401);
  // Passing the token that was sent lets force_refresh compare it with the stored one and skip the
  // request if someone has already replaced it.
  ASSERT_TRUE(force_refresh(*manager, refused->sent_access_token).has_value());
  auto again = send_authorized_attempt(*client, request, nullptr);
  EXPECT_EQ(again->sent_access_token, "access-2");
  EXPECT_EQ(again->status, 400);

  // Requests for another Instance never carry these tokens.
  request.path = "/v1/instances/i-2/spaces";
  // The record belongs to i-1 and the path names i-2, so the attempt fails with an Auth error
  // instead of returning a response.
  auto other = send_authorized_attempt(*client, request, nullptr);
  ASSERT_FALSE(other.has_value());
  EXPECT_EQ(other.error().kind(), KelmorClientError::Kind::Auth);

  auto after = unauthorized_after_refresh_error(*client, platform::HttpHeaders{}, {});
  EXPECT_EQ(after.to_string(),
            "Authentication failed: HTTP 401 [login_required] Access Token remained unauthorized after one refresh; run "
            "jov-kelmor auth login");
}

// Gives each sign-in its own directory, server and captured prompt, so scripted answers, request
// counts and stored files do not carry over between cases.
struct LoginFixture {
  testkit::TempDir dir;
  testkit::FakeOAuthServer server;
  std::ostringstream prompt;

  CliResult<infra::StoredOAuthCredentials> login() {
    auto client = new_oauth_endpoint_client(server.base_url(), {}, agent::new_request_tracker());
    EXPECT_TRUE(client.has_value());
    DeviceLoginRequest request{"cid", "i-1", "box", dir / "credentials.toml", "default"};
    return device_authorization_login(request, *client, prompt);
  }
};

TEST(DeviceLogin, PendingThenGrantStoresTheTokens) {
  LoginFixture f;
  // Neither a pending nor an unavailable answer ends the polling, so the grant arrives with the
  // third request.
  f.server.script_polls(
      {poll(PollAnswer::Kind::Pending), poll(PollAnswer::Kind::Unavailable), poll(PollAnswer::Kind::Grant)});
  auto stored = f.login();
  ASSERT_TRUE(stored.has_value()) << agent::fmt_cli_error(stored.error());
  EXPECT_EQ(f.server.poll_requests(), 3u);
  EXPECT_EQ(stored->access_token, "access-1");
  EXPECT_EQ(stored->user_id, "u-1");
  EXPECT_EQ(stored->auth_endpoint, f.server.base_url());
  EXPECT_EQ(read_back(f.dir / "credentials.toml", "default").refresh_token, "refresh-1");
  // The prompt appears once, however many polls follow.
  EXPECT_EQ(f.prompt.str(), "Open this URL to authorize jov-kelmor-cli:\n" + f.server.base_url() +
                                "activate?user_code=ABCD-EFGH\nWaiting for authorization\u2026\n");
}

TEST(DeviceLogin, RefusalsEndTheSignIn) {
  struct Case {
    PollAnswer::Kind kind;
    std::string message;
  };
  const Case cases[] = {
      {PollAnswer::Kind::AccessDenied, "HTTP 400 [access_denied] OAuth authorization failed (RequestId: oauth-req)"},
      {PollAnswer::Kind::ExpiredToken, "HTTP 400 [expired_token] OAuth authorization failed (RequestId: oauth-req)"},
  };
  for (const Case& c : cases) {
    LoginFixture f;
    f.server.script_polls({poll(c.kind)});
    auto stored = f.login();
    ASSERT_FALSE(stored.has_value());
    EXPECT_EQ(*stored.error().text(), c.message);
    // A refused sign-in must not leave even an empty credentials file behind.
    EXPECT_FALSE(std::filesystem::exists(f.dir / "credentials.toml"));
  }
}

TEST(DeviceLogin, TheDeviceCodeExpiresLocally) {
  LoginFixture f;
  f.server.set_device_timing(1, 2);
  auto stored = f.login();
  ASSERT_FALSE(stored.has_value());
  // The text has no HTTP status, unlike the expired_token answer of the server in the test above:
  // the sign-in gave up by its own clock.
  EXPECT_EQ(*stored.error().text(), "[expired_token] Device authorization expired; run auth login again");
  EXPECT_EQ(f.server.poll_requests(), 1u);
}

TEST(DeviceLogin, ControlCharactersInTheVerificationUrlAreRefused) {
  LoginFixture f;
  // The escape sequence would clear a terminal if it were printed, letting the server fake what
  // the user sees. The empty prompt checked below shows that the response is refused before
  // anything is written.
  f.server.set_verification_uri("https://auth.example.com/\x1b[2Jfake");
  auto stored = f.login();
  ASSERT_FALSE(stored.has_value());
  EXPECT_EQ(*stored.error().text(),
            "invalid OAuth response: Device Authorization response contains an invalid required field");
  EXPECT_EQ(f.prompt.str(), "");
  LoginFixture plain;
  plain.server.set_verification_uri("http://auth.example.com/activate");
  EXPECT_EQ(*plain.login().error().text(), "invalid OAuth response: verification URI must use HTTPS without userinfo");
}

// Runs in a child: a shutdown request stays for the rest of the process.
// Exits 0 when Ctrl-C during the polling ends the sign-in as cancelled.
[[noreturn]] void ctrl_c_while_polling_cancels() {
  LoginFixture f;
  // The signal waits for the first poll, when the sign-in is known to be under way. Raised too
  // early, SIGINT could meet its default action and kill the process.
  std::thread interrupt([&] {
    while (f.server.poll_requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::raise(SIGINT);
  });
  auto stored = f.login();
  interrupt.join();
  // The exit codes keep the failures apart: 1 for a sign-in that succeeded, 2 for one that ended
  // with another error, whose text goes to stderr first.
  if (stored.has_value()) std::_Exit(1);
  if (*stored.error().text() != "OAuth login cancelled") {
    std::fprintf(stderr, "%s\n", stored.error().text()->c_str());
    std::_Exit(2);
  }
  std::_Exit(0);
}

TEST(DeviceLogin, CtrlCWhilePollingCancels) {
  // Threads of earlier cases may still hold locks a fork would copy.
  const testkit::FreshProcessDeathTests fresh;
  // The child must exit by itself with code 0; being killed by the signal does not count.
  EXPECT_EXIT(ctrl_c_while_polling_cancels(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zib::kelmor::domain
