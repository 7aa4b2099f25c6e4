#pragma once

// The unified credential lookup the `auth` command uses in the unified mode.
// It is the single place where the drive side builds the profile's lookup
// for status reports; the real provider chain is plugged in here.

#include "kelmor/src/handler/auth/credential_report.hpp"

namespace zib::kelmor::handler {

// Until the provider chain is linked into this build, every lookup reports
// "[UnifiedCredentialUnavailable] unified login credentials are unavailable".
UnifiedLookupFactory default_unified_lookup_factory();

}  // namespace zib::kelmor::handler
