/*
 * Tests how a client is built from profile, environment and stored credentials, and how its
 * failures become command errors. The builders resolve the auth mode first, then gather the keys
 * or tokens for that mode together with endpoint and region. Clients that build are tried against
 * a fake service held by the fixture, which also redirects HOME and clears the variables that
 * would leak in from outside. Further tests cover the owner of a new space, which depends on the
 * client's mode, and the bandwidth limiter.
 */
#include "kelmor/src/handler/run_setup/client_building.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/space_owner.hpp"
#include "platform/env/environment.hpp"
#include "platform/time/format.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using platform::env::EnvGuard;
using testing::failure_of;
using testing::message_of;

// Code and message are fixed, so the HTTP status alone decides the variant in the table below. An
// empty status stands for an error that came without one.
domain::FepError fep(std::optional<std::uint16_t> status) {
  domain::FepError error;
  error.code = "Code";
  error.message = "text";
  error.status_code = status;
  return error;
}

TEST(MapClientError, VariantFollowsTheFailure) {
  using V = agent::CliErrorVariant;
  using domain::KelmorClientError;
  struct Case {
    KelmorClientError error;
    V variant;
  };
  // Transport and body failures count as transfer failures, while bad JSON, headers or responses
  // are validation errors. Service errors go by status: 409 and 412 are conflicts, 429 and 503 are
  // rate limits, and 408 and 501 are transfer failures. Other statuses such as 400 and 418, or
  // none at all, stay Unknown.
  const Case cases[] = {
      {KelmorClientError::http(platform::HttpError{platform::HttpErrorKind::Timeout, std::nullopt, "slow"}),
       V::TransferFailed},
      {KelmorClientError::body_io(platform::IoError{platform::IoErrorKind::UnexpectedEof, "cut"}), V::TransferFailed},
      {KelmorClientError::json("bad"), V::ValidationError},
      {KelmorClientError::client("bad header"), V::ValidationError},
      {KelmorClientError::invalid_response("empty response body"), V::ValidationError},
      {KelmorClientError::fep(fep(401)), V::AuthFailed},
      {KelmorClientError::fep(fep(403)), V::PermissionDenied},
      {KelmorClientError::fep(fep(404)), V::NotFound},
      {KelmorClientError::fep(fep(409)), V::Conflict},
      {KelmorClientError::fep(fep(412)), V::Conflict},
      {KelmorClientError::fep(fep(429)), V::RateLimited},
      {KelmorClientError::fep(fep(503)), V::RateLimited},
      {KelmorClientError::fep(fep(408)), V::TransferFailed},
      {KelmorClientError::fep(fep(501)), V::TransferFailed},
      {KelmorClientError::fep(fep(400)), V::Unknown},
      {KelmorClientError::fep(fep(418)), V::Unknown},
      {KelmorClientError::fep(fep(std::nullopt)), V::Unknown},
  };
  for (const Case& c : cases) {
    const std::string text = c.error.to_string();
    agent::CliError mapped = map_client_error(c.error);
    EXPECT_EQ(mapped.variant(), c.variant) << text;
    // Mapping changes the kind of error but must keep the client's text word for word.
    EXPECT_EQ(message_of(mapped), text);
  }
  // An auth failure already holds a finished command error, which must come out with its own
  // variant and text instead of being classified again.
  const agent::CliError carried = agent::CliError::config_missing("[login_required] x");
  EXPECT_EQ(message_of(map_client_error(domain::KelmorClientError::auth(carried))), "[login_required] x");
  EXPECT_EQ(map_client_error(domain::KelmorClientError::auth(carried)).variant(), V::ConfigMissing);
  // Ties the validation variant to process exit code 6, which scripts can see.
  EXPECT_EQ(agent::cli_error_exit_code(map_client_error(domain::KelmorClientError::json("x"))), 6);
}

// Provides a fake service with one access key and one instance, a temporary home directory, and an
// environment without settings from outside. Tests write the config under .zib in that home and
// call the builders with args; a guard declared inside a test sets a variable on top of the
// cleared state.
class ClientBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    service.add_access_key("AK", "SK");
    service.model().add_instance("i-1", "main");
    // write_config puts its file into this directory, so it has to exist before a test body runs.
    std::filesystem::create_directory(dir / ".zib");
  }

  void write_config(const std::string& text) { testkit::write_file_text(dir / ".zib" / "config.toml", text); }

  // The client answers a read of instance i-1 from the fake service.
  void expect_reaches_the_service(const domain::KelmorClient& client) {
    auto read = domain::get_instance(client, "i-1");
    // A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(read.has_value()) << read.error().to_string();
    EXPECT_EQ(read->instance.name, "main");
  }

  testkit::FakeDriveService service;
  testkit::TempDir dir;
  // Declared after dir, because members are initialized in order and this one reads dir's path.
  // Destruction runs in reverse, so the guards go before the directory does.
  EnvGuard home = EnvGuard::set("HOME", dir.path().string());
  EnvGuard config_path = EnvGuard::unset("ZIB_CONFIG_PATH");
  EnvGuard credentials_path = EnvGuard::unset("ZIB_CREDENTIALS_PATH");
  EnvGuard mode = EnvGuard::unset("KELMOR_AUTH_MODE");
  EnvGuard access = EnvGuard::unset("KELMOR_ACCESS_KEY");
  EnvGuard secret = EnvGuard::unset("KELMOR_SECRET_KEY");
  EnvGuard token = EnvGuard::unset("KELMOR_SECURITY_TOKEN");
  EnvGuard access_token = EnvGuard::unset("KELMOR_ACCESS_TOKEN");
  EnvGuard refresh_token = EnvGuard::unset("KELMOR_REFRESH_TOKEN");
  EnvGuard endpoint = EnvGuard::unset("KELMOR_ENDPOINT");
  EnvGuard region = EnvGuard::unset("KELMOR_REGION");
  // The defaults select the profile named default and bring a request tracker, both of which tests
  // below rely on.
  agent::GlobalArgs args = agent::global_args_default();
};

TEST_F(ClientBuilding, AccessKeysFromProfileAndEnvironment) {
  write_config("[work]\nregion = \"cn-test\"\n[work.kelmor]\nendpoint = \"" + service.base_url() +
               "\"\naccess_key_id = \"AK\"\nsecret_access_key = \"SK\"\n");
  args.profile = "work";
  auto client = build_kelmor_client(args, std::nullopt);
  ASSERT_TRUE(client.has_value()) << failure_of(client);
  expect_reaches_the_service(*client);
  // The ids of the read land in the tracker of args, which shows that the client records into it.
  EXPECT_FALSE(args.request_trace->snapshot().ids.empty());

  auto context = build_command_context(args, KelmorAuthMode::Aksk);
  ASSERT_TRUE(context.has_value()) << failure_of(context);
  EXPECT_EQ(context->mode.mode, KelmorAuthMode::Aksk);
  // The region stands in [work] itself, not in [work.kelmor], and still reaches the context.
  EXPECT_EQ(context->profile.region, "cn-test");

  // An empty file rather than a missing one: reading succeeds and the build goes on to look for
  // keys. From here the variables are added one at a time, so each step uncovers the next missing
  // setting.
  write_config("");
  args.profile = "default";
  EXPECT_EQ(failure_of(build_kelmor_client(args, std::nullopt)), "KELMOR_ACCESS_KEY is required");
  // The empty value counts as set, so the error moves on from the access key to the secret key.
  EnvGuard key = EnvGuard::set("KELMOR_ACCESS_KEY", "");
  EXPECT_EQ(failure_of(build_kelmor_client(args, std::nullopt)), "KELMOR_SECRET_KEY is required");
  EnvGuard secret_key = EnvGuard::set("KELMOR_SECRET_KEY", "SK");
  // Presence is what counts; without an endpoint the client cannot be made.
  auto no_endpoint = build_kelmor_client(args, std::nullopt);
  ASSERT_FALSE(no_endpoint.has_value());
  EXPECT_EQ(no_endpoint.error().variant(), agent::CliErrorVariant::ConfigMissing);
  // rfind with position 0 looks only at the start of the text, so this is a prefix test.
  EXPECT_EQ(message_of(no_endpoint.error()).rfind("[missing_resource_config] ", 0), 0u) << message_of(no_endpoint.error());
  EnvGuard env_endpoint = EnvGuard::set("KELMOR_ENDPOINT", service.base_url());
  EnvGuard env_region = EnvGuard::set("KELMOR_REGION", "cn-test");
  // Nothing but the endpoint and region was added, so the environment alone is enough to build a
  // client.
  EXPECT_TRUE(build_kelmor_client(args, std::nullopt).has_value());

  args.profile = "";
  // Refused although the environment now has everything else, so the profile name is checked
  // regardless of where the settings come from.
  EXPECT_EQ(failure_of(build_kelmor_client(args, std::nullopt)), "Invalid profile name: profile must not be empty");
}

// A failure once the mode is resolved carries that mode to the error exit;
// one before it (an empty profile name, an unreadable file) carries none.
TEST_F(ClientBuilding, AFailureAfterTheModeIsResolvedCarriesIt) {
  struct Case {
    const char* name;
    std::string config;
    std::string profile;
    std::optional<KelmorAuthMode> requested;
    std::optional<KelmorAuthMode> carried;
  };
  const std::string oauth_section = "[default.kelmor]\nauth_mode = \"oauth\"\n";
  // The third row requests unified against a profile that says oauth, and the error must carry the
  // requested mode. The last row requests oauth, yet carries nothing, because the empty name fails
  // before the request is considered.
  const std::vector<Case> cases = {
      {"aksk by default, no keys", "", "default", std::nullopt, KelmorAuthMode::Aksk},
      {"oauth from the profile, no tokens", oauth_section, "default", std::nullopt, KelmorAuthMode::Oauth},
      {"unified requested, no endpoint", oauth_section, "default", KelmorAuthMode::Unified, KelmorAuthMode::Unified},
      {"unreadable file", "[default\n", "default", std::nullopt, std::nullopt},
      {"empty profile name", oauth_section, "", KelmorAuthMode::Oauth, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_config(c.config);
    args.profile = c.profile;
    auto client = build_kelmor_client(args, c.requested);
    ASSERT_FALSE(client.has_value());
    EXPECT_EQ(client.error().auth_mode(), c.carried) << message_of(client.error());
    // The command context is built by another function, so the same rule is checked for it
    // separately.
    auto context = build_command_context(args, c.requested);
    ASSERT_FALSE(context.has_value());
    EXPECT_EQ(context.error().auth_mode(), c.carried) << message_of(context.error());
  }
}

// A refusal of the keys names the region and key the client signed with and
// where each came from; what the service does not refuse says nothing of them.
TEST_F(ClientBuilding, ARefusedKeyNamesWhereTheSigningSettingsCameFrom) {
  // The key id is known to the service but the secret is wrong, so building succeeds and the
  // refusal comes with the first request.
  write_config("[work]\nregion = \"cn-test\"\n[work.kelmor]\nendpoint = \"" + service.base_url() +
               "\"\naccess_key_id = \"AK\"\nsecret_access_key = \"WRONG\"\n");
  args.profile = "work";
  const std::string config = (dir / ".zib" / "config.toml").string();
  // Covers both ways to aksk, by default and by request, since the note must not depend on how the
  // mode was chosen.
  for (const std::optional<KelmorAuthMode> requested : {std::optional<KelmorAuthMode>(), std::optional(KelmorAuthMode::Aksk)}) {
    auto client = build_kelmor_client(args, requested);
    ASSERT_TRUE(client.has_value()) << failure_of(client);
    auto refused = domain::get_instance(*client, "i-1");
    ASSERT_FALSE(refused.has_value());
    const agent::CliError mapped = map_client_error(refused.error());
    EXPECT_EQ(mapped.variant(), agent::CliErrorVariant::PermissionDenied) << message_of(mapped);
    // The note is kept apart from the message, as the last check in this loop confirms, so whoever
    // prints the error must add it.
    ASSERT_TRUE(mapped.signing_note());
    const std::string& note = *mapped.signing_note();
    // The beginning and the end of the note are compared, but not the form in which the key itself
    // appears between them. Region and key name different tables because they stand in different
    // tables of the file.
    EXPECT_EQ(note.rfind(" (signed with region 'cn-test' from [work] in " + config + "; access key '", 0), 0u) << note;
    EXPECT_TRUE(note.ends_with("' from [work.kelmor] in " + config + ")")) << note;
    EXPECT_EQ(message_of(mapped).find("signed with"), std::string::npos) << message_of(mapped);
  }
  write_config("[work]\nregion = \"cn-test\"\n[work.kelmor]\nendpoint = \"" + service.base_url() +
               "\"\naccess_key_id = \"AK\"\nsecret_access_key = \"SK\"\n");
  // The keys are right this time and the instance does not exist. That is no refusal of the keys,
  // so the error gets no note.
  auto missing = domain::get_instance(*build_kelmor_client(args, std::nullopt), "i-none");
  ASSERT_FALSE(missing.has_value());
  EXPECT_FALSE(map_client_error(missing.error()).signing_note()) << missing.error().to_string();
}

TEST_F(ClientBuilding, OAuthWithStoredTokens) {
  service.accept_bearer_token("stored-access");
  write_config("[default.kelmor]\nendpoint = \"" + service.base_url() + "\"\nregion = \"cn-test\"\nauth_mode = \"oauth\"\n");
  // The mode comes from the profile, but no credentials file has been written yet, so the user is
  // told to sign in.
  EXPECT_EQ(failure_of(build_kelmor_client(args, std::nullopt)),
            "[login_required] usable OAuth credentials are required; run jov-kelmor auth login");

  const auto path = dir / ".zib" / "credentials.toml";
  infra::StoredOAuthCredentials record;
  record.access_token = "stored-access";
  // Thirty seconds from now the token is unexpired but close to its end, and the record has no
  // refresh token to renew it.
  record.expires_at = platform::format_rfc3339(std::chrono::system_clock::now() + std::chrono::seconds(30));
  record.instance_id = "i-1";
  record.user_id = " u-9 ";
  // The file does not exist at this point; reading it must still give a value that can be filled
  // and saved.
  auto file = infra::read_credentials_file(path);
  ASSERT_TRUE(file.has_value());
  // Storing changes the loaded value in memory, and the save below brings it to disk, where the
  // status call reads it. Both steps are needed after each change to the record.
  ASSERT_TRUE(infra::store_kelmor_credentials(*file, "default", record));
  ASSERT_TRUE(infra::save_credentials_file(*file, path));
  // Valid for 30 seconds but not refreshable: not ready.
  auto soon = oauth_credential_status(args);
  ASSERT_TRUE(soon.has_value()) << failure_of(soon);
  EXPECT_EQ(soon->access_token_expiry, "valid");
  EXPECT_FALSE(soon->ready);

  record.expires_at = platform::format_rfc3339(std::chrono::system_clock::now() + std::chrono::hours(1));
  ASSERT_TRUE(infra::store_kelmor_credentials(*file, "default", record));
  ASSERT_TRUE(infra::save_credentials_file(*file, path));
  auto status = oauth_credential_status(args);
  EXPECT_EQ(status->credential_source, "credentials_file");
  // With an hour left the token is ready even without a refresh token, so the short remaining time
  // was what held it back before.
  EXPECT_TRUE(status->ready);
  auto client = build_kelmor_client(args, std::nullopt);
  ASSERT_TRUE(client.has_value()) << failure_of(client);
  // An OAuth client works through a token manager, which must therefore be present.
  ASSERT_NE(client->token_manager(), nullptr);
  EXPECT_FALSE(client->state().signing_note);  // a token names no keys
  expect_reaches_the_service(*client);

  // A space of this user: the id stored with the sign-in, trimmed.
  cli::CreateArgs crt;
  crt.target.path = "kelmor://i-1/new-space";
  auto owner = resolve_space_owner(*client, crt);
  ASSERT_TRUE(owner.has_value()) << failure_of(owner);
  EXPECT_TRUE(owner->oauth);
  EXPECT_TRUE(owner->needs_user);
  // Stored as " u-9 ", so this also proves the trimming.
  EXPECT_EQ(owner->owner_id, "u-9");
  crt.owner_id = "someone";
  // An explicit owner id settles the owner, so the signed-in user is no longer needed.
  EXPECT_FALSE(resolve_space_owner(*client, crt)->needs_user);
}

TEST_F(ClientBuilding, OAuthWithEnvironmentTokensHasNoUser) {
  write_config("[default.kelmor]\nendpoint = \"" + service.base_url() + "\"\nregion = \"cn-test\"\n");
  // A refresh token alone already makes the environment the credential source, but the access
  // token counts as missing and the status is not ready.
  EnvGuard only_refresh = EnvGuard::set("KELMOR_REFRESH_TOKEN", "r");
  auto status = oauth_credential_status(args);
  EXPECT_EQ(status->credential_source, "environment");
  EXPECT_EQ(status->access_token_expiry, "missing");
  EXPECT_FALSE(status->ready);
  EnvGuard env_token = EnvGuard::set("KELMOR_ACCESS_TOKEN", "env-access");
  // The config names no auth_mode, so oauth has to be requested here; otherwise the default would
  // be aksk.
  auto client = build_kelmor_client(args, KelmorAuthMode::Oauth);
  ASSERT_TRUE(client.has_value()) << failure_of(client);
  cli::CreateArgs crt;
  crt.target.path = "kelmor://i-1/new-space";
  auto owner = resolve_space_owner(*client, crt);
  // Tokens from the environment come without the user id that a stored sign-in has, so an owner
  // cannot be derived and has to be given as --owner-id.
  ASSERT_FALSE(owner.has_value());
  EXPECT_EQ(message_of(owner.error()).rfind("[oauth_user_id_required] OAuth Space creation requires --owner-id", 0), 0u);
}

TEST_F(ClientBuilding, UnifiedModeSignsWithTheSignInKeys) {
  const auto sign_in = dir / "sign-in.json";
  testkit::write_file_text(sign_in, R"({"profiles": {"default": {"access-key": "AK", "secret-key": "SK"}}})");
  EnvGuard config_file = EnvGuard::set("HORVANTEEL_CLI_CONFIG_FILE", sign_in.string());
  EnvGuard profile = EnvGuard::unset("HORVANTEEL_PROFILE");
  // The profile has no access keys, so those used for signing can only come from the sign-in file.
  write_config("[default.kelmor]\nendpoint = \"" + service.base_url() + "\"\nregion = \"cn-test\"\n");
  auto client = build_kelmor_client(args, KelmorAuthMode::Unified);
  ASSERT_TRUE(client.has_value()) << failure_of(client);
  expect_reaches_the_service(*client);
  // The fake service keeps a result for the signatures it checked; going through them shows a
  // wrong signature along with its reason.
  for (const auto& check : service.signature_checks()) EXPECT_TRUE(check.ok) << check.reason;

  auto plan = build_transfer_context(args, KelmorAuthMode::Unified);
  ASSERT_TRUE(plan.has_value()) << failure_of(plan);
  EXPECT_TRUE(plan->client.has_value());
  // The config still has no access keys here. An aksk request nevertheless gives a context, just
  // without a client, where build_kelmor_client would fail.
  EXPECT_FALSE(build_transfer_context(args, KelmorAuthMode::Aksk)->client.has_value());

  // Access-key clients never need an owner.
  write_config("[default.kelmor]\nendpoint = \"" + service.base_url() +
               "\"\nregion = \"cn-test\"\naccess_key_id = \"AK\"\nsecret_access_key = \"SK\"\n");
  cli::CreateArgs crt;
  crt.target.path = "kelmor://i-1/new-space";
  auto owner = resolve_space_owner(*build_kelmor_client(args, std::nullopt), crt);
  ASSERT_TRUE(owner.has_value());
  // With access keys both the oauth flag and the owner id stay unset, and that is a success, not
  // an error.
  EXPECT_FALSE(owner->oauth);
  EXPECT_FALSE(owner->owner_id.has_value());
}

TEST(BandwidthLimiter, SizesAndRefusals) {
  // No limit is a success with a null pointer, so callers must test the pointer before they use
  // it.
  EXPECT_EQ(build_bandwidth_limiter(std::nullopt).value(), nullptr);
  auto limiter = build_bandwidth_limiter(std::string("1MB"));
  ASSERT_TRUE(limiter.has_value());
  ASSERT_NE(*limiter, nullptr);
  // An empty bucket of 1 MiB per second asks for about half a second for half of it.
  auto wait = (*limiter)->try_acquire(512 * 1024);
  ASSERT_TRUE(wait.has_value());
  // Half of 1 MiB at 1 MiB per second takes 500 milliseconds. The bound of 400 leaves room for
  // what the bucket gains between its creation and the call.
  EXPECT_GE(wait->count(), 400);
  // A text without a leading number is refused, and the message repeats it along with the accepted
  // units.
  EXPECT_EQ(failure_of(build_bandwidth_limiter(std::string("fast"))),
            "invalid bandwidth limit 'fast': expected <number>[B|KB|MB|GB|TB]");
}

}  // namespace
}  // namespace zib::kelmor::handler
