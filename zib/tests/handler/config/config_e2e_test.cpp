// `jov-zib config` run as a child process in a home folder of its own.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

// Each test owns one Home, and its runs share state only through the files under that folder. The
// order of runs within a test therefore matters.
struct Home {
  testkit::TempDir dir;

  CliRun run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) const {
    CliRunOptions options;
    options.home = dir.path();
    options.stdin_data = std::move(input);
    // These variables are passed without a value so that settings of the surrounding shell don't
    // decide the result.
    for (const char* name : {"ZIB_PROFILE", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "ZIB_ENDPOINT",
                             "ZIB_REGION", "ZIB_ACCESS_KEY", "ZIB_SECRET_KEY", "ZIB_AUTH_MODE"}) {
      options.env.emplace_back(name, std::nullopt);
    }
    // The output switch is added to every run, which is what lets data_of parse standard output as
    // JSON.
    args.insert(args.end(), {"-o", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }
  // A file that can't be opened reads as an empty string.
  std::string file(const std::string& name) const {
    std::ifstream in(dir.path() / ".zib" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Also records a failure when the run did not exit with 0, so calling it and ignoring the result
// still checks a setup step.
json data_of(const CliRun& result) {
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
  return json::parse(result.stdout_data, nullptr, false)["data"];
}

TEST(ZibConfig, InitSetAndShow) {
  Home home;
  CliRun missing = home.run({"config", "show"});
  // Showing without a config file is an error with exit code 3, so init has to come first.
  EXPECT_EQ(missing.exit_code, 3);

  EXPECT_EQ(data_of(home.run({"config", "init"}))["created"], true);
  // A second init succeeds but creates nothing, and it still reports the layout.
  json again = data_of(home.run({"config", "init"}));
  EXPECT_EQ(again["created"], false);
  EXPECT_EQ(again["layout"]["binary_overrides"][0], "[default.jov-zib]");

  json endpoint = data_of(home.run({"config", "set", "endpoint", "https://zib-x.example.com"}));
  // The bare key lands in this program's section of the default profile.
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

  // The field psm is refused here with exit code 6.
  CliRun psm = home.run({"config", "set", "psm", "x"});
  EXPECT_EQ(psm.exit_code, 6);
}

TEST(ZibConfig, UnifiedModeShowsTheActiveProfileWithoutStoredKeys) {
  Home home;
  // Unified mode needs no stored keys, but it still needs the config file.
  EXPECT_EQ(home.run({"--auth-mode", "unified", "config", "show"}).exit_code, 3);  // no config file yet
  data_of(home.run({"config", "init"}));
  data_of(home.run({"config", "init", "--profile", "staging"}));
  data_of(home.run({"config", "set", "access_key_id", "-"}, "AKSTORED1234\n"));
  data_of(home.run({"config", "set", "staging.access_key_id", "-"}, "AKSTAGING5678\n"));

  // The key is kept as json and not as a string because it can be null.
  const auto names_and_keys = [](const json& shown) {
    std::vector<std::pair<std::string, json>> rows;
    for (const json& profile : shown["profiles"]) rows.emplace_back(profile["profile_name"], profile["access_key_id"]["value"]);
    return rows;
  };
  json aksk = data_of(home.run({"config", "show"}));
  // Only the last four characters survive the mask: AKSTORED1234 becomes ****1234. The newline
  // sent on standard input is not part of the stored key, or it would show up in that tail.
  EXPECT_EQ(names_and_keys(aksk), (std::vector<std::pair<std::string, json>>{{"default", "****1234"},
                                                                             {"staging", "****5678"}}));
  // Unified mode on the command line narrows the listing to one profile: the default one, or the
  // one named by --profile. Its key is null although one was stored above.
  for (const std::vector<std::string>& unified :
       {std::vector<std::string>{"--auth-mode", "unified", "config", "show"},
        std::vector<std::string>{"--profile", "staging", "--auth-mode", "unified", "config", "show"}}) {
    json shown = data_of(home.run(unified));
    ASSERT_EQ(shown["profiles"].size(), 1u);
    EXPECT_EQ(shown["profiles"][0]["profile_name"], unified[0] == "--profile" ? "staging" : "default");
    EXPECT_TRUE(shown["profiles"][0]["access_key_id"]["value"].is_null());
  }

  // Another profile that says unified in its section lists without stored
  // keys; an invalid mode there fails the listing.
  data_of(home.run({"config", "set", "staging.jov-zib.auth_mode", "unified"}));
  // The mode set in staging's own section affects that profile alone, so default keeps its masked
  // key and both are still listed.
  EXPECT_EQ(names_and_keys(data_of(home.run({"config", "show"}))),
            (std::vector<std::pair<std::string, json>>{{"default", "****1234"}, {"staging", nullptr}}));
  {
    // The inner block closes the stream, which flushes the text before the child process reads the
    // file.
    std::ofstream config(home.dir.path() / ".zib" / "config.toml", std::ios::app);
    config << "\n[broken.jov-zib]\nauth_mode = \"sideways\"\n";
  }
  CliRun broken = home.run({"config", "show"});
  // One bad section fails the whole listing, even though the other profiles are valid. Both
  // streams are searched together, so the test does not fix which one carries the message.
  EXPECT_EQ(broken.exit_code, 6) << broken.stdout_data << broken.stderr_data;
  EXPECT_NE((broken.stdout_data + broken.stderr_data).find("invalid jov-zib auth mode 'sideways' from profile config"),
            std::string::npos);
}

TEST(ZibConfig, DryRunsWriteNothing) {
  Home home;
  json init = data_of(home.run({"config", "init", "--profile", "staging", "--dry-run"}));
  // The command to confirm is the same call without --dry-run, ready to be run for real.
  EXPECT_EQ(init["confirm_command"], "jov-zib-cli config init --profile staging");
  json secret = data_of(home.run({"config", "set", "password", "hunter2", "--dry-run"}));
  // The secret is replaced in the suggested command too, so that line can't be run as printed; the
  // next check covers the rest of the output.
  EXPECT_EQ(secret["confirm_command"], "jov-zib-cli config set password ***REDACTED***");
  EXPECT_EQ(secret.dump().find("hunter2"), std::string::npos);
  // Checked after both dry runs, so neither init nor set may have created the file.
  EXPECT_FALSE(std::filesystem::exists(home.dir.path() / ".zib" / "config.toml"));
  // The bare group is an error with exit code 6, while --describe on the same group succeeds and
  // lists its subcommands.
  CliRun bare = home.run({"config"});
  EXPECT_EQ(bare.exit_code, 6);
  json group = data_of(home.run({"config", "--describe"}));
  EXPECT_EQ(group["subcommands"].size(), 3u);
}

}  // namespace
}  // namespace zib::jovzib
