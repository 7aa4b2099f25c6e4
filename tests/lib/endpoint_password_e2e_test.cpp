// An endpoint configured with a password in its user information
// ("http://user:PASSWORD@host") is used as given, yet the password never
// shows: not in what `config set` reports or plans, not in `config show`,
// `doctor`, error envelopes, plans, presigned links or the HTTP debug log,
// in any of the three sets.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::endpoint_password_e2e {
namespace {

using testkit::CliRun;
using testkit::Executable;

constexpr std::string_view kPassword = "Pw-0f-the-Gateway";

// "http://127.0.0.1:PORT" -> "http://gateway-user:PASSWORD@127.0.0.1:PORT".
std::string with_password(const std::string& base_url) {
  const std::size_t host = base_url.find("://") + 3;
  return base_url.substr(0, host) + "gateway-user:" + std::string(kPassword) + "@" + base_url.substr(host);
}

CliRun run(Executable which, const std::filesystem::path& home, std::vector<std::string> args) {
  testkit::CliRunOptions options;
  options.env = testkit::isolated_env();
  options.env.emplace_back("JOV_STORAGE_UNI_LOG", "http=debug");
  options.home = home;
  options.timeout = std::chrono::seconds(60);
  return testkit::run_cli(which, std::move(args), std::move(options));
}

CliRun expect_ran(Executable which, const std::filesystem::path& home, std::vector<std::string> args) {
  CliRun result = run(which, home, std::move(args));
  EXPECT_FALSE(result.timed_out);
  EXPECT_GE(result.exit_code, 0) << result.stderr_data;
  return result;
}

void expect_password_hidden(const CliRun& result) {
  EXPECT_EQ(result.stdout_data.find(kPassword), std::string::npos) << result.stdout_data;
  EXPECT_EQ(result.stderr_data.find(kPassword), std::string::npos) << result.stderr_data;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case {
  std::vector<std::string> args;
  // 0: must succeed (the endpoint still works); -1: any outcome.
  int exit_code = -1;
};

// Every case runs with the HTTP debug log on; none may show the password.
void run_cases(Executable which, const std::filesystem::path& home, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string line(testkit::executable_name(which));
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const CliRun result = expect_ran(which, home, c.args);
    if (c.exit_code >= 0) {
      EXPECT_EQ(result.exit_code, c.exit_code) << result.stderr_data.substr(0, 600);
    }
    expect_password_hidden(result);
  }
}

TEST(EndpointPassword, ObjectSetsUseTheEndpointAndNeverShowItsPassword) {
  testkit::FakeObjectService fake;
  fake.add_access_key("AKPASSWORDTEST", "secret-password-test");
  fake.create_bucket("bkt");
  fake.put_object("bkt", "k.txt", "hello");
  const std::string endpoint = with_password(fake.endpoint());
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    // The compatibility set signs in X-Zib-Signature, so the HTTP layer
    // sends the user information as Basic authorization, which the fake
    // refuses as the service would; what it answers must not show the
    // password either.
    const int reaches_service = which == Executable::JovZibCli ? 0 : -1;
    testkit::TempDir home;
    const std::filesystem::path local = home / "up.txt";
    std::ofstream(local) << "data";
    run_cases(which, home.path(),
              {
                  {{"--output", "json", "config", "set", "endpoint", endpoint}, 0},
                  {{"--output", "json", "config", "set", "region", fake.region()}, 0},
                  {{"--output", "json", "config", "set", "access_key_id", "AKPASSWORDTEST"}, 0},
                  {{"--output", "json", "config", "set", "secret_access_key", "secret-password-test"}, 0},
                  {{"--output", "json", "--dry-run", "config", "set", "endpoint", endpoint}, 0},
                  {{"--output", "json", "config", "show"}, 0},
                  {{"--output", "table", "config", "show"}, 0},
                  {{"--output", "yaml", "config", "show"}, 0},
                  {{"--output", "json", "doctor"}},
                  {{"--output", "table", "doctor"}},
                  {{"--output", "json", "doctor", "--live-network"}},
                  {{"--output", "json", "ls", "zib://bkt"}, reaches_service},
                  {{"--output", "json", "stat", "zib://bkt/k.txt"}, reaches_service},
                  {{"--output", "json", "ls", "zib://no-such-bucket"}},
                  {{"--output", "json", "presign", "zib://bkt/k.txt"}, 0},
                  {{"--output", "json", "--dry-run", "cp", local.string(), "zib://bkt/up.txt"}, 0},
                  {{"--output", "json", "--describe", "ls", "zib://bkt"}, 0},
              });
    // The stored value is the one given: the program connects with it.
    EXPECT_NE(read_file(home / ".zib" / "config.toml").find(endpoint), std::string::npos);
  }
}

TEST(EndpointPassword, DriveSetUsesTheEndpointAndNeverShowsItsPassword) {
  testkit::FakeDriveService fake;
  fake.add_access_key("AKPASSWORDTEST", "secret-password-test");
  fake.model().add_instance("i1", "main");
  fake.model().add_space("i1", "s1", "docs");
  const std::string endpoint = with_password(fake.base_url());
  testkit::TempDir home;
  const std::filesystem::path local = home / "up.txt";
  std::ofstream(local) << "data";
  run_cases(Executable::JovKelmorCli, home.path(),
            {
                {{"--output", "json", "config", "set", "endpoint", endpoint}, 0},
                {{"--output", "json", "config", "set", "region", fake.region()}, 0},
                {{"--output", "json", "config", "set", "auth_mode", "aksk"}, 0},
                {{"--output", "json", "config", "set", "auth_endpoint", with_password("https://auth.example")}, 0},
                {{"--output", "json", "config", "set", "access_key_id", "AKPASSWORDTEST"}, 0},
                {{"--output", "json", "config", "set", "secret_access_key", "secret-password-test"}, 0},
                {{"--output", "json", "--dry-run", "config", "set", "endpoint", endpoint}, 0},
                {{"--output", "json", "config", "show"}, 0},
                {{"--output", "table", "config", "show"}, 0},
                {{"--output", "json", "doctor"}},
                {{"--output", "table", "doctor"}},
                {{"--output", "json", "doctor", "--live-network"}},
                {{"--output", "json", "ls", "kelmor://i1/s1/"}, 0},
                {{"--output", "json", "stat", "kelmor://i1/s1/missing.txt"}},
                {{"--output", "json", "--dry-run", "cp", local.string(), "kelmor://i1/s1/up.txt"}, 0},
                {{"--output", "json", "--describe", "ls"}, 0},
            });
  EXPECT_NE(read_file(home / ".zib" / "config.toml").find(endpoint), std::string::npos);
}

}  // namespace
}  // namespace zib::uni::endpoint_password_e2e
