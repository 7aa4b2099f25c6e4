#pragma once

// Advice for a failed drive command: what to do, a command line that fixes
// it, and the doctor check to run, chosen by the error's code, its variant
// and the authentication mode; and, in OAuth mode, the category that the
// OAuth error code gives.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "agent/error_kind.hpp"
#include "kelmor/src/cli/value_types.hpp"

namespace zib::kelmor::handler {

using cli::KelmorAuthMode;

struct RemediationHint {
  std::string suggested_action;
  std::optional<std::string> fix_command;
  std::optional<std::string> doctor_hint;

  bool operator==(const RemediationHint&) const = default;
};

// One row of the OAuth error table.
struct OAuthErrorAdvice {
  std::string_view code;
  std::string_view advice;
  std::string_view doctor_hint;
  agent::AgentErrorCategory category;
};

// The row of an OAuth error code ("invalid_client", ...), matched exactly.
std::optional<OAuthErrorAdvice> oauth_error_advice(std::string_view code);

// The hint for `error` of the command `label` (as displayed, e.g.
// "jov-kelmor ls"), by the mode the command's run resolved, which the error
// carries, else by the mode the command line requested; without either only
// the rules that hold in every mode apply.
RemediationHint error_remediation(std::optional<KelmorAuthMode> requested,
                                  const agent::CliError& error, std::string_view label);

// The OAuth table's category of the error code, given only when that mode
// (resolved, else requested) is oauth.
std::optional<agent::AgentErrorCategory> oauth_error_category(
    std::optional<KelmorAuthMode> requested, const agent::CliError& error);

}  // namespace zib::kelmor::handler
