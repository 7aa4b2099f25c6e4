/*
 * Wraps one fixed validation message as an auth error, whose text is displayed without a prefix,
 * unlike client errors.
 */
#include "kelmor/src/domain/client/oauth_binding.hpp"

namespace zib::kelmor::domain {

KelmorClientError oauth_user_id_required_error() {
  return KelmorClientError::auth(agent::CliError::validation(
      "[oauth_user_id_required] OAuth Space creation requires --owner-id or jov-kelmor auth login --instance "
      "<instance_id> to load the selected user's ID"));
}

}  // namespace zib::kelmor::domain
