#pragma once

// The error of an OAuth Space creation that cannot find its owner.

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

// "[oauth_user_id_required] OAuth Space creation requires --owner-id or ...".
KelmorClientError oauth_user_id_required_error();

}  // namespace zib::kelmor::domain
