// `jov-kelmor-cli auth` end to end against a loopback authorization server:
// sign-in with pending and slow_down answers, status, logout, and the
// refusals; and the resolution of the sign-in settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/auth/login_settings.hpp"
#include "platform/env/environment.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_oauth_server/fake_oauth_server.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using testkit::PollAnswer;

PollAnswer poll(PollAnswer::Kind kind, std::optional<std::uint64_t> interval = std::nullopt) {
  return PollAnswer{kind, interval, std::nullopt};
}

struct AuthCli {
  testkit::TempDir home;
  testkit::FakeOAuthServer server;

  testkit::CliRun run(std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = {{"KELMOR_AUTH_MODE", "oauth"},
                   {"KELMOR_AUTH_ENDPOINT", server.base_url()},
                   {"KELMOR_DEFAULT_INSTANCE", "i-1"},
                   {"KELMOR_ACCESS_TOKEN", std::nullopt},
                   {"KELMOR_REFRESH_TOKEN", std::nullopt},
                   {"KELMOR_ENDPOINT", std::nullopt}};
    options.timeout = std::chrono::seconds(60);
    args.push_back("-o");
    args.push_back("json");
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }

  static nlohmann::json data_of(const testkit::CliRun& run) {
    auto parsed = nlohmann::json::parse(run.stdout_data, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json() : parsed.value("data", nlohmann::json());
  }

  std::filesystem::path credentials() const { return home.path() / ".zib" / "credentials.toml"; }
};

TEST(AuthCommandEndToEnd, LoginStatusAndLogout) {
  AuthCli cli;
  cli.server.script_polls({poll(PollAnswer::Kind::Pending), poll(PollAnswer::Kind::SlowDown),
                           poll(PollAnswer::Kind::Grant)});
  testkit::CliRun login = cli.run({"auth", "login", "--device-name", "test box"});
  ASSERT_EQ(login.exit_code, 0) << login.stderr_data << login.stdout_data;
  EXPECT_NE(login.stderr_data.find("Open this URL to authorize jov-kelmor-cli:\n"), std::string::npos);
  EXPECT_NE(login.stderr_data.find("activate?user_code=ABCD-EFGH\n"), std::string::npos);
  EXPECT_EQ(login.stderr_data.find("activate\n"), std::string::npos);  // nor the plain address
  nlohmann::json logged_in = AuthCli::data_of(login);
  EXPECT_EQ(logged_in["status"], "logged_in");
  EXPECT_EQ(logged_in["instance_id"], "i-1");
  EXPECT_EQ(logged_in["user_id"], "u-1");
  EXPECT_EQ(logged_in["scope"], nlohmann::json({"files.read", "files.write"}));
  EXPECT_EQ(login.stdout_data.find("access-1"), std::string::npos);
  EXPECT_EQ(cli.server.poll_requests(), 3u);
  auto device_request = cli.server.requests().front();
  EXPECT_EQ(testkit::parse_form(device_request.body).at("device_name"), "test box");

  std::string file_text;
  {
    std::ifstream in(cli.credentials());
    file_text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(file_text.find("access-1"), std::string::npos);  // tokens are stored encrypted
  EXPECT_NE(file_text.find("ENC:"), std::string::npos);

  nlohmann::json status = AuthCli::data_of(cli.run({"auth", "status"}));
  EXPECT_EQ(status["mode"], "oauth");
  EXPECT_EQ(status["source"], "environment");
  EXPECT_EQ(status["credential_source"], "credentials_file");
  EXPECT_EQ(status["access_token_expiry"], "valid");
  EXPECT_EQ(status["ready"], true);

  nlohmann::json preview = AuthCli::data_of(cli.run({"auth", "logout", "--dry-run"}));
  EXPECT_EQ(preview["status"], "would_log_out");
  EXPECT_EQ(preview["would_clear"], true);
  EXPECT_EQ(AuthCli::data_of(cli.run({"auth", "logout"}))["status"], "logged_out");
  auto written = std::filesystem::last_write_time(cli.credentials());
  EXPECT_EQ(AuthCli::data_of(cli.run({"auth", "logout"}))["status"], "already_logged_out");
  EXPECT_EQ(std::filesystem::last_write_time(cli.credentials()), written);
  EXPECT_EQ(AuthCli::data_of(cli.run({"auth", "status"}))["access_token_expiry"], "missing");
}

TEST(AuthCommandEndToEnd, DeniedSignInFailsWithTheServersCode) {
  AuthCli cli;
  cli.server.script_polls({poll(PollAnswer::Kind::AccessDenied)});
  testkit::CliRun login = cli.run({"auth", "login"});
  EXPECT_EQ(login.exit_code, 2) << login.stdout_data;
  EXPECT_NE(login.stderr_data.find("OAuth authorization failed"), std::string::npos) << login.stderr_data;
  EXPECT_NE(login.stderr_data.find("access_denied"), std::string::npos) << login.stderr_data;
  EXPECT_FALSE(std::filesystem::exists(cli.credentials()));
}

TEST(AuthCommandEndToEnd, RefusalsComeBeforeAnyRequest) {
  AuthCli cli;
  testkit::CliRun aksk = cli.run({"auth", "login", "--auth-mode", "aksk"});
  EXPECT_EQ(aksk.exit_code, 6);
  EXPECT_NE(aksk.stderr_data.find("auth login requires OAuth mode"), std::string::npos);
  testkit::CliRun unified = cli.run({"auth", "logout", "--auth-mode", "unified"});
  EXPECT_EQ(unified.exit_code, 6);
  EXPECT_NE(unified.stderr_data.find("Kelmor Unified auth logout for profile 'default' is managed externally"), std::string::npos);
  nlohmann::json dry = AuthCli::data_of(cli.run({"auth", "login", "--dry-run", "--auth-endpoint", "http://127.0.0.1:9/x"}));
  EXPECT_EQ(dry["auth_endpoint"], "http://127.0.0.1:9/x/");
  EXPECT_EQ(dry["network_requests"], 0);
  testkit::CliRun plain = cli.run({"auth", "login", "--auth-endpoint", "http://auth.example.com"});
  EXPECT_EQ(plain.exit_code, 6);
  testkit::CliRun same_origin =
      cli.run({"auth", "login", "--endpoint", "https://h.example.com:443", "--auth-endpoint", "https://h.example.com/oauth"});
  EXPECT_NE(same_origin.stderr_data.find("must use different origins"), std::string::npos);
  EXPECT_EQ(cli.server.requests().size(), 0u);
  nlohmann::json unified_status = AuthCli::data_of(cli.run({"auth", "--auth-mode", "unified"}));
  EXPECT_EQ(unified_status["mode"], "unified");
  EXPECT_EQ(unified_status["source"], "command_line");
  EXPECT_TRUE(unified_status.contains("sdk_code"));
}

// --describe answers with the auth command's description before the
// authentication mode is resolved: every action, every mode, no sign-in and
// no request.
TEST(AuthCommandEndToEnd, DescribeAnswersBeforeAnySignIn) {
  struct Case {
    std::vector<std::string> args;
    std::string label;
  };
  const std::vector<Case> cases = {
      {{"auth", "--describe"}, "jov-kelmor auth"},
      {{"auth", "status", "--describe"}, "jov-kelmor auth"},
      {{"auth", "login", "--describe"}, "jov-kelmor auth"},
      {{"auth", "logout", "--describe"}, "jov-kelmor auth"},
      {{"auth", "login", "--describe", "--auth-mode", "aksk"}, "jov-kelmor auth"},
      {{"auth", "logout", "--describe", "--auth-mode", "unified"}, "jov-kelmor auth"},
      {{"auth", "--describe", "--profile", "missing"}, "jov-kelmor auth"},
  };
  AuthCli cli;
  for (const Case& c : cases) {
    testkit::CliRun run = cli.run(c.args);
    ASSERT_EQ(run.exit_code, 0) << c.label << run.stderr_data;
    nlohmann::json envelope = nlohmann::json::parse(run.stdout_data, nullptr, false);
    EXPECT_EQ(envelope.value("command", ""), c.label) << run.stdout_data;
    nlohmann::json data = AuthCli::data_of(run);
    EXPECT_EQ(data["command"], c.label);
    EXPECT_EQ(data["layer"], "meta");
    EXPECT_EQ(data["scenario_routing"]["mode_resolution"],
              "--auth-mode <MODE> > profile auth_mode > KELMOR_AUTH_MODE > aksk")
        << c.label;
  }
  EXPECT_EQ(cli.server.requests().size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(cli.credentials()));
}

TEST(AuthCommandEndToEnd, UnifiedStatusAsksTheSignInProviderOfTheProfile) {
  AuthCli cli;
  const std::filesystem::path config = cli.home.path() / ".horvanteel" / "config.json";
  std::filesystem::create_directories(config.parent_path());
  std::ofstream(config) << R"({"current": "work", "profiles": {"work": {"mode": "ak",
      "access-key": "AKID-unified", "secret-key": "never-printed"}}})";
  testkit::CliRun ready = cli.run({"auth", "--auth-mode", "unified", "--profile", "work"});
  ASSERT_EQ(ready.exit_code, 0) << ready.stderr_data;
  nlohmann::json status = AuthCli::data_of(ready);
  EXPECT_EQ(status["ready"], true);
  EXPECT_EQ(status["provider_name"], "CliProvider");
  EXPECT_EQ(ready.stdout_data.find("never-printed"), std::string::npos);

  nlohmann::json missing = AuthCli::data_of(cli.run({"auth", "--auth-mode", "unified", "--profile", "absent"}));
  EXPECT_EQ(missing["ready"], false);
  EXPECT_EQ(missing["sdk_code"], "CliConfigProfileNotFound");
}

TEST(AuthCommandEndToEnd, AkskStatusNamesKeyPresenceOnly) {
  AuthCli cli;
  auto set = cli.run({"config", "set", "access_key_id", "AKID-status"});
  ASSERT_EQ(set.exit_code, 0) << set.stderr_data;
  testkit::CliRun run = cli.run({"auth", "status", "--auth-mode", "aksk"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
  EXPECT_EQ(run.stdout_data.find("AKID-status"), std::string::npos);
  const nlohmann::json expected = {{"access_token_expiry", nullptr},
                                   {"credential_source", "resolved_profile"},
                                   {"expires_at", nullptr},
                                   {"has_access_key", true},
                                   {"has_access_token", nullptr},
                                   {"has_refresh_token", nullptr},
                                   {"has_secret_key", false},
                                   {"has_security_token", false},
                                   {"instance_id", nullptr},
                                   {"mode", "aksk"},
                                   {"oauth_service_integration", "not_applicable"},
                                   {"ready", false},
                                   {"scope", nullptr},
                                   {"source", "command_line"}};
  EXPECT_EQ(AuthCli::data_of(run), expected);

  nlohmann::json oauth = AuthCli::data_of(cli.run({"auth", "status"}));
  EXPECT_EQ(oauth["credential_source"], "none");
  EXPECT_EQ(oauth["access_token_expiry"], "missing");
  EXPECT_EQ(oauth["has_access_key"], nullptr);
  EXPECT_EQ(oauth["scope"], nullptr);
  EXPECT_EQ(oauth["oauth_service_integration"], "enabled");
}

TEST(LoginSettings, ResolveFromOptionsProfileAndEnvironment) {
  testkit::TempDir dir;
  agent::GlobalArgs args;
  args.config_path = dir / "config.toml";
  args.credentials_path = dir / "credentials.toml";
  using platform::env::EnvGuard;
  std::vector<EnvGuard> guards;
  guards.push_back(EnvGuard::set("KELMOR_DEFAULT_INSTANCE", "env-inst"));
  guards.push_back(EnvGuard::set("KELMOR_AUTH_ENDPOINT", "https://auth.example.com"));
  guards.push_back(EnvGuard::unset("KELMOR_DEVICE_NAME"));
  guards.push_back(EnvGuard::unset("HOSTNAME"));
  guards.push_back(EnvGuard::set("COMPUTERNAME", "pc-1"));
  guards.push_back(EnvGuard::set("KELMOR_OAUTH_CLIENT_ID", "   "));
  { std::ofstream(dir / "config.toml") << "[default.kelmor]\ndefault_instance = \"cfg-inst\"\n"; }

  auto settings = resolve_login_settings(args, cli::LoginArgs{std::string("  "), std::nullopt, std::nullopt});
  ASSERT_TRUE(settings.has_value()) << agent::fmt_cli_error(settings.error());
  EXPECT_EQ(settings->instance_id, "cfg-inst");
  EXPECT_EQ(settings->device_name, "pc-1");
  EXPECT_EQ(settings->client_id, "harbor_e1b9d0");
  auto given = resolve_login_settings(args, cli::LoginArgs{std::string(" i-9 "), std::nullopt, std::nullopt});
  EXPECT_EQ(given->instance_id, " i-9 ");

  auto too_long = resolve_login_settings(args, cli::LoginArgs{std::nullopt, std::nullopt, std::string(65, 'x')});
  EXPECT_EQ(*too_long.error().text(), "OAuth device name must contain 1 to 64 characters and no control characters");
  std::string wide;
  for (int i = 0; i < 64; ++i) wide += "\xC3\xA9";
  EXPECT_TRUE(resolve_login_settings(args, cli::LoginArgs{std::nullopt, std::nullopt, wide}).has_value());

  args.profile = "other";
  auto missing = resolve_login_settings(args, cli::LoginArgs{});
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::ConfigMissing);
  args.profile = "default";
  guards.push_back(EnvGuard::unset("KELMOR_AUTH_ENDPOINT"));
  auto no_endpoint = resolve_login_settings(args, cli::LoginArgs{});
  EXPECT_NE(no_endpoint.error().text()->find("[oauth_auth_endpoint_required]"), std::string::npos);
}

}  // namespace
}  // namespace zib::kelmor::handler
