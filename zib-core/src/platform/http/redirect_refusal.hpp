#pragma once

// The clients follow no redirect: an answer that asks for one is refused,
// and its error says so and where the answer pointed.

#include <optional>
#include <string>

#include "platform/http/http_headers.hpp"

namespace zib::platform {

// For a redirect status (301, 302, 303, 307, 308): "redirect refused: the
// answer {status} points to {Location}", or "redirect refused: the answer
// {status} names no Location". The location is shown with its secrets
// redacted, control characters dropped and at most 1024 bytes. Nothing for
// any other status.
std::optional<std::string> refused_redirect_text(int status, const HttpHeaders& headers);

}  // namespace zib::platform
