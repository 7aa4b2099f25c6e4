#pragma once

// Space creation owned by the signed-in user: every run sends the space
// with OwnerType "user" and the user id stored with the OAuth tokens.

#include "kelmor/src/domain/operations/namespace_operations.hpp"

namespace zib::kelmor::domain {

// Refuses before sending: a client outside OAuth mode ("OAuth Space owner
// defaults require OAuth authentication"), tokens of another instance, no
// usable token, and no user id ("[oauth_user_id_required] ...").
OperationResult<CreateSpaceOutput> create_space_with_oauth_owner(const KelmorClient& client,
                                                                 const CreateSpaceInput& input);

}  // namespace zib::kelmor::domain
