#pragma once

// Small routines shared by the credential sources: environment reads, URL
// encoding, digests, trimming and the two forms of expiration times.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "horvanteel_auth/credential_error.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

// UTC time in microseconds since the Unix epoch: spans far more than the
// nanosecond clock, so that year-33658 timestamps still compare.
using UtcTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

UtcTime system_now();

// The variable's value when set, valid UTF-8 and not empty; nothing trimmed.
std::optional<std::string> env_nonempty(std::string_view name);

// Surrounding Unicode white space removed.
std::string trim(std::string_view text);

// Entries in ascending byte order of their keys, "k=v" joined with "&";
// letters, digits and "-._~" stay, a blank is "+" in form mode, else "%20",
// every other byte is "%XX".
std::string encode_form(const std::map<std::string, std::string>& entries, bool form);
// The application/x-www-form-urlencoded serializer: letters, digits and
// "*-._" stay, a blank is "+", everything else "%XX"; pairs in the given order.
std::string encode_www_form(const std::vector<std::pair<std::string, std::string>>& pairs);

std::string sha1_hex(std::string_view bytes);

// Trimmed RFC 3339 text to UTC; code CliTokenExpirationParse on failure.
zib::platform::Expected<UtcTime, CredentialError> parse_expires_at(std::string_view text);

// A positive Unix timestamp whose unit follows from its size (seconds,
// milliseconds from 10^12, microseconds from 10^15, nanoseconds from 10^18).
zib::platform::Expected<UtcTime, CredentialError> unix_time_from_number(std::int64_t n);

// `time - margin`, or `time` itself when that leaves the representable range.
UtcTime minus_margin(UtcTime time, std::chrono::seconds margin);
// `time + seconds`, or nothing when that leaves the representable range.
std::optional<UtcTime> plus_seconds(UtcTime time, std::int64_t seconds);

// "2024-05-01T09:30:00Z"; only for times the wall clock can hold.
std::string format_rfc3339_seconds(UtcTime time);
// True for times between 1677 and 2262, which the wall clock can hold.
bool fits_wall_clock(UtcTime time);

// A header value the services' request ids may take: tabs and 0x20-0x7E.
bool is_visible_ascii_or_tab(std::string_view value);

// A random (version 4) UUID in lower-case hyphenated form.
std::string new_uuid_v4();

// True when the URL's host is a loopback address (localhost, 127.0.0.0/8,
// [::1]).
bool url_host_is_loopback(std::string_view url);
// The URL's scheme, lower-cased; empty when it has none.
std::string url_scheme(std::string_view url);

}  // namespace horvanteel::auth
