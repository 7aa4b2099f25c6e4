#pragma once

// What an OAuth drive client is bound to: the Instance stored with its
// tokens (the default Instance of commands at the root), and the error of a
// Space creation that cannot find its owner.

#include <string>
#include <variant>

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

struct NotOAuth {};
struct NoBoundInstance {};
struct BoundInstance {
  std::string instance_id;  // as stored
};
using OAuthBoundInstance = std::variant<NotOAuth, NoBoundInstance, BoundInstance>;

platform::Expected<OAuthBoundInstance, KelmorClientError> oauth_bound_instance(const KelmorClient& client);

// "[oauth_user_id_required] OAuth Space creation requires --owner-id or ...".
KelmorClientError oauth_user_id_required_error();

}  // namespace zib::kelmor::domain
