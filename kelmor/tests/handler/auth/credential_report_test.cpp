// The code a failed unified lookup leaves in the drive set's credential
// summary: the one rule of the sign-in lookup, whatever the failure says
// before its bracketed code.

#include <gtest/gtest.h>

#include <string>

#include "kelmor/src/handler/auth/credential_report.hpp"

namespace zib::kelmor::handler {
namespace {

UnifiedCredentialSummary summary_of_failed_lookup(const std::string& message) {
  const UnifiedLookupFactory factory = [message](const agent::GlobalArgs&, const std::string&) {
    return AuthResult<infra::UnifiedCredentialLookup>(infra::UnifiedCredentialLookup(
        [message]() -> infra::UnifiedLookupResult {
          return platform::Unexpected(agent::CliError::auth_failed(message));
        }));
  };
  return resolve_kelmor_credentials(agent::GlobalArgs{}, factory);
}

TEST(KelmorUnifiedSummary, AFailedLookupKeepsOnlyAWellFormedBracketedCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"[CliConfigProfileNotFound] unified login credentials are unavailable", "CliConfigProfileNotFound"},
      {"sign-in refused: [Token_Expired-1] run jov login", "Token_Expired-1"},
      {"[a b] unified login credentials are unavailable", "UnifiedCredentialUnavailable"},
      {"[a.b] unified login credentials are unavailable", "UnifiedCredentialUnavailable"},
      {"no code at all", "UnifiedCredentialUnavailable"},
  };
  for (const auto& [message, code] : cases) {
    const UnifiedCredentialSummary summary = summary_of_failed_lookup(message);
    EXPECT_FALSE(summary.ready) << message;
    EXPECT_EQ(summary.sdk_code, std::optional<std::string>(code)) << message;
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
