#pragma once

// A refresh whose refresh token the authorization server rejected gets one
// more chance: the login tool may have renewed the cache file meanwhile, so
// the file is read again, and a different refresh token in it is used once.
// Shared by the SSO and console-login sources, which differ only in texts.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/helpers.hpp"
#include "platform/base/expected.hpp"
#include "platform/text/whitespace.hpp"

namespace horvanteel::auth {

struct RecoveryTexts {
  std::string_view subject;        // "SSO", "console-login"
  std::string_view login_command;  // "jov sso login", "jov login"
  std::string_view reload_failed_code;
  std::string_view rejected_code;  // when the file holds no new token, or that one fails too
  std::string_view same_token_message;
};

// Runs `refresh`; after an invalid grant, reloads the cache with `reload`
// and, when it holds a different non-blank refresh token, puts it in `held`
// and either finds it `usable` as it is or refreshes once more.
template <typename Cache>
zib::platform::Expected<void, CredentialError> refresh_with_recovery(
    std::optional<Cache>& held, const RecoveryTexts& texts,
    const std::function<zib::platform::Expected<void, CredentialError>()>& refresh,
    const std::function<zib::platform::Expected<Cache, CredentialError>()>& reload,
    const std::function<bool()>& usable) {
  using zib::platform::Unexpected;
  auto refreshed = refresh();
  if (refreshed) return {};
  CredentialError rejected = std::move(refreshed).error();
  const HttpFailure* failure = first_http_failure(rejected);
  if (failure == nullptr || !is_invalid_grant(*failure)) return Unexpected(std::move(rejected));

  const std::string subject(texts.subject);
  const std::string relogin = "; please run '" + std::string(texts.login_command) + "'";
  auto reloaded = reload();
  if (!reloaded) {
    const std::string message = subject + " refresh token rejected (" + rejected.display() +
                                "); failed to reload cache from disk: " + reloaded.error().display() + relogin;
    return Unexpected(credential_error_with_source(texts.reload_failed_code, message, std::move(reloaded).error()));
  }
  if (zib::platform::is_blank(reloaded->refresh_token) || reloaded->refresh_token == held->refresh_token) {
    return Unexpected(credential_error_with_source(texts.rejected_code, std::string(texts.same_token_message),
                                                   std::move(rejected)));
  }
  held = std::move(*reloaded);
  if (usable()) return {};
  auto second = refresh();
  if (second) return {};
  return Unexpected(credential_error_with_source(
      texts.rejected_code,
      subject + " refresh token rejected; reloaded cache from disk but new refresh token also failed" + relogin,
      std::move(second).error()));
}

}  // namespace horvanteel::auth
