#pragma once

// Where a drive client in OAuth mode takes its Access Token from, and the
// checks and lookups run against the stored tokens of a profile.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agent/error.hpp"
#include "infra/credentials/credential_records.hpp"
#include "kelmor/src/domain/http/http_settings.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

struct TokenManager {
  KelmorHttpSettings http_settings;
  std::filesystem::path credentials_path;
  std::string profile;
  // True: the tokens of the credentials file, read afresh for every use.
  // False: KELMOR_ACCESS_TOKEN as read when the source was chosen (absent
  // when unset or blank); it is never refreshed.
  bool stored = false;
  std::optional<std::string> environment_token;
};

template <typename T>
using CliResult = platform::Expected<T, agent::CliError>;

// "[login_required] {}; run jov-kelmor auth login", kind auth failed.
agent::CliError login_required_error(std::string_view message);

// Trimmed copy of a text that is not blank, else nothing.
std::optional<std::string> non_blank_text(const std::optional<std::string>& text);

CliResult<infra::StoredOAuthCredentials> load_stored_oauth_credentials(const std::filesystem::path& credentials_path,
                                                                       const std::string& profile);

// Stored tokens of the profile win; else KELMOR_ACCESS_TOKEN.
CliResult<TokenManager> resolve_oauth_credential_source(const std::filesystem::path& credentials_path,
                                                        const std::string& profile,
                                                        const KelmorHttpSettings& settings);

// Refuses an auth endpoint stored for the profile that shares the resource
// endpoint's origin.
platform::Expected<void, agent::CliError> check_oauth_endpoint_origins(const TokenManager& manager,
                                                                       std::string_view resource_endpoint);

std::optional<std::string> instance_id_of_request(std::string_view path,
                                                  const std::vector<std::pair<std::string, std::string>>& query);

// Keeps tokens stored for one Instance from being sent to another.
platform::Expected<void, agent::CliError> check_stored_credentials_instance(const TokenManager& manager,
                                                                            std::string_view instance_id);

}  // namespace zib::kelmor::domain
