#pragma once

// How a failed drive operation becomes the command's CliError: the message
// is the client error's display text, the variant follows the failure (for
// service errors, the HTTP status), and a carried CliError passes unchanged.

#include "agent/error.hpp"
#include "kelmor/src/domain/http/client_error.hpp"

namespace zib::kelmor::handler {

agent::CliError map_client_error(domain::KelmorClientError error);

}  // namespace zib::kelmor::handler
