#include "kelmor/src/handler/meta/doctor.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using cli::KelmorAuthMode;
using nlohmann::json;

constexpr const char* kSecret = "SECRET-never-printed-1234";

// Fakes of the drive client's services, set per test.
struct FakeServices {
  DoctorProfile profile{std::string("https://drive.example.com"), std::string("r1")};
  bool endpoint_ok = true;
  CredentialReport report;
  bool auth_endpoint = true;
  OauthClientIdInfo client_id;
  UnifiedCredentialSummary unified;
  std::optional<ProbeAnswer> probe;
  int probes = 0;

  KelmorDoctorServices services() {
    KelmorDoctorServices s;
    s.load_profile = [this](const agent::GlobalArgs&, KelmorAuthMode) {
      return platform::Expected<DoctorProfile, agent::CliError>(profile);
    };
    s.resolve_endpoint = [this](const DoctorProfile& p) -> platform::Expected<std::string, std::string> {
      if (endpoint_ok && p.endpoint) return *p.endpoint;
      return platform::Unexpected(std::string("client error: KELMOR_ENDPOINT is required"));
    };
    s.describe_credentials = [this](const agent::GlobalArgs&, KelmorAuthMode) {
      return platform::Expected<CredentialReport, agent::CliError>(report);
    };
    s.has_auth_endpoint = [this](const agent::GlobalArgs&) {
      return platform::Expected<bool, agent::CliError>(auth_endpoint);
    };
    s.oauth_client_id = [this] { return client_id; };
    s.unified_credentials = [this](const agent::GlobalArgs&) { return unified; };
    s.probe = [this](const std::string&, std::uint64_t,
                     std::string_view) -> platform::Expected<ProbeAnswer, std::string> {
      ++probes;
      return *probe;
    };
    return s;
  }
};

class KelmorDoctorTest : public ::testing::Test {
 protected:
  KelmorDoctorTest() {
    args.config_path = dir / "config.toml";
    args.credentials_path = dir / "credentials.toml";
  }
  DoctorRows run(std::optional<std::string> check = std::nullopt,
                 std::optional<KelmorAuthMode> mode = KelmorAuthMode::Aksk, bool live = false) {
    cli::DoctorArgs doctor;
    doctor.check = std::move(check);
    doctor.live_network = live;
    auto rows = kelmor_doctor(args, mode, doctor, fakes.services());
    EXPECT_TRUE(rows);
    return rows ? *rows : DoctorRows{};
  }
  agent::DoctorCheck only(const DoctorRows& rows) {
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? agent::DoctorCheck{} : rows.front();
  }

  platform::env::EnvGuard mode_env = platform::env::EnvGuard::unset("KELMOR_AUTH_MODE");
  testkit::TempDir dir;
  agent::GlobalArgs args;
  FakeServices fakes;
};

TEST_F(KelmorDoctorTest, SixRowsInOrderAndNeverASecret) {
  fakes.report.ready = true;
  fakes.report.has_access_key = true;
  fakes.report.has_secret_key = true;
  fakes.report.access_key_source = "credentials_file";
  DoctorRows rows = run();
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"config", "auth", "registry", "network", "mcp", "completion"}));
  agent::DoctorReport report = kelmor_doctor_report("default", rows);
  EXPECT_EQ(report.summary.total, 6u);
  EXPECT_EQ(report.summary.passed, 6u);
  const std::string printed = agent::to_json(report).dump();
  EXPECT_EQ(printed.find(kSecret), std::string::npos);
  EXPECT_EQ(rows[1].details["credential_state"], "configured");
  EXPECT_EQ(rows[1].details["access_key_source"], "credentials_file");
  EXPECT_EQ(rows[1].details["security_token_source"], "none");
  EXPECT_EQ(rows[3].details["live_check"], false);
  EXPECT_EQ(fakes.probes, 0);
}

TEST_F(KelmorDoctorTest, UnknownChecksAndSingleChecks) {
  for (const char* bad : {"Network", "auth ", ""}) {
    cli::DoctorArgs doctor;
    doctor.check = bad;
    auto rows = kelmor_doctor(args, std::nullopt, doctor, fakes.services());
    ASSERT_FALSE(rows) << bad;
    EXPECT_EQ(agent::fmt_cli_error(rows.error()),
              std::string("Validation error: unknown doctor check '") + bad +
                  "': expected auth, config, registry, network, mcp, principles, or completion");
  }
  const auto& principles = only(run("principles"));
  EXPECT_EQ(principles.status, "passed");
  EXPECT_EQ(principles.details["skill_definitions"], 3);
  EXPECT_EQ(principles.details["skill_domains"], json({"kelmor-admin", "kelmor-shared", "kelmor-transfer"}));
  EXPECT_EQ(principles.details["principle_keys"].size(), 6u);
  const auto& registry = only(run("registry"));
  EXPECT_EQ(registry.details["capabilities"], 21);
  EXPECT_EQ(registry.details["domains"].size(), 21u);
}

TEST_F(KelmorDoctorTest, EmptyProfileGivesThreeErrorRows) {
  args.profile = "";
  DoctorRows rows = run(std::nullopt, std::nullopt);
  agent::DoctorReport report = kelmor_doctor_report("", rows);
  EXPECT_EQ(report.summary.failed, 3u);
  EXPECT_EQ(report.summary.passed, 3u);
  for (std::size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(rows[i].message, "Validation error: Invalid profile name: profile must not be empty");
    EXPECT_EQ(rows[i].details, json({{"recoverable", true}}));
  }
}

TEST_F(KelmorDoctorTest, EndpointWarningsAndFixes) {
  fakes.endpoint_ok = false;
  fakes.profile.endpoint.reset();
  DoctorRows rows = run("config");
  EXPECT_EQ(rows[0].status, "warning");
  EXPECT_EQ(rows[0].message, "client error: KELMOR_ENDPOINT is required");
  EXPECT_EQ(rows[0].fix_command, "jov-kelmor config set endpoint <endpoint>");
  fakes.profile.endpoint = "bad endpoint";
  rows = run("network");
  EXPECT_EQ(rows[0].fix_command, "jov-kelmor config set region <region>");
  EXPECT_EQ(rows[0].details["endpoint"], nullptr);
}

TEST_F(KelmorDoctorTest, AuthMessages) {
  // AK/SK with only an access key.
  fakes.report.has_access_key = true;
  fakes.report.has_secret_key = false;
  auto aksk = only(run("auth"));
  EXPECT_EQ(aksk.status, "warning");
  EXPECT_EQ(aksk.message, "Kelmor Secret Key is not configured");
  EXPECT_EQ(aksk.fix_command, "jov-kelmor config set secret_access_key <secret_access_key>");
  EXPECT_EQ(aksk.details["credential_state"], "incomplete");
  EXPECT_EQ(aksk.details["has_login_auth_endpoint"], true);

  // OAuth, logged out, no authorization endpoint.
  fakes.report = CredentialReport{};
  fakes.report.has_access_token = false;
  fakes.report.has_refresh_token = false;
  fakes.auth_endpoint = false;
  auto oauth = only(run("auth", KelmorAuthMode::Oauth));
  EXPECT_EQ(oauth.message, "Kelmor OAuth Authorization Server is not configured");
  EXPECT_EQ(oauth.fix_command, "jov-kelmor config set auth_endpoint <url>");
  EXPECT_EQ(oauth.details["credential_state"], "logged_out");
  EXPECT_EQ(oauth.details["has_login_auth_endpoint"], false);

  // OAuth from the environment with only a refresh token.
  fakes.report.credential_source = "environment";
  fakes.report.has_refresh_token = true;
  fakes.auth_endpoint = true;
  auto refresh = only(run("auth", KelmorAuthMode::Oauth));
  EXPECT_EQ(refresh.details["credential_state"], "unsupported_refresh_source");
  EXPECT_EQ(refresh.message, "Kelmor OAuth credentials are present but cannot authenticate; run auth login");
  EXPECT_EQ(refresh.fix_command, "jov-kelmor auth login");

  // Placeholder client id: a warning unless the environment is ready.
  fakes.report = CredentialReport{};
  fakes.report.ready = true;
  fakes.report.credential_source = "credentials_file";
  fakes.client_id = {"environment", true};
  auto placeholder = only(run("auth", KelmorAuthMode::Oauth));
  EXPECT_EQ(placeholder.status, "warning");
  EXPECT_FALSE(placeholder.fix_command);
  EXPECT_EQ(placeholder.details["oauth_client_id_placeholder"], true);
  fakes.report.credential_source = "environment";
  auto exempt = only(run("auth", KelmorAuthMode::Oauth));
  EXPECT_EQ(exempt.status, "passed");
  EXPECT_EQ(exempt.message, "Kelmor OAuth credentials are available");

  // Unified.
  fakes.unified = {std::nullopt, std::string("NoProvider"), false, false};
  auto unified = only(run("auth", KelmorAuthMode::Unified));
  EXPECT_EQ(unified.status, "warning");
  EXPECT_EQ(unified.fix_command, "jov login");
  EXPECT_EQ(unified.details["sdk_code"], "NoProvider");
  fakes.unified = {std::string("env"), std::nullopt, true, true};
  auto ready = only(run("auth", KelmorAuthMode::Unified));
  EXPECT_EQ(ready.status, "passed");
  EXPECT_FALSE(ready.details.contains("sdk_code"));
}

TEST_F(KelmorDoctorTest, LiveProbe) {
  const struct {
    ProbeAnswer answer;
    const char* status;
  } cases[] = {
      {{204, 12, "", false, false}, "passed"},
      {{404, 12, "", false, false}, "passed"},
      {{503, 12, "", false, false}, "warning"},
      {{std::nullopt, 5001, "timed out", true, false}, "failed"},
  };
  for (const auto& c : cases) {
    fakes.probe = c.answer;
    auto network = only(run("network", KelmorAuthMode::Aksk, true));
    EXPECT_EQ(network.status, c.status);
    EXPECT_EQ(network.details["url"], "https://drive.example.com");
    EXPECT_EQ(network.details["latency_ms"], c.answer.latency_ms);
    if (c.answer.status) {
      EXPECT_EQ(network.message, "reached https://drive.example.com in 12ms (HTTP " +
                                     std::to_string(*c.answer.status) + ")");
    } else {
      EXPECT_EQ(network.message, "probe failed after 5001ms: timed out");
      EXPECT_EQ(network.details["is_timeout"], true);
    }
  }
}

TEST_F(KelmorDoctorTest, EndpointCredentialsAreNeverShown) {
  fakes.profile.endpoint = std::string("https://user:") + kSecret + "@drive.example.com/x";
  auto offline = only(run("network"));
  EXPECT_EQ(offline.details["endpoint"], "https://user:[REDACTED]@drive.example.com/x");
  fakes.probe = ProbeAnswer{200, 3, "", false, false};
  auto live = only(run("network", KelmorAuthMode::Aksk, true));
  EXPECT_EQ(live.details["url"], "https://user:[REDACTED]@drive.example.com/x");
  EXPECT_EQ(agent::to_json(live).dump().find(kSecret), std::string::npos);
}

TEST_F(KelmorDoctorTest, DefaultServicesNeverFailTheReport) {
  cli::DoctorArgs doctor;
  auto rows = kelmor_doctor(args, KelmorAuthMode::Aksk, doctor, default_kelmor_doctor_services());
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 6u);
}

}  // namespace
}  // namespace zib::kelmor::handler
