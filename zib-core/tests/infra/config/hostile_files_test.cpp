// Files that a careless or hostile hand put where the configuration,
// credentials and master key live: nothing crashes or hangs, and concurrent
// writers keep each other's changes.

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "infra/config/config_locations.hpp"
#include "infra/config/config_save.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "infra/secrets/master_key.hpp"
#include "infra/test_support.hpp"

namespace zib::infra {
namespace {

using namespace test_support;

std::string dotted_key(std::size_t parts) {
  std::string key = "a";
  for (std::size_t i = 1; i < parts; ++i) key += ".a";
  return key;
}

TEST(HostileFiles, DeeplyNestedFilesAreParseErrorsNotCrashes) {
  TempDir temp;
  const std::string deep = dotted_key(20'000);
  write_file_text(temp / "keys.toml", deep + " = 1\n");
  write_file_text(temp / "header.toml", "[" + deep + "]\n");
  write_file_text(temp / "credentials.toml", "schema_version = 1\n[" + deep + "]\n");
  for (const char* name : {"keys.toml", "header.toml"}) {
    auto config = load_config_file(temp / name);
    ASSERT_FALSE(config) << name;
    EXPECT_EQ(config.error().variant(), agent::CliErrorVariant::ValidationError);
    EXPECT_EQ(message_of(config.error()),
              "Failed to parse config file " + (temp / name).string() +
                  "; validate its TOML syntax and schema (the document nests deeper than 64 "
                  "levels at line 1 column " + (name == std::string("keys.toml") ? "128" : "129") +
                  ")");
  }
  auto credentials = read_credentials_file(temp / "credentials.toml");
  ASSERT_FALSE(credentials);
  EXPECT_EQ(credentials.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_NE(message_of(credentials.error()).find("levels at line 2 column"), std::string::npos);
}

TEST(HostileFiles, OnlyRegularFilesOfSaneSizeAreRead) {
  TempDir temp;
  ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
  {
    std::ofstream huge(temp / "huge.toml", std::ios::binary);
    huge << "# " << std::string(16 * 1024 * 1024, 'x') << "\n";
  }
  struct Case {
    std::filesystem::path path;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file"},
      {temp / "fifo", "not a regular file"},
      {temp / "huge.toml", "larger than 16777216 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    auto config = load_config_file(c.path);
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().variant(), agent::CliErrorVariant::ConfigMissing);
    EXPECT_EQ(message_of(config.error()), "Failed to read config file " + c.path.string() + ": " + c.reason);
    auto credentials = read_credentials_file(c.path);
    ASSERT_FALSE(credentials);
    EXPECT_EQ(credentials.error().variant(), agent::CliErrorVariant::ConfigMissing);
    EXPECT_EQ(message_of(credentials.error()),
              "Failed to read credentials file " + c.path.string() + ": " + c.reason);
  }
}

TEST(HostileFiles, MasterKeyMustBeAPrivateRegularFileNotALink) {
  TempDir temp;
  const auto real = temp / "real";
  ASSERT_TRUE(load_or_create_master_key(real));
  EXPECT_EQ(master_key_exposure(real), std::nullopt);

  const auto linked = temp / "linked";
  std::filesystem::create_directory(linked);
  std::filesystem::create_symlink(real / ".key", linked / ".key");
  auto through_link = load_master_key(linked);
  ASSERT_FALSE(through_link);
  EXPECT_EQ(through_link.error().variant(), agent::CliErrorVariant::ConfigMissing);
  EXPECT_NE(message_of(through_link.error()).find("a symbolic link"), std::string::npos)
      << message_of(through_link.error());

  const auto fifo = temp / "fifo";
  std::filesystem::create_directory(fifo);
  ASSERT_EQ(::mkfifo((fifo / ".key").c_str(), 0600), 0);
  auto from_fifo = load_master_key(fifo);
  ASSERT_FALSE(from_fifo);
  EXPECT_EQ(from_fifo.error().variant(), agent::CliErrorVariant::ConfigMissing);
}

TEST(HostileFiles, AMasterKeyOthersCanReadIsUsedWithAWarning) {
  TempDir temp;
  const auto directory = temp / ".zib";
  ASSERT_TRUE(load_or_create_master_key(directory));
  ::chmod((directory / ".key").c_str(), 0644);

  const auto exposure = master_key_exposure(directory);
  ASSERT_TRUE(exposure);
  EXPECT_NE(exposure->find((directory / ".key").string()), std::string::npos) << *exposure;
  EXPECT_NE(exposure->find("0644"), std::string::npos) << *exposure;

  testing::internal::CaptureStderr();
  auto key = load_master_key(directory);
  const std::string warned = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(key);
  EXPECT_EQ(warned, "warning: " + *exposure + "\n");
}

// Many writers, each adding its own profile through a read-modify-write of
// the one shared file.
template <typename Update>
void run_writers(int writers, Update update) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < writers; ++i) {
    threads.emplace_back([&, i] {
      if (!update(i)) ++failures;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(HostileFiles, ConcurrentConfigurationUpdatesKeepEveryChange) {
  TempDir temp;
  const auto path = temp / ".zib/config.toml";
  constexpr int kWriters = 40;
  run_writers(kWriters, [&](int i) {
    return update_config_file(path, [&](ConfigFile& config) -> VoidResult {
      config.profiles["p" + std::to_string(i)].region = "r" + std::to_string(i);
      return ok();
    }).has_value();
  });
  auto config = load_config_file(path);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->profiles.size(), static_cast<std::size_t>(kWriters));
}

TEST(HostileFiles, ConcurrentTokenAndKeyUpdatesKeepEveryChange) {
  TempDir temp;
  const auto path = temp / ".zib/credentials.toml";
  constexpr int kWriters = 40;
  run_writers(kWriters, [&](int i) {
    const std::string profile = "p" + std::to_string(i / 2);
    return update_credentials_file(path, [&](CredentialsFile& file) -> VoidResult {
      if (i % 2 == 0) {
        StoredOAuthCredentials oauth;
        oauth.refresh_token = "refresh-" + profile;
        return store_kelmor_credentials(file, profile, oauth);
      }
      return set_credentials_profile_value(file, profile, CredentialSection::JovZib,
                                           "access_key_id", "AK-" + profile);
    }).has_value();
  });
  auto file = read_credentials_file(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->profiles.size(), static_cast<std::size_t>(kWriters / 2));
  for (const auto& [name, profile] : file->profiles) {
    EXPECT_TRUE(has_stored_kelmor_oauth(*file, name)) << name;
    EXPECT_TRUE(profile.jov_zib && profile.jov_zib->access_key_id) << name;
  }
}

TEST(HostileFiles, AFailedChangeWritesNothing) {
  TempDir temp;
  const auto path = temp / "config.toml";
  auto refused = update_config_file(path, [](ConfigFile& config) -> VoidResult {
    config.profiles["x"].region = "r";
    return platform::Unexpected(CliError::validation("no"));
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(message_of(refused.error()), "no");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace zib::infra
