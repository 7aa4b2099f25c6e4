/*
 * Builds the doctor report under a controlled environment and checks its entries, each with a
 * name, status, message and details. DoctorEnv clears the relevant variables and supplies an empty
 * config file; a test then sets just the values it is about and asks for the whole report or one
 * check. A problem found by a check becomes an entry in the report, while an unknown check name
 * fails the report itself.
 */
#include "zibcli/src/handler/meta/zib_cli_doctor.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;
using platform::env::EnvGuard;

// Keeps the developer's own settings out of the results. A test that needs a variable sets it
// after constructing this fixture, because the guards here unset it during construction.
struct DoctorEnv {
  DoctorEnv() {
    // The constructor body runs after all members are initialised, so dir and args are ready here
    // even though they are declared further down.
    testkit::write_file_text(dir / "config.toml", "");
    args.config_path = dir / "config.toml";
    args.credentials_path = std::nullopt;
  }
  // Takes the arguments by value with a default, so report() without arguments runs the full set
  // of checks. A failed build is recorded and gives null JSON.
  json report(jovzib::cli::DoctorArgs doctor = {}) {
    auto built = zib_cli_doctor_report(args, doctor);
    EXPECT_TRUE(built.has_value());
    return built ? *built : json();
  }
  testkit::TempDir dir;
  // The lambda is called at once because the setting sits in a nested member. The constructor body
  // then adds the paths to the finished value.
  agent::GlobalArgs args = [] {
    agent::GlobalArgs compatibility;
    compatibility.run.set = agent::CommandSetKind::Compatibility;
    return compatibility;
  }();
  EnvGuard endpoint = EnvGuard::unset("QAVR_ZIB_ENDPOINT");
  EnvGuard region = EnvGuard::unset("QAVR_ZIB_REGION");
  EnvGuard psm = EnvGuard::unset("QAVR_ZIB_PSM");
  EnvGuard access = EnvGuard::unset("QAVR_ZIB_ACCESS_KEY");
  EnvGuard secret = EnvGuard::unset("QAVR_ZIB_SECRET_KEY");
  EnvGuard token = EnvGuard::unset("QAVR_ZIB_SECURITY_TOKEN");
};

TEST(ZibCliDoctor, AnEmptyProfileFailsTheProfileChecksAndStillReports) {
  DoctorEnv env;
  env.args.profile = "";
  const json report = env.report();
  EXPECT_EQ(report["profile"], "");
  // The numbers add up to the total: 3 passed, 0 warnings and 3 failed make 6. An invalid profile
  // stops the checks that depend on it, and the other three still run.
  EXPECT_EQ(report["summary"], json({{"total", 6}, {"passed", 3}, {"warnings", 0}, {"failed", 3}}));
  const std::vector<std::string> order = {"config", "auth", "registry", "network", "mcp",
                                          "completion"};
  // The position of a check is fixed, so readers may index the list when no single check was
  // chosen.
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(report["checks"][i]["name"], order[i]);
  }
  EXPECT_EQ(report["checks"][0]["message"],
            "Validation error: Invalid profile name: profile must not be empty");
  EXPECT_EQ(report["checks"][0]["details"], json({{"recoverable", true}}));
}

TEST(ZibCliDoctor, CredentialsShowPresenceOnly) {
  DoctorEnv env;
  EnvGuard access = EnvGuard::set("QAVR_ZIB_ACCESS_KEY", "AKID12345678");
  EnvGuard token = EnvGuard::set("QAVR_ZIB_SECURITY_TOKEN", "token-abcdefgh");
  jovzib::cli::DoctorArgs doctor;
  // Naming a check reduces the list to that one entry, so index 0 is the auth check here and not
  // config.
  doctor.check = "auth";
  const json report = env.report(doctor);
  ASSERT_EQ(report["checks"].size(), 1u);
  const json& auth = report["checks"][0];
  // An access key without its secret key is a warning and not a failure.
  EXPECT_EQ(auth["status"], "warning");
  EXPECT_EQ(auth["details"]["has_access_key"], true);
  EXPECT_EQ(auth["details"]["has_secret_key"], false);
  EXPECT_EQ(auth["details"]["has_security_token"], true);
  // Searches the serialised report for the last four characters of each value, so even a masked
  // form that keeps the tail would fail.
  EXPECT_EQ(report.dump().find("5678"), std::string::npos);
  EXPECT_EQ(report.dump().find("efgh"), std::string::npos);
}

TEST(ZibCliDoctor, NetworkModesWithoutAProbe) {
  DoctorEnv env;
  jovzib::cli::DoctorArgs doctor;
  // "endpoint" is accepted as another name for the network check; the entry still reports itself
  // as "network".
  doctor.check = "endpoint";
  doctor.live_network = true;  // nothing is sent without an endpoint
  json network = env.report(doctor)["checks"][0];
  EXPECT_EQ(network["name"], "network");
  EXPECT_EQ(network["status"], "warning");
  EXPECT_EQ(network["details"]["skipped"], true);
  EXPECT_EQ(network["details"]["live_check"], true);
  {
    // These guards live in an inner block, so the endpoint case below runs without them. Live
    // checking is still on and no endpoint is set, yet the two values together are enough for a
    // pass.
    EnvGuard psm = EnvGuard::set("QAVR_ZIB_PSM", "svc.zib");
    EnvGuard region = EnvGuard::set("QAVR_ZIB_REGION", "r1");
    network = env.report(doctor)["checks"][0];
    EXPECT_EQ(network["status"], "passed");
    EXPECT_EQ(network["details"]["has_psm"], true);
  }
  EnvGuard endpoint = EnvGuard::set("QAVR_ZIB_ENDPOINT", "zib.example");
  // Switched off before the report is built with an endpoint present, since from then on a live
  // check would have a target to contact.
  doctor.live_network = false;
  network = env.report(doctor)["checks"][0];
  EXPECT_EQ(network["status"], "passed");
  EXPECT_EQ(network["message"], "zib-cli endpoint is configured");
  EXPECT_EQ(network["details"]["endpoint_mode_active"], true);
}

TEST(ZibCliDoctor, AnUnknownCheckIsAValidationError) {
  DoctorEnv env;
  // Check names are case-sensitive: "Network" is refused although "network" is valid. The error
  // comes back in place of a report, so there are no partial results to read.
  for (std::string name : {"Network", "permissions"}) {
    jovzib::cli::DoctorArgs doctor;
    doctor.check = name;
    auto report = zib_cli_doctor_report(env.args, doctor);
    ASSERT_FALSE(report.has_value());
    EXPECT_EQ(*report.error().text(),
              "unknown doctor check '" + name +
                  "': expected auth, config, registry, network, endpoint, mcp, or completion");
  }
}

}  // namespace
}  // namespace zib::zibcli::handler
