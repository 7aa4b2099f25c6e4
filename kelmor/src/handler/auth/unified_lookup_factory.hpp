#pragma once

// The unified credential lookup the `auth` command uses in the unified mode:
// the sign-in provider of the cloud account, for the command's profile.

#include "kelmor/src/handler/auth/credential_report.hpp"

namespace zib::kelmor::handler {

UnifiedLookupFactory default_unified_lookup_factory();

}  // namespace zib::kelmor::handler
