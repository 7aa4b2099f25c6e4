#pragma once

// What `auth status` reports about the credentials of a profile, without
// showing any secret: key flags in the aksk mode, token state in the oauth
// mode, and the outcome of the unified lookup.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "agent/global_args.hpp"
#include "infra/unified_credentials/unified_credentials.hpp"
#include "kelmor/src/handler/auth/login_settings.hpp"

namespace zib::kelmor::handler {

// Builds the unified credential lookup of a profile. The command line wires
// the real provider chain (see unified_lookup_factory.hpp).
using UnifiedLookupFactory =
    std::function<AuthResult<infra::UnifiedCredentialLookup>(const agent::GlobalArgs& args, const std::string& profile)>;

struct UnifiedCredentialOutcome {
  std::optional<std::string> provider_name;
  bool has_session_token = false;
  bool ready = false;
  std::optional<std::string> failure_code;
};

UnifiedCredentialOutcome resolve_kelmor_credentials(const agent::GlobalArgs& args,
                                                    const UnifiedLookupFactory& factory);

// The status object of the aksk mode (mode true: oauth), with the keys of
// the status table; secrets are never included.
AuthResult<nlohmann::json> describe_aksk_credentials(const agent::GlobalArgs& args);
AuthResult<nlohmann::json> describe_oauth_credentials(const agent::GlobalArgs& args);

}  // namespace zib::kelmor::handler
