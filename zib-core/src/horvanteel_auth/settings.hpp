#pragma once

// Where the sign-in services are and how the package waits and tells time.
// The defaults reach the platform's services; tests point the addresses at
// loopback fakes and replace the clock and the pauses between attempts.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "horvanteel_auth/helpers.hpp"

namespace horvanteel::auth {

struct SignInSettings {
  // Host (and optional port) of the security token service.
  std::string sts_host = "sts.horvanteelapi.com";
  // Base URLs of the SSO token endpoint and the SSO portal; "{region}"
  // stands for the SSO region.
  std::string sso_oidc_base_url = "https://sso-oidc.{region}.horvanteelapi.com";
  std::string sso_portal_base_url = "https://portal.sso.{region}.horvanteelapi.com";
  // Address of the instance metadata service, reached over plain HTTP.
  std::string imds_address = "100.96.100.200";
  // Default base URL of the console-login sign-in service.
  std::string signin_base_url = "https://signin.horvanteelapi.com";

  std::function<UtcTime()> clock = system_now;
  std::function<void(std::chrono::milliseconds)> sleep;  // empty: really sleep
  // Replaces every exchange's own time limit when set.
  std::optional<std::chrono::milliseconds> request_timeout;

  UtcTime now() const { return clock ? clock() : system_now(); }
  void pause(std::chrono::milliseconds how_long) const;
  std::chrono::milliseconds limit(std::chrono::milliseconds own) const { return request_timeout.value_or(own); }
};

// `base_template` with every "{region}" replaced by `region`.
std::string base_url_for_region(std::string_view base_template, std::string_view region);

}  // namespace horvanteel::auth
