// A credentials store that was tampered with: one byte of an "ENC:" value,
// or of the master key .key, flipped in files that `config set` wrote. Every
// command that needs the secret fails with a message naming the file, the
// entry and how to store it again (that command works); `config show` shows
// the entry as unreadable and everything else as usual.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::tampered_credentials_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

CliRun run(Executable which, const std::filesystem::path& home, std::vector<std::string> args,
           std::optional<std::string> input = std::nullopt) {
  testkit::CliRunOptions options;
  options.env = testkit::isolated_env();
  options.home = home;
  options.timeout = std::chrono::seconds(60);
  options.stdin_data = std::move(input);
  CliRun result = testkit::run_cli(which, std::move(args), std::move(options));
  EXPECT_FALSE(result.timed_out);
  return result;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The table of a set in both files, and the words that run it.
struct SetUnderTest {
  Executable which;
  std::string table;    // "kelmor", "jov-zib", "zib"
  std::vector<std::string> command;  // a command that needs the keys
};

const std::vector<SetUnderTest>& sets() {
  static const std::vector<SetUnderTest> all = {
      {Executable::JovKelmorCli, "kelmor", {"ls", "kelmor://i1/s1/"}},
      {Executable::JovZibCli, "jov-zib", {"ls", "zib://bkt"}},
      {Executable::ZibCli, "zib", {"ls", "zib://bkt"}},
  };
  return all;
}

// Real files as `config set` writes them: each set's region, an endpoint
// nothing listens on, and its keys in its table of the credentials file.
void configure_every_set(const std::filesystem::path& home) {
  for (const SetUnderTest& set : sets()) {
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"region", "cn-north-1"},
             {"endpoint", "http://127.0.0.1:1"},
             {"access_key_id", "AKID-" + set.table + "-1234"},
             {"secret_access_key", "secret-" + set.table + "-5678"}}) {
      const CliRun saved = run(set.which, home, {"--output", "json", "config", "set", key, value});
      ASSERT_EQ(saved.exit_code, 0) << saved.stderr_data;
    }
  }
}

// Flips one base64 character of the "ENC:" value of `field` in the table
// `[header]` of the credentials file.
void flip_enc_value(const std::filesystem::path& credentials, const std::string& header, const std::string& field) {
  std::string text = read_file(credentials);
  const std::size_t table = text.find("[" + header + "]\n");
  ASSERT_NE(table, std::string::npos) << text;
  const std::string lead = field + " = \"ENC:";
  const std::size_t value = text.find(lead, table);
  ASSERT_NE(value, std::string::npos) << text;
  char& c = text[value + lead.size() + 10];
  c = c == 'A' ? 'B' : 'A';
  write_file(credentials, text);
}

void flip_key_byte(const std::filesystem::path& key) {
  std::string bytes = read_file(key);
  ASSERT_EQ(bytes.size(), 32u);
  bytes[7] = static_cast<char>(bytes[7] ^ 0x01);
  write_file(key, bytes);
}

json parsed(const std::string& text) { return json::parse(text, nullptr, false); }

std::string error_message(const CliRun& result) {
  const json envelope = parsed(result.stderr_data);
  if (!envelope.is_object() || !envelope["error"].is_object()) return {};
  return envelope["error"].value("message", std::string());
}

// The command fails as a validation error naming the file, the entry and the
// way to store it again; the envelope's fix command is that way.
void expect_named_failure(const CliRun& result, const std::string& credentials, const std::string& entry,
                          const std::string& fix) {
  EXPECT_EQ(result.exit_code, 6) << result.stderr_data;
  const std::string message = error_message(result);
  EXPECT_NE(message.find("AES-GCM decrypt failed: aead::Error"), std::string::npos) << message;
  EXPECT_NE(message.find("credentials file " + credentials), std::string::npos) << message;
  EXPECT_NE(message.find(entry), std::string::npos) << message;
  EXPECT_NE(message.find("`" + fix + "`"), std::string::npos) << message;
  EXPECT_EQ(parsed(result.stderr_data)["error"].value("fix_command", std::string()), fix) << result.stderr_data;
}

// The shown profile "default" of `config show --output json`.
json shown_default_profile(const CliRun& result) {
  const json envelope = parsed(result.stdout_data);
  if (!envelope.is_object()) return json();
  for (const json& profile : envelope["data"]["profiles"]) {
    if (profile.value("profile_name", std::string()) == "default") return profile;
  }
  return json();
}

struct ShowExpectation {
  std::vector<std::string> unreadable;  // fields shown as unreadable
  std::vector<std::string> readable;    // credential fields shown masked as usual
};

void expect_show_marks(Executable which, const std::filesystem::path& home, const ShowExpectation& expected,
                       const std::string& warning) {
  const CliRun shown = run(which, home, {"--output", "json", "config", "show"});
  EXPECT_EQ(shown.exit_code, 0) << shown.stderr_data;
  const json profile = shown_default_profile(shown);
  ASSERT_TRUE(profile.is_object()) << shown.stdout_data;
  for (const std::string& field : expected.unreadable) {
    EXPECT_EQ(profile[field]["value"], "<unreadable>") << field << " " << profile.dump();
    EXPECT_EQ(profile[field]["source"], "credentials_file") << field;
  }
  for (const std::string& field : expected.readable) {
    const std::string value = profile[field].value("value", std::string());
    EXPECT_TRUE(value.starts_with("****")) << field << " " << profile.dump();
  }
  EXPECT_EQ(profile["region"]["value"], "cn-north-1") << profile.dump();
  EXPECT_EQ(profile["endpoint"]["value"], "http://127.0.0.1:1") << profile.dump();
  EXPECT_NE(shown.stderr_data.find("warning: Cannot decrypt"), std::string::npos) << shown.stderr_data;
  EXPECT_NE(shown.stderr_data.find(warning), std::string::npos) << shown.stderr_data;

  const CliRun table = run(which, home, {"--output", "table", "config", "show"});
  EXPECT_EQ(table.exit_code, 0) << table.stderr_data;
  EXPECT_NE(table.stdout_data.find("<unreadable>"), std::string::npos) << table.stdout_data;
  EXPECT_NE(table.stdout_data.find("cn-north-1"), std::string::npos) << table.stdout_data;
}

TEST(TamperedCredentials, AFlippedByteOfAStoredValueNamesTheEntryAndConfigShowShowsTheRest) {
  for (const SetUnderTest& set : sets()) {
    SCOPED_TRACE(std::string(testkit::executable_name(set.which)));
    testkit::TempDir home;
    configure_every_set(home.path());
    const std::filesystem::path credentials = home / ".zib" / "credentials.toml";
    flip_enc_value(credentials, "default." + set.table, "secret_access_key");

    const std::string entry = "secret_access_key of [default." + set.table + "]";
    const std::string fix = std::string(testkit::executable_name(set.which)) + " config set default." + set.table +
                            ".secret_access_key -";
    std::vector<std::string> command = {"--output", "json"};
    command.insert(command.end(), set.command.begin(), set.command.end());
    expect_named_failure(run(set.which, home.path(), command), credentials.string(), entry, fix);
    expect_show_marks(set.which, home.path(), {{"secret_access_key"}, {"access_key_id"}}, entry);

    // The way the message names works: afterwards the keys are read again
    // and the command gets as far as the (absent) service.
    const CliRun stored = run(set.which, home.path(), {"--output", "json", "config", "set",
                                                       "default." + set.table + ".secret_access_key", "-"},
                              std::string("secret-again-9999\n"));
    EXPECT_EQ(stored.exit_code, 0) << stored.stderr_data;
    const CliRun again = run(set.which, home.path(), command);
    EXPECT_EQ(error_message(again).find("Cannot decrypt"), std::string::npos) << again.stderr_data;
    const CliRun shown = run(set.which, home.path(), {"--output", "json", "config", "show"});
    EXPECT_EQ(shown_default_profile(shown)["secret_access_key"]["value"], "****9999") << shown.stdout_data;
    EXPECT_EQ(shown.stderr_data.find("warning:"), std::string::npos) << shown.stderr_data;
  }
}

TEST(TamperedCredentials, AFlippedByteOfTheMasterKeyNamesTheEntryInEverySet) {
  testkit::TempDir home;
  configure_every_set(home.path());
  const std::filesystem::path credentials = home / ".zib" / "credentials.toml";
  flip_key_byte(home / ".zib" / ".key");
  for (const SetUnderTest& set : sets()) {
    SCOPED_TRACE(std::string(testkit::executable_name(set.which)));
    const std::string entry = "access_key_id of [default." + set.table + "]";
    const std::string fix =
        std::string(testkit::executable_name(set.which)) + " config set default." + set.table + ".access_key_id -";
    std::vector<std::string> command = {"--output", "json"};
    command.insert(command.end(), set.command.begin(), set.command.end());
    const CliRun failed = run(set.which, home.path(), command);
    expect_named_failure(failed, credentials.string(), entry, fix);
    EXPECT_NE(error_message(failed).find((home / ".zib" / ".key").string()), std::string::npos);
    expect_show_marks(set.which, home.path(), {{"access_key_id", "secret_access_key"}, {}},
                      "secret_access_key of [default." + set.table + "]");
  }
}

TEST(TamperedCredentials, ProfileLevelKeysAndOAuthTokensAreNamedWithTheirOwnFix) {
  testkit::TempDir home;
  configure_every_set(home.path());
  const std::filesystem::path credentials = home / ".zib" / "credentials.toml";

  // The object-storage set's shared key of the profile.
  const CliRun shared = run(Executable::JovZibCli, home.path(),
                            {"--output", "json", "config", "set", "default.security_token", "shared-token-4321"});
  ASSERT_EQ(shared.exit_code, 0) << shared.stderr_data;
  flip_enc_value(credentials, "default", "security_token");
  expect_named_failure(run(Executable::JovZibCli, home.path(), {"--output", "json", "ls", "zib://bkt"}),
                       credentials.string(), "security_token of [default]",
                       "jov-zib-cli config set default.security_token -");
  expect_show_marks(Executable::JovZibCli, home.path(), {{"security_token"}, {"access_key_id", "secret_access_key"}},
                    "security_token of [default]");

  // The drive set's OAuth tokens, which only a sign-in stores.
  ASSERT_EQ(run(Executable::JovKelmorCli, home.path(), {"config", "set", "auth_mode", "oauth"}).exit_code, 0);
  std::string text = read_file(credentials);
  text += "\n[default.kelmor.oauth]\naccess_token = \"ENC:" + std::string(56, 'A') +
          "\"\ninstance_id = \"i1\"\nauth_endpoint = \"http://127.0.0.1:1\"\n";
  write_file(credentials, text);
  const CliRun failed = run(Executable::JovKelmorCli, home.path(), {"--output", "json", "ls", "kelmor://i1/s1/"});
  expect_named_failure(failed, credentials.string(), "access_token of [default.kelmor.oauth]",
                       "jov-kelmor-cli --profile default auth login");
  expect_show_marks(Executable::JovKelmorCli, home.path(), {{"access_token"}, {}},
                    "access_token of [default.kelmor.oauth]");
}

}  // namespace
}  // namespace zib::uni::tampered_credentials_e2e
