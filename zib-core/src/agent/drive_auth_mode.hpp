#pragma once

// How a drive command signs in: access-key signing, OAuth tokens, or the
// credentials of the unified login. A failed command's error carries the
// mode its run resolved (CliError::auth_mode), and the error exit picks the
// drive's fix by it.

namespace zib::agent {

enum class DriveAuthMode { Aksk, Oauth, Unified };

}  // namespace zib::agent
