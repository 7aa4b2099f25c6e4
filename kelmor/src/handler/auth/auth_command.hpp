#pragma once

// `jov-kelmor auth`: status (also without an action), OAuth device sign-in
// (login) and forgetting the stored OAuth tokens (logout).

#include <iosfwd>

#include "agent/global_args.hpp"
#include "kelmor/src/cli/auth_options.hpp"
#include "kelmor/src/handler/auth/credential_report.hpp"

namespace zib::kelmor::handler {

struct AuthCommandIo {
  std::ostream& out;     // the result envelope
  std::ostream& prompt;  // the sign-in prompt (standard error)
};

// Exit code 0 after printing the result envelope, or the command's error.
AuthResult<int> kelmor_auth_command(const agent::GlobalArgs& args, const cli::KelmorAuthArgs& auth_args,
                                    const cli::AuthCommand& command, AuthCommandIo io,
                                    const UnifiedLookupFactory& unified_lookup);

}  // namespace zib::kelmor::handler
