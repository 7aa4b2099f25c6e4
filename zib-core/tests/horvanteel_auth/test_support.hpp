#pragma once

// A fixture for the sign-in tests: a temporary folder with the CLI config
// file, a clock the test moves, pauses that are recorded instead of slept,
// and none of the package's environment variables set.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "horvanteel_auth/cli_provider.hpp"
#include "horvanteel_auth/settings.hpp"
#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace horvanteel::auth::test {

using namespace std::chrono_literals;

class SignInTest : public ::testing::Test {
 protected:
  SignInTest() {
    for (const char* name : {"HORVANTEEL_PROFILE", "MARNSTACK_PROFILE", "HORVANTEEL_CLI_CONFIG_FILE",
                             "HORVANTEEL_LOGIN_CACHE_DIRECTORY", "HORVANTEEL_ECS_METADATA_DISABLED"}) {
      guards_.push_back(zib::platform::env::EnvGuard::unset(name));
    }
  }

  // Settings whose clock and pauses this fixture controls; `tweak` then
  // points the addresses at fakes.
  SignInSettings settings() const {
    SignInSettings out;
    auto clock = clock_;
    auto pauses = pauses_;
    out.clock = [clock] { return *clock; };
    out.sleep = [pauses](std::chrono::milliseconds how_long) { pauses->push_back(how_long); };
    return out;
  }

  std::filesystem::path config_path() const { return dir_ / "config.json"; }

  void write_config(const std::string& text) const { zib::testkit::write_file_text(config_path(), text); }

  // A provider of the fixture's config file.
  std::unique_ptr<CliProvider> provider(std::optional<std::string> profile, SignInSettings with) const {
    return std::make_unique<CliProvider>(config_path(), std::move(profile), std::move(with));
  }

  UtcTime now() const { return *clock_; }
  void advance(std::chrono::seconds by) { *clock_ += by; }
  void set_now(UtcTime time) { *clock_ = time; }
  const std::vector<std::chrono::milliseconds>& pauses() const { return *pauses_; }

  zib::testkit::TempDir dir_;

 private:
  std::vector<zib::platform::env::EnvGuard> guards_;
  std::shared_ptr<UtcTime> clock_ = std::make_shared<UtcTime>(system_now());
  std::shared_ptr<std::vector<std::chrono::milliseconds>> pauses_ =
      std::make_shared<std::vector<std::chrono::milliseconds>>();
};

}  // namespace horvanteel::auth::test
