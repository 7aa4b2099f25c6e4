// Where the drive executable finds its endpoint, in the AK/SK and in the
// OAuth mode alike: the command line, then the profile's drive section over
// its shared table, then KELMOR_ENDPOINT. Each row points the source that
// must lose at a closed port, so a listing of the fake drive service
// succeeds only when the winning source was read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A run that reads this value gets a refused connection at once, so a source that wrongly wins
// shows up as a failed listing and not as a long wait.
constexpr const char* kClosed = "http://127.0.0.1:1";

// In the rows below the url of the fake service marks the source that must win, and kClosed the
// lower ones it must beat. An empty optional leaves its source without a value.
struct EndpointRow {
  std::string name;
  std::optional<std::string> shared;   // [default] endpoint
  std::optional<std::string> section;  // [default.kelmor] endpoint
  std::optional<std::string> env;      // KELMOR_ENDPOINT
  std::optional<std::string> option;   // --endpoint
};

TEST(EndpointSourcesEndToEnd, BothModesReadTheDriveSectionOverTheSharedTableOverTheEnvironment) {
  testkit::FakeDriveService service;
  service.add_access_key("AKTEST", "secret-key");
  service.accept_bearer_token("env-access");
  service.model().add_instance("i1", "main");
  service.model().add_space("i1", "s1", "docs");
  service.model().put_file("i1", "s1", "a.txt", "a");
  const std::string url = service.base_url();
  const std::vector<EndpointRow> rows = {
      {"the shared table alone", url, std::nullopt, std::nullopt, std::nullopt},
      {"the shared table over the environment", url, std::nullopt, kClosed, std::nullopt},
      {"the drive section over the shared table", kClosed, url, kClosed, std::nullopt},
      {"the command line over the profile", kClosed, kClosed, kClosed, url},
      {"the environment without a profile value", std::nullopt, std::nullopt, url, std::nullopt},
  };
  for (const std::string mode : {"aksk", "oauth"}) {
    for (const EndpointRow& row : rows) {
      SCOPED_TRACE(mode + ": " + row.name);
      testkit::TempDir home;
      // In TOML a key belongs to the last header above it, so the shared endpoint has to be
      // appended before the [default.kelmor] header and the section's endpoint after it.
      std::string config = "[default]\nregion = \"" + service.region() + "\"\n";
      if (row.shared) config += "endpoint = \"" + *row.shared + "\"\n";
      config += "[default.kelmor]\nauth_mode = \"" + mode + "\"\n";
      if (row.section) config += "endpoint = \"" + *row.section + "\"\n";
      std::filesystem::create_directories(home.path() / ".zib");
      testkit::write_file_text(home.path() / ".zib" / "config.toml", config);
      testkit::CliRunOptions options;
      options.home = home.path();
      options.timeout = std::chrono::seconds(60);
      // Credentials for both modes are present in each run, so auth_mode in the file alone decides
      // which are used. Names paired with nullopt carry no value, which keeps settings of the
      // calling shell from deciding a row. With zero retries a closed port fails on the first
      // attempt.
      options.env = Env{{"KELMOR_ACCESS_KEY", "AKTEST"}, {"KELMOR_SECRET_KEY", "secret-key"},
                        {"KELMOR_ACCESS_TOKEN", "env-access"}, {"KELMOR_REFRESH_TOKEN", std::nullopt},
                        {"KELMOR_ENDPOINT", row.env}, {"KELMOR_REGION", std::nullopt},
                        {"KELMOR_AUTH_MODE", std::nullopt}, {"KELMOR_SECURITY_TOKEN", std::nullopt},
                        {"KELMOR_MAX_RETRY_COUNT", "0"}, {"ZIB_CONFIG_PATH", std::nullopt},
                        {"ZIB_CREDENTIALS_PATH", std::nullopt}};
      std::vector<std::string> args = {"ls", "kelmor://i1/s1/", "-o", "json"};
      // The option goes in front of "ls", since it is given as a global option and not as one of
      // the subcommand.
      if (row.option) args.insert(args.begin(), {"--endpoint", *row.option});
      // One service serves all ten runs and its request log keeps growing, so each run is measured
      // against the count taken just before it.
      const std::size_t before = service.requests().size();
      const testkit::CliRun run = testkit::run_cli(testkit::Executable::JovKelmorCli, args, options);
      EXPECT_EQ(run.exit_code, 0) << run.stderr_data.substr(0, 600);
      EXPECT_NE(run.stdout_data.find("a.txt"), std::string::npos) << run.stdout_data.substr(0, 600);
      EXPECT_GT(service.requests().size(), before) << "the fake drive service was not asked";
    }
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
