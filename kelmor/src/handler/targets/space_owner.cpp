/*
 * Finds the user id that a new space needs as its owner. The create options are checked first, and
 * stored credentials are read only if that check says an id is needed.
 */
#include "kelmor/src/handler/targets/space_owner.hpp"

#include "kelmor/src/domain/token_manager/credential_sources.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::handler {

platform::Expected<SpaceOwner, agent::CliError> resolve_space_owner(const domain::KelmorClient& client,
                                                                    const cli::CreateArgs& args) {
  const domain::TokenManager* manager = client.token_manager();
  SpaceOwner owner;
  owner.oauth = manager != nullptr;
  auto needs_user = precheck_create_request(args, owner.oauth);
  if (!needs_user) return platform::Unexpected(needs_user.error());
  owner.needs_user = *needs_user;
  if (!owner.needs_user) return owner;
  // needs_user is true only under OAuth, so manager is not null here.
  if (manager->stored) {
    auto stored = domain::load_stored_oauth_credentials(manager->credentials_path, manager->profile);
    if (!stored) return platform::Unexpected(stored.error());
    if (stored->user_id) {
      std::string trimmed(platform::trim_unicode_whitespace(*stored->user_id));
      // A blank stored id counts as none and leads to the same error as a missing one.
      if (!trimmed.empty()) owner.owner_id = std::move(trimmed);
    }
  }
  if (!owner.owner_id) return platform::Unexpected(oauth_user_id_required_error());
  return owner;
}

}  // namespace zib::kelmor::handler
