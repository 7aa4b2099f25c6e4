#include "horvanteel_auth/helpers.hpp"

#include <openssl/evp.h>

#include <array>
#include <cctype>

#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/env/environment.hpp"
#include "platform/http/proxy.hpp"
#include "platform/text/percent_encoding.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/format.hpp"
#include "platform/time/parse.hpp"

namespace horvanteel::auth {

namespace {

// The query form of the token service: the unreserved bytes stay and a
// space is "+".
constexpr zib::platform::PercentEncodingRules kQueryForm{.kept = "-._~", .space_as_plus = true};

// Seconds of 262143-12-31T23:59:59Z and -262144-01-01T00:00:00Z, the
// calendar range of times.
constexpr std::int64_t kMaxUnixSeconds = 8'210'266'876'799;
constexpr std::int64_t kMinUnixSeconds = -8'334'632'851'200;

std::optional<UtcTime> from_parts(std::int64_t seconds, std::int64_t micros) {
  if (seconds > kMaxUnixSeconds || seconds < kMinUnixSeconds) return std::nullopt;
  return UtcTime(std::chrono::seconds(seconds) + std::chrono::microseconds(micros));
}

}  // namespace

UtcTime system_now() {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::optional<std::string> env_nonempty(std::string_view name) {
  auto value = zib::platform::env::get(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::string trim(std::string_view text) { return std::string(zib::platform::trim_unicode_whitespace(text)); }

std::string encode_form(const std::map<std::string, std::string>& entries, bool form) {
  const zib::platform::PercentEncodingRules rules = form ? kQueryForm : zib::platform::kUriComponent;
  std::string out;
  for (const auto& [key, value] : entries) {
    if (!out.empty()) out += '&';
    out += zib::platform::percent_encode(key, rules) + "=" + zib::platform::percent_encode(value, rules);
  }
  return out;
}

std::string encode_www_form(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out += '&';
    out += zib::platform::percent_encode(key, zib::platform::kFormUrlencoded) + "=" +
           zib::platform::percent_encode(value, zib::platform::kFormUrlencoded);
  }
  return out;
}

std::string sha1_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr);
  return zib::platform::hex_encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

zib::platform::Expected<UtcTime, CredentialError> parse_expires_at(std::string_view text) {
  const std::string trimmed = trim(text);
  if (trimmed.empty()) {
    return zib::platform::Unexpected(credential_error("CliTokenExpirationParse", "expires_at is empty"));
  }
  auto parsed = zib::platform::parse_rfc3339(trimmed);
  if (!parsed) {
    return zib::platform::Unexpected(credential_error_with_source(
        "CliTokenExpirationParse", "expires_at is invalid: " + trimmed, ParseError{parsed.error()}));
  }
  return std::chrono::time_point_cast<std::chrono::microseconds>(*parsed);
}

zib::platform::Expected<UtcTime, CredentialError> unix_time_from_number(std::int64_t n) {
  std::int64_t seconds = n;
  std::int64_t micros = 0;
  if (n >= 1'000'000'000'000'000'000) {
    seconds = n / 1'000'000'000;
    micros = (n % 1'000'000'000) / 1000;
  } else if (n >= 1'000'000'000'000'000) {
    seconds = n / 1'000'000;
    micros = n % 1'000'000;
  } else if (n >= 1'000'000'000'000) {
    seconds = n / 1000;
    micros = (n % 1000) * 1000;
  }
  if (auto time = from_parts(seconds, micros)) return *time;
  return zib::platform::Unexpected(
      credential_error("CliConfigExpiration", "invalid Unix timestamp: " + std::to_string(n)));
}

UtcTime minus_margin(UtcTime time, std::chrono::seconds margin) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  if (seconds - margin.count() < kMinUnixSeconds) return time;
  return time - margin;
}

std::optional<UtcTime> plus_seconds(UtcTime time, std::int64_t seconds) {
  const auto base = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  if (seconds > kMaxUnixSeconds - base || seconds < kMinUnixSeconds - base) return std::nullopt;
  return time + std::chrono::seconds(seconds);
}

std::string format_rfc3339_seconds(UtcTime time) {
  return zib::platform::format_rfc3339(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(time));
}

bool fits_wall_clock(UtcTime time) {
  using Wall = std::chrono::system_clock::duration;
  const auto since = time.time_since_epoch();
  return since <= std::chrono::duration_cast<std::chrono::microseconds>(Wall::max()) &&
         since >= std::chrono::duration_cast<std::chrono::microseconds>(Wall::min());
}

bool is_visible_ascii_or_tab(std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

std::string new_uuid_v4() {
  std::string bytes = zib::platform::random_bytes(16);
  bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0F) | 0x40);
  bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3F) | 0x80);
  const std::string hex = zib::platform::hex_encode(bytes);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::string url_scheme(std::string_view url) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

bool url_host_is_loopback(std::string_view url) {
  return zib::platform::is_loopback_host(zib::platform::url_host(url));
}

}  // namespace horvanteel::auth
