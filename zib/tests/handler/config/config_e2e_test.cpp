// `jov-zib config` run as a child process in a home folder of its own.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

struct Home {
  testkit::TempDir dir;

  CliRun run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) const {
    CliRunOptions options;
    options.home = dir.path();
    options.stdin_data = std::move(input);
    for (const char* name : {"ZIB_PROFILE", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "ZIB_ENDPOINT",
                             "ZIB_REGION", "ZIB_ACCESS_KEY", "ZIB_SECRET_KEY", "ZIB_AUTH_MODE"}) {
      options.env.emplace_back(name, std::nullopt);
    }
    args.insert(args.end(), {"-o", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }
  std::string file(const std::string& name) const {
    std::ifstream in(dir.path() / ".zib" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

json data_of(const CliRun& result) {
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
  return json::parse(result.stdout_data, nullptr, false)["data"];
}

TEST(ZibConfig, InitSetAndShow) {
  Home home;
  CliRun missing = home.run({"config", "show"});
  EXPECT_EQ(missing.exit_code, 3);

  EXPECT_EQ(data_of(home.run({"config", "init"}))["created"], true);
  json again = data_of(home.run({"config", "init"}));
  EXPECT_EQ(again["created"], false);
  EXPECT_EQ(again["layout"]["binary_overrides"][0], "[default.jov-zib]");

  json endpoint = data_of(home.run({"config", "set", "endpoint", "https://zib-x.example.com"}));
  EXPECT_EQ(endpoint["section"], "[default.jov-zib]");
  EXPECT_NE(home.file("config.toml").find("endpoint = \"https://zib-x.example.com\""), std::string::npos);

  // A secret from standard input: it never shows, on screen or in the file.
  json secret = data_of(home.run({"config", "set", "secret_access_key", "-"}, "TopSecretValue9876\n"));
  EXPECT_EQ(secret["value"], "ENC:****");
  EXPECT_EQ(secret["section"], "[default.jov-zib]");
  EXPECT_EQ(home.file("credentials.toml").find("TopSecretValue9876"), std::string::npos);

  json shown = data_of(home.run({"config", "show"}));
  ASSERT_EQ(shown["profiles"].size(), 1u);
  EXPECT_EQ(shown.dump().find("TopSecretValue9876"), std::string::npos);

  CliRun psm = home.run({"config", "set", "psm", "x"});
  EXPECT_EQ(psm.exit_code, 6);
}

TEST(ZibConfig, DryRunsWriteNothing) {
  Home home;
  json init = data_of(home.run({"config", "init", "--profile", "staging", "--dry-run"}));
  EXPECT_EQ(init["confirm_command"], "jov-zib-cli config init --profile staging");
  json secret = data_of(home.run({"config", "set", "password", "hunter2", "--dry-run"}));
  EXPECT_EQ(secret["confirm_command"], "jov-zib-cli config set password ***REDACTED***");
  EXPECT_EQ(secret.dump().find("hunter2"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home.dir.path() / ".zib" / "config.toml"));
  CliRun bare = home.run({"config"});
  EXPECT_EQ(bare.exit_code, 6);
  json group = data_of(home.run({"config", "--describe"}));
  EXPECT_EQ(group["subcommands"].size(), 3u);
}

}  // namespace
}  // namespace zib::jovzib
