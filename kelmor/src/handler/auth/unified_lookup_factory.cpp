#include "kelmor/src/handler/auth/unified_lookup_factory.hpp"

namespace zib::kelmor::handler {

UnifiedLookupFactory default_unified_lookup_factory() {
  return [](const agent::GlobalArgs&, const std::string&) -> AuthResult<infra::UnifiedCredentialLookup> {
    return infra::UnifiedCredentialLookup([]() -> infra::UnifiedLookupResult {
      return platform::Unexpected(agent::CliError::auth_failed(
          "[UnifiedCredentialUnavailable] unified login credentials are unavailable"));
    });
  };
}

}  // namespace zib::kelmor::handler
