#pragma once

// The OAuth client id the drive sign-in and refresh send.

#include <string>
#include <utility>

namespace zib::kelmor::domain {

inline constexpr const char* kBuiltInOAuthClientId = "harbor_e1b9d0";
inline constexpr const char* kPlaceholderOAuthClientId = "jov-kelmor-cli-public-client-placeholder";

// KELMOR_OAUTH_CLIENT_ID trimmed when not blank, else the built-in id.
std::string resolve_oauth_client_id();

// ("environment", whether it is the public placeholder) or ("built_in", false).
std::pair<std::string, bool> oauth_client_id_source();

}  // namespace zib::kelmor::domain
