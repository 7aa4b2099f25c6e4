#include "kelmor/src/handler/auth/unified_lookup_factory.hpp"

#include "infra/unified_credentials/sign_in_lookup.hpp"

namespace zib::kelmor::handler {

UnifiedLookupFactory default_unified_lookup_factory() {
  return [](const agent::GlobalArgs&,
            const std::string& profile) -> AuthResult<infra::UnifiedCredentialLookup> {
    return infra::make_sign_in_lookup(profile);
  };
}

}  // namespace zib::kelmor::handler
