#pragma once

// The owner of a space that `crt` creates: under OAuth without --owner-id,
// the user id stored with the profile's OAuth sign-in.

#include <optional>
#include <string>

#include "agent/error.hpp"
#include "kelmor/src/cli/mkdir_crt_options.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct SpaceOwner {
  std::optional<std::string> owner_id;  // the signed-in user's id when it was needed
  bool oauth = false;                   // the client authenticates with OAuth
  bool needs_user = false;              // a space under OAuth without --owner-id
};

// Runs the create precheck; when the signed-in user's id is needed and none
// is stored (environment tokens carry none), the "[oauth_user_id_required]"
// validation error.
platform::Expected<SpaceOwner, agent::CliError> resolve_space_owner(const domain::KelmorClient& client,
                                                                    const cli::CreateArgs& args);

}  // namespace zib::kelmor::handler
