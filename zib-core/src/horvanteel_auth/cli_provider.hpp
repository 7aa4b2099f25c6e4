#pragma once

// The one entry of the sign-in package. Given the CLI config file and an
// optional profile name, it produces the cloud account's credentials: the
// profile's `mode` picks exactly one credential source, whose failure is
// returned unchanged. The provider keeps the built source and the
// credentials it produced, and reuses them while they are fresh enough.
// Calls are serialised; one call may block on file reads and requests.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/settings.hpp"
#include "horvanteel_auth/sources.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

class CliProvider {
 public:
  // Reads nothing but environment variables; an empty profile name counts
  // as none.
  CliProvider(std::optional<std::filesystem::path> config_path, std::optional<std::string> profile,
              SignInSettings settings = {});

  zib::platform::Expected<CloudCredentials, CredentialError> resolve_credentials();

  const std::filesystem::path& config_path() const { return config_path_; }

 private:
  zib::platform::Expected<CloudCredentials, CredentialError> resolve_locked();
  bool reusable(UtcTime now) const;
  zib::platform::Expected<CloudCredentials, CredentialError> use_source();

  std::filesystem::path config_path_;
  std::optional<std::string> profile_;
  SignInSettings settings_;

  std::mutex mutex_;
  bool poisoned_ = false;
  std::optional<std::string> profile_name_;
  CredentialSource source_;
};

}  // namespace horvanteel::auth
