#pragma once

// The password of a URL's user information ("scheme://user:password@host")
// is a secret, whatever the URL is for: an endpoint, a proxy, a link in a
// message. Every text a person, an agent or a log may see shows it as
// "[REDACTED]"; the user name, the host and the rest stay as they are, so
// the text still says which account and which host are meant.

#include <string>
#include <string_view>

namespace zib::platform {

inline constexpr std::string_view kMaskedUrlPassword = "[REDACTED]";

// One URL or endpoint, with or without a scheme ("https://u:p@h/x",
// "u:p@h:9000"): the password of its user information masked. The user
// information ends at the last "@" before the first "/", "?" or "#" after
// the scheme, and its password begins after its first ":". A value without
// a password comes back unchanged.
std::string mask_url_password(std::string_view url);

// Free text (a message, a log line, a command line): the password of every
// URL in it that names its scheme ("...://") masked. A URL in free text ends
// at a blank or a quote.
std::string mask_url_passwords(std::string_view text);

}  // namespace zib::platform
