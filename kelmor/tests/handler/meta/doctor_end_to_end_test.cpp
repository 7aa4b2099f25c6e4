// `jov-kelmor-cli doctor` end to end: the built executable with a
// temporary HOME, reading the real configuration and credentials files, the
// unified sign-in configuration and, with --live-network, probing a
// loopback drive service.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr const char* kSecret = "doctor-secret-never-printed";

struct DoctorCli {
  testkit::TempDir home;

  DoctorCli() { std::filesystem::create_directories(zib_dir()); }

  std::filesystem::path zib_dir() const { return home.path() / ".zib"; }

  void write_config(const std::string& text) const {
    testkit::write_file_text(zib_dir() / "config.toml", text);
  }

  testkit::CliRun run(std::vector<std::string> args,
                      std::vector<std::pair<std::string, std::optional<std::string>>> extra_env = {}) const {
    testkit::CliRunOptions options;
    options.home = home.path();
    for (const char* name : {"KELMOR_ACCESS_KEY", "KELMOR_SECRET_KEY", "KELMOR_SECURITY_TOKEN", "KELMOR_ENDPOINT",
                             "KELMOR_REGION", "KELMOR_AUTH_MODE", "KELMOR_ACCESS_TOKEN", "KELMOR_REFRESH_TOKEN",
                             "KELMOR_AUTH_ENDPOINT", "KELMOR_OAUTH_CLIENT_ID", "ZIB_CONFIG_PATH",
                             "ZIB_CREDENTIALS_PATH"}) {
      options.env.emplace_back(name, std::nullopt);
    }
    for (auto& entry : extra_env) options.env.push_back(std::move(entry));
    options.timeout = std::chrono::seconds(60);
    args.push_back("-o");
    args.push_back("json");
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }

  // The doctor's report; the command itself never fails.
  nlohmann::json doctor(std::vector<std::string> extra = {},
                        std::vector<std::pair<std::string, std::optional<std::string>>> env = {}) const {
    std::vector<std::string> args{"doctor"};
    args.insert(args.end(), extra.begin(), extra.end());
    testkit::CliRun run = this->run(std::move(args), std::move(env));
    EXPECT_EQ(run.exit_code, 0) << run.stderr_data << run.stdout_data;
    EXPECT_EQ(run.stdout_data.find(kSecret), std::string::npos) << run.stdout_data;
    auto parsed = nlohmann::json::parse(run.stdout_data, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json() : parsed.value("data", nlohmann::json());
  }

  static nlohmann::json row(const nlohmann::json& report, const std::string& name) {
    for (const nlohmann::json& check : report.value("checks", nlohmann::json::array())) {
      if (check.value("name", "") == name) return check;
    }
    return nlohmann::json();
  }
};

std::string endpoint_config(const std::string& endpoint) {
  return "[default]\nregion = \"cn-test\"\n[default.kelmor]\nendpoint = \"" + endpoint + "\"\n";
}

TEST(DoctorEndToEnd, AkskWithStoredKeysIsReadyAndShowsNoSecret) {
  DoctorCli cli;
  cli.write_config(endpoint_config("https://drive.example"));
  ASSERT_EQ(cli.run({"config", "set", "access_key_id", "AKID-doctor"}).exit_code, 0);
  ASSERT_EQ(cli.run({"config", "set", "secret_access_key", kSecret}).exit_code, 0);

  nlohmann::json report = cli.doctor({}, {{"KELMOR_SECURITY_TOKEN", "token-from-env"}});
  EXPECT_EQ(report["summary"]["total"], 6);
  nlohmann::json config = DoctorCli::row(report, "config");
  EXPECT_EQ(config["status"], "passed") << config.dump();
  EXPECT_EQ(config["details"]["config_exists"], true);
  EXPECT_EQ(config["details"]["has_endpoint"], true);

  nlohmann::json auth = DoctorCli::row(report, "auth");
  EXPECT_EQ(auth["status"], "passed") << auth.dump();
  EXPECT_EQ(auth["message"], "Kelmor credentials are configured");
  const nlohmann::json& details = auth["details"];
  EXPECT_EQ(details["mode"], "aksk");
  EXPECT_EQ(details["credential_state"], "configured");
  EXPECT_EQ(details["access_key_source"], "credentials_file");
  EXPECT_EQ(details["secret_key_source"], "credentials_file");
  EXPECT_EQ(details["security_token_source"], "environment");
  EXPECT_EQ(details["credential_source"], "mixed");
  EXPECT_EQ(details["has_security_token"], true);
  EXPECT_EQ(details["has_login_auth_endpoint"], true);
  EXPECT_EQ(details["has_access_token"], nullptr);

  nlohmann::json network = DoctorCli::row(report, "network");
  EXPECT_EQ(network["status"], "passed") << network.dump();
  EXPECT_EQ(network["details"]["endpoint"], "https://drive.example");
  EXPECT_EQ(network["details"]["live_check"], false);
}

// The passed config row says only that the configuration loaded; where
// the region and the endpoint came from is in its details.
TEST(DoctorEndToEnd, ThePassedConfigRowKeepsTheSourcesInItsDetails) {
  DoctorCli cli;
  cli.write_config(endpoint_config("https://drive.example"));
  for (const std::vector<std::string>& extra : {std::vector<std::string>{"--check", "config"},
                                                std::vector<std::string>{}}) {
    SCOPED_TRACE(extra.empty() ? "every check" : "--check config");
    nlohmann::json config = DoctorCli::row(cli.doctor(extra), "config");
    EXPECT_EQ(config["status"], "passed") << config.dump();
    EXPECT_EQ(config["message"], "effective Kelmor resource configuration loaded") << config.dump();
    const nlohmann::json& effective = config["details"]["effective"];
    EXPECT_EQ(effective["endpoint"]["value"], "https://drive.example") << config.dump();
    EXPECT_EQ(effective["region"]["value"], "cn-test") << config.dump();
    EXPECT_TRUE(effective["endpoint"].contains("origin")) << config.dump();
  }
}

TEST(DoctorEndToEnd, MissingSetUpGivesWarningsNotFailures) {
  DoctorCli cli;
  testkit::CliRun run = cli.run({"doctor"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
  nlohmann::json report = nlohmann::json::parse(run.stdout_data)["data"];
  nlohmann::json config = DoctorCli::row(report, "config");
  EXPECT_EQ(config["status"], "warning");
  EXPECT_EQ(config["fix_command"], "jov-kelmor config set endpoint <endpoint>");
  EXPECT_EQ(config["details"]["config_exists"], false);
  nlohmann::json auth = DoctorCli::row(report, "auth");
  EXPECT_EQ(auth["status"], "warning");
  EXPECT_EQ(auth["message"], "Kelmor Access Key and Secret Key are not configured");
  EXPECT_EQ(auth["fix_command"], "jov-kelmor config init");
  EXPECT_EQ(auth["details"]["credential_source"], "none");
  EXPECT_EQ(DoctorCli::row(report, "network")["status"], "warning");
  EXPECT_EQ(report["summary"]["failed"], 0);
}

TEST(DoctorEndToEnd, OauthWithStoredTokens) {
  DoctorCli cli;
  cli.write_config(endpoint_config("https://drive.example") + "auth_endpoint = \"https://auth.example\"\n");
  testkit::write_file_text(cli.zib_dir() / "credentials.toml",
                           std::string("schema_version = 1\n[default.kelmor.oauth]\naccess_token = \"") + kSecret +
                               "\"\nrefresh_token = \"refresh-" + kSecret +
                               "\"\nexpires_at = \"2100-01-01T00:00:00Z\"\n"
                               "instance_id = \"i-doctor\"\nauth_endpoint = \"https://auth.example\"\n"
                               "scope = [\"files.read\"]\n");
  nlohmann::json auth = DoctorCli::row(cli.doctor({"--auth-mode", "oauth"}), "auth");
  EXPECT_EQ(auth["status"], "passed") << auth.dump();
  EXPECT_EQ(auth["message"], "Kelmor OAuth credentials are available");
  const nlohmann::json& details = auth["details"];
  EXPECT_EQ(details["mode"], "oauth");
  EXPECT_EQ(details["source"], "command_line");
  EXPECT_EQ(details["credential_source"], "credentials_file");
  EXPECT_EQ(details["credential_state"], "access_available");
  EXPECT_EQ(details["access_token_expiry"], "valid");
  EXPECT_EQ(details["instance_id"], "i-doctor");
  EXPECT_EQ(details["scope"], nlohmann::json({"files.read"}));
  EXPECT_EQ(details["has_login_auth_endpoint"], true);
  EXPECT_EQ(details["oauth_client_id_source"], "built_in");
  EXPECT_EQ(details["oauth_client_id_placeholder"], false);
  EXPECT_FALSE(details.contains("access_key_source"));

  // Stored tokens do not excuse the placeholder client id.
  nlohmann::json placeholder = DoctorCli::row(
      cli.doctor({"--auth-mode", "oauth"}, {{"KELMOR_OAUTH_CLIENT_ID", "jov-kelmor-cli-public-client-placeholder"}}),
      "auth");
  EXPECT_EQ(placeholder["status"], "warning") << placeholder.dump();
  EXPECT_EQ(placeholder["message"],
            "Kelmor OAuth Client ID is still a placeholder; use a registered test override or a production build");
  EXPECT_FALSE(placeholder.contains("fix_command"));
  EXPECT_EQ(placeholder["details"]["oauth_client_id_source"], "environment");
  EXPECT_EQ(placeholder["details"]["oauth_client_id_placeholder"], true);
}

TEST(DoctorEndToEnd, UnifiedReadsTheSignInConfiguration) {
  DoctorCli cli;
  const std::filesystem::path config = cli.home.path() / ".horvanteel" / "config.json";
  std::filesystem::create_directories(config.parent_path());
  testkit::write_file_text(config, std::string(R"({"current": "work", "profiles": {"work": {"mode": "ak",
      "access-key": "AKID-unified", "secret-key": ")") + kSecret + R"("}}})");
  cli.write_config("[work]\nregion = \"cn-test\"\n");

  nlohmann::json ready = DoctorCli::row(cli.doctor({"--auth-mode", "unified", "--profile", "work"}), "auth");
  EXPECT_EQ(ready["status"], "passed") << ready.dump();
  EXPECT_EQ(ready["message"], "Kelmor Unified credentials are ready");
  EXPECT_EQ(ready["details"]["provider_name"], "CliProvider");
  EXPECT_EQ(ready["details"]["profile"], "work");
  EXPECT_FALSE(ready["details"].contains("sdk_code"));

  cli.write_config("[work]\nregion = \"cn-test\"\n[absent]\nregion = \"cn-test\"\n");
  nlohmann::json missing = DoctorCli::row(cli.doctor({"--auth-mode", "unified", "--profile", "absent"}), "auth");
  EXPECT_EQ(missing["status"], "warning");
  EXPECT_EQ(missing["fix_command"], "jov login");
  EXPECT_EQ(missing["details"]["sdk_code"], "CliConfigProfileNotFound");
}

TEST(DoctorEndToEnd, LiveProbeReachesTheDriveServiceAndReportsAClosedPort) {
  DoctorCli cli;
  {
    testkit::FakeDriveService service;
    cli.write_config(endpoint_config(service.base_url()));
    nlohmann::json reached = DoctorCli::row(cli.doctor({"--check", "network", "--live-network"}), "network");
    EXPECT_EQ(reached["status"], "passed") << reached.dump();
    EXPECT_EQ(reached["details"]["url"], service.base_url());
    EXPECT_TRUE(reached["details"]["http_status"].is_number());
    EXPECT_NE(reached["message"].get<std::string>().find("reached " + service.base_url()), std::string::npos);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests().front().method, "HEAD");
  }
  // The service is gone: its port is closed now.
  nlohmann::json closed =
      DoctorCli::row(cli.doctor({"--check", "network", "--live-network", "--network-timeout-ms", "20000"}), "network");
  EXPECT_EQ(closed["status"], "failed") << closed.dump();
  EXPECT_EQ(closed["details"]["is_connect"], true);
  EXPECT_EQ(closed["details"]["is_timeout"], false);
  EXPECT_NE(closed["message"].get<std::string>().find("probe failed after "), std::string::npos);
}

// A loopback port that takes connections into its queue and never answers.
class SilentListener {
 public:
  SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

TEST(DoctorEndToEnd, LiveProbeThatGetsNoAnswerTimesOut) {
  DoctorCli cli;
  SilentListener silent;
  cli.write_config(endpoint_config(silent.base_url()));
  nlohmann::json row =
      DoctorCli::row(cli.doctor({"--check", "network", "--live-network", "--network-timeout-ms", "300"}), "network");
  EXPECT_EQ(row["status"], "failed") << row.dump();
  EXPECT_EQ(row["details"]["is_timeout"], true);
  EXPECT_TRUE(row["details"]["latency_ms"].is_number());
  EXPECT_NE(row["message"].get<std::string>().find(
                "probe failed after " + std::to_string(row["details"]["latency_ms"].get<std::uint64_t>()) + "ms: "),
            std::string::npos);
}

}  // namespace
}  // namespace zib::kelmor::handler
