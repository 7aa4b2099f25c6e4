#include "horvanteel_auth/cli_provider.hpp"

#include <utility>

#include "horvanteel_auth/cli_config.hpp"
#include "horvanteel_auth/console_login.hpp"
#include "horvanteel_auth/imds.hpp"
#include "horvanteel_auth/sso.hpp"
#include "horvanteel_auth/sts.hpp"
#include "platform/fs/read_file.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/quoted_text.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

#include <nlohmann/json.hpp>

namespace horvanteel::auth {

namespace {

using zib::platform::Expected;
using zib::platform::Unexpected;

// Marks the provider poisoned unless the call ends normally.
class PoisonGuard {
 public:
  explicit PoisonGuard(bool& poisoned) : poisoned_(poisoned) { poisoned_ = true; }
  ~PoisonGuard() {
    if (!finished_) poisoned_ = true;
  }
  void finish() {
    finished_ = true;
    poisoned_ = false;
  }
  PoisonGuard(const PoisonGuard&) = delete;
  PoisonGuard& operator=(const PoisonGuard&) = delete;

 private:
  bool& poisoned_;
  bool finished_ = false;
};

std::filesystem::path config_directory(const std::filesystem::path& config_path) {
  return config_path.parent_path();
}

class SourceBuilder {
 public:
  SourceBuilder(const CliConfig& config, const CliProfile& profile, std::string profile_name,
                std::string config_path, const SignInSettings& settings)
      : config_(config),
        profile_(profile),
        name_(std::move(profile_name)),
        path_(std::move(config_path)),
        settings_(settings) {}

  Expected<CredentialSource, CredentialError> build(const std::filesystem::path& config_file) {
    const std::string mode = zib::platform::ascii_lower(trim(profile_.mode));
    if (mode.empty() || mode == "ak") return static_keys();
    if (mode == "sso") return sso(config_file);
    if (mode == "iamrole" || mode == "ramrolearn") return assume_role();
    if (mode == "oidc") return oidc();
    if (mode == "ecsrole") return ecs_role();
    if (mode == "console-login") return console_login(config_file);
    return Unexpected(credential_error("CliConfigModeInvalid", "cli config profile " + name_ + " in " + path_ +
                                                                   " contained unsupported mode " +
                                                                   zib::platform::quoted_text(profile_.mode)));
  }

 private:
  CredentialError missing(std::string_view code, std::string_view key) const {
    return credential_error(code, "cli config profile " + name_ + " in " + path_ + " did not contain " +
                                      std::string(key));
  }

  // Keys only need to be non-empty; other values non-blank.
  std::optional<CredentialError> require_keys() const {
    if (profile_.access_key.empty()) return missing("CliConfigAccessKey", "access-key");
    if (profile_.secret_key.empty()) return missing("CliConfigSecretKey", "secret-key");
    return std::nullopt;
  }

  // Plain HTTP to the token service carries keys and returned secrets in
  // clear, so it is allowed only to a loopback host.
  std::optional<CredentialError> check_plain_http() const {
    if (!profile_.disable_ssl) return std::nullopt;
    if (url_host_is_loopback(sts_endpoint(profile_, settings_))) return std::nullopt;
    return credential_error("CliConfigInsecureEndpoint",
                            "cli config profile " + name_ + " in " + path_ +
                                " sets disable-ssl, but plain HTTP is only allowed to a loopback host");
  }

  CloudCredentials profile_keys() const {
    return CloudCredentials{profile_.access_key, profile_.secret_key, profile_.session_token, "CliProvider"};
  }

  Expected<CredentialSource, CredentialError> static_keys() const {
    if (auto error = require_keys()) return Unexpected(std::move(*error));
    return CredentialSource(StaticSource{profile_keys(), std::nullopt});
  }

  Expected<CredentialSource, CredentialError> sso(const std::filesystem::path& config_file) const {
    const std::int64_t expiration = profile_.sts_expiration;
    if (expiration < 0) {
      return Unexpected(credential_error(
          "CliConfigExpiration", "cli config profile " + name_ + " in " + path_ + " contained invalid sts-expiration"));
    }
    if (expiration > 0) {
      auto expires = unix_time_from_number(expiration);
      if (!expires) return Unexpected(std::move(expires).error());
      // Keys within a minute of their expiry are not handed out any more.
      const UtcTime usable_until = minus_margin(*expires, std::chrono::seconds(60));
      if (settings_.now() <= usable_until) {
        if (auto error = require_keys()) return Unexpected(std::move(*error));
        return CredentialSource(StaticSource{profile_keys(), usable_until});
      }
    }
    if (zib::platform::is_blank(profile_.sso_session_name))
      return Unexpected(missing("CliConfigSsoSessionNameMissing", "sso-session-name"));
    const std::string session_name = trim(profile_.sso_session_name);
    const auto session = config_.sso_sessions.find(session_name);
    if (session == config_.sso_sessions.end()) {
      return Unexpected(credential_error("CliConfigSsoSessionNotFound",
                                         "cli config file " + path_ + " did not contain sso session " + session_name));
    }
    const std::string start_url = trim(session->second.start_url);
    if (start_url.empty()) {
      return Unexpected(credential_error("CliConfigSsoStartURLMissing",
                                         "sso session " + session_name + " in " + path_ + " did not contain start-url"));
    }
    std::string region = trim(session->second.region);
    if (region.empty()) region = trim(profile_.region);
    if (region.empty()) region = "cn-beijing";

    nlohmann::ordered_json key = nlohmann::ordered_json::object();
    key["start_url"] = start_url;
    key["session_name"] = session_name;
    const std::filesystem::path cache_path =
        config_directory(config_file) / "sso" / "cache" / (sha1_hex(zib::platform::dump_json(key)) + ".json");
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(cache_path, ignored)) {
      return Unexpected(credential_error("CliSsoTokenCacheMissing",
                                         "sso token cache file " + cache_path.string() +
                                             " does not exist; please run 'jov sso login' to re-authenticate"));
    }
    SsoSource source;
    source.cache_path = cache_path;
    source.profile = profile_;
    source.profile_name = name_;
    source.config_path = path_;
    source.region = region;
    return CredentialSource(std::move(source));
  }

  Expected<CredentialSource, CredentialError> assume_role() const {
    if (auto error = require_keys()) return Unexpected(std::move(*error));
    if (zib::platform::is_blank(profile_.role_name))
      return Unexpected(missing("CliConfigRoleNameMissing", "role-name"));
    if (zib::platform::is_blank(profile_.account_id))
      return Unexpected(missing("CliConfigAccountIDMissing", "account-id"));
    if (auto error = check_plain_http()) return Unexpected(std::move(*error));
    return CredentialSource(AssumeRoleSource{profile_, {}});
  }

  Expected<CredentialSource, CredentialError> oidc() const {
    if (zib::platform::is_blank(profile_.oidc_token_file)) {
      return Unexpected(missing("CliConfigOIDCTokenFileMissing", "oidc-token-file"));
    }
    if (zib::platform::is_blank(profile_.role_trn))
      return Unexpected(missing("CliConfigOIDCRoleTrnMissing", "role-trn"));
    if (auto error = check_plain_http()) return Unexpected(std::move(*error));
    return CredentialSource(OidcSource{profile_, {}});
  }

  Expected<CredentialSource, CredentialError> ecs_role() const {
    if (zib::platform::is_blank(profile_.role_name))
      return Unexpected(missing("CliConfigRoleNameMissing", "role-name"));
    return CredentialSource(EcsRoleSource{trim(profile_.role_name), {}});
  }

  Expected<CredentialSource, CredentialError> console_login(const std::filesystem::path& config_file) const {
    if (zib::platform::is_blank(profile_.login_session)) {
      return Unexpected(missing("CliConfigLoginSessionMissing", "login-session"));
    }
    ConsoleLoginSource source;
    source.login_session = trim(profile_.login_session);
    if (auto directory = env_nonempty("HORVANTEEL_LOGIN_CACHE_DIRECTORY")) {
      source.cache_dir = *directory;
    } else {
      source.cache_dir = config_directory(config_file) / "login" / "cache";
    }
    return CredentialSource(std::move(source));
  }

  const CliConfig& config_;
  const CliProfile& profile_;
  std::string name_;
  std::string path_;
  const SignInSettings& settings_;
};

}  // namespace

CliProvider::CliProvider(std::optional<std::filesystem::path> config_path, std::optional<std::string> profile,
                         SignInSettings settings)
    : config_path_(locate_cli_config(config_path)),
      profile_(profile && !profile->empty() ? std::move(profile) : std::nullopt),
      settings_(std::move(settings)) {}

Expected<CloudCredentials, CredentialError> CliProvider::resolve_credentials() {
  std::lock_guard lock(mutex_);
  if (poisoned_) {
    return Unexpected(credential_error("CliCredentialsPoisoned", "credential state lock was poisoned"));
  }
  PoisonGuard guard(poisoned_);
  auto result = resolve_locked();
  guard.finish();
  return result;
}

bool CliProvider::reusable(UtcTime now) const {
  // Role assumption and OIDC store an expiration with their margin already
  // taken off; the other fetchable sources keep a margin of their own.
  const auto until_expiry = [now](const CredentialSlot& slot) {
    return slot.credentials && slot.expiration && now <= *slot.expiration;
  };
  return std::visit(
      [&](const auto& source) {
        using Source = std::decay_t<decltype(source)>;
        if constexpr (std::is_same_v<Source, StaticSource>) {
          return !source.expiration || now <= *source.expiration;
        } else if constexpr (std::is_same_v<Source, SsoSource> || std::is_same_v<Source, ConsoleLoginSource>) {
          return slot_fresh(source.slot, now, std::chrono::seconds(60));
        } else if constexpr (std::is_same_v<Source, EcsRoleSource>) {
          return slot_fresh(source.slot, now, std::chrono::seconds(300));
        } else if constexpr (std::is_same_v<Source, AssumeRoleSource> || std::is_same_v<Source, OidcSource>) {
          return until_expiry(source.slot);
        } else {
          return false;
        }
      },
      source_);
}

Expected<CloudCredentials, CredentialError> CliProvider::use_source() {
  return std::visit(
      [this](auto& source) -> Expected<CloudCredentials, CredentialError> {
        using Source = std::decay_t<decltype(source)>;
        if constexpr (std::is_same_v<Source, StaticSource>) {
          return source.credentials;
        } else if constexpr (std::is_same_v<Source, SsoSource>) {
          return fetch_sso(source, settings_);
        } else if constexpr (std::is_same_v<Source, ConsoleLoginSource>) {
          return fetch_console_login(source, settings_);
        } else if constexpr (std::is_same_v<Source, AssumeRoleSource>) {
          return fetch_assume_role(source, settings_);
        } else if constexpr (std::is_same_v<Source, OidcSource>) {
          return fetch_oidc(source, settings_);
        } else if constexpr (std::is_same_v<Source, EcsRoleSource>) {
          return fetch_ecs_role(source, settings_);
        } else {
          return Unexpected(credential_error("CliCredentialsPoisoned", "credential state lock was poisoned"));
        }
      },
      source_);
}

Expected<CloudCredentials, CredentialError> CliProvider::resolve_locked() {
  if (reusable(settings_.now())) return use_source();
  source_ = std::monostate{};

  const std::string path = config_path_.string();
  auto text = zib::platform::read_file(config_path_);
  if (text && !zib::platform::is_valid_utf8(*text)) {
    text = Unexpected(zib::platform::IoError{zib::platform::IoErrorKind::InvalidData,
                                             "stream did not contain valid UTF-8"});
  }
  if (!text) {
    return Unexpected(
        credential_error_with_source("CliConfigLoad", "failed to load cli config file " + path, std::move(text).error()));
  }
  CliConfig config;
  if (!zib::platform::is_ascii_blank(*text)) {
    auto parsed = parse_cli_config(*text);
    if (!parsed) {
      return Unexpected(credential_error_with_source("CliConfigUnmarshal", "failed to unmarshal cli config file " + path,
                                                     std::move(parsed).error()));
    }
    config = std::move(*parsed);
  }
  if (config.profiles.empty()) {
    return Unexpected(
        credential_error("CliConfigNoProfiles", "cli config file " + path + " did not contain any profiles"));
  }
  if (!profile_name_) {
    if (profile_) {
      profile_name_ = profile_;
    } else if (auto first = env_nonempty("HORVANTEEL_PROFILE")) {
      profile_name_ = std::move(first);
    } else if (auto second = env_nonempty("MARNSTACK_PROFILE")) {
      profile_name_ = std::move(second);
    } else if (!config.current.empty()) {
      profile_name_ = config.current;
    } else {
      profile_name_ = "default";
    }
  }
  const auto profile = config.profiles.find(*profile_name_);
  if (profile == config.profiles.end()) {
    return Unexpected(credential_error("CliConfigProfileNotFound",
                                       "cli config file " + path + " did not contain profile " + *profile_name_));
  }
  SourceBuilder builder(config, profile->second, *profile_name_, path, settings_);
  auto built = builder.build(config_path_);
  if (!built) return Unexpected(std::move(built).error());
  source_ = std::move(*built);
  return use_source();
}

}  // namespace horvanteel::auth
