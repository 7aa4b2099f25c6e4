#pragma once

// What `auth status` reports about the credentials of a profile, without
// showing any secret: key flags in the aksk mode, token state in the oauth
// mode, and the outcome of the unified lookup.

#include <functional>
#include <optional>
#include <string>

#include "agent/global_args.hpp"
#include "infra/unified_credentials/unified_credentials.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "kelmor/src/handler/auth/login_settings.hpp"
#include "kelmor/src/handler/credentials/credential_records.hpp"

namespace zib::kelmor::handler {

// Builds the unified credential lookup of a profile. The command line wires
// the real provider chain (see unified_lookup_factory.hpp).
using UnifiedLookupFactory =
    std::function<AuthResult<infra::UnifiedCredentialLookup>(const agent::GlobalArgs& args, const std::string& profile)>;

// The unified lookup of the command's profile; a failure keeps only the
// lookup's bracketed code ("UnifiedCredentialUnavailable" without one).
UnifiedCredentialSummary resolve_kelmor_credentials(const agent::GlobalArgs& args,
                                                    const UnifiedLookupFactory& factory);

// The credential report of the aksk and oauth modes; secrets are never
// included. The unified mode has its own lookup above.
AuthResult<CredentialReport> describe_credential_sources(const agent::GlobalArgs& args,
                                                         cli::KelmorAuthMode mode);

}  // namespace zib::kelmor::handler
