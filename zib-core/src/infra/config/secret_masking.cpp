/*
 * Hides secrets in configuration values before they are displayed, and words the place a value
 * came from. A secret is cut down to a mask and a short tail, while a URL loses only its password.
 * The functions on whole profiles take their argument by value and return the changed copy, so a
 * caller that passes a copy keeps the usable values.
 */
#include "infra/config/secret_masking.hpp"

#include <array>

#include "infra/secrets/secret_value.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/url_password.hpp"

namespace zib::infra {
namespace {

// Entries must be lower case, because names are lowered before the search. The array size must
// equal the number of entries: a missing one would be an empty string, which is found in every
// name and would make every key sensitive.
constexpr std::array<std::string_view, 30> kSensitiveNames{
    "access_key_id",   "secret_access_key", "security_token",  "accesskeyid",
    "secretaccesskey", "securitytoken",     "access-key-id",   "secret-access-key",
    "security-token",  "session_token",     "sessiontoken",    "session-token",
    "access_token",    "accesstoken",       "access-token",    "refresh_token",
    "refreshtoken",    "refresh-token",     "client_secret",   "clientsecret",
    "client-secret",   "device_code",       "devicecode",      "device-code",
    "password",        "passwd",            "x-amz-signature", "x-zib-signature",
    "x-amz-credential", "x-zib-credential",
};

constexpr std::string_view kMask = "****";

// Continuation bytes have the form 10xxxxxx: 0xA9 qualifies, the lead byte 0xC3 does not.
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void mask_in_place(SourcedText& sourced) {
  if (sourced.value) sourced.value = mask_secret(*sourced.value);
}

}  // namespace

bool is_sensitive_key(std::string_view name) {
  const std::string lowered = platform::ascii_lower(name);
  for (const auto sensitive : kSensitiveNames) {
    // A substring is enough, so "MY_ACCESS_TOKEN_2" matches through "access_token".
    if (lowered.find(sensitive) != std::string::npos) return true;
  }
  return false;
}

std::string mask_secret(std::string_view value) {
  if (value.size() < 4) return std::string(kMask);
  // Tested before the tail is taken, so that no part of the encrypted text is shown.
  if (is_enc_value(value)) return std::string(kEncPrefix) + std::string(kMask);
  if (value.size() == 4) return std::string(kMask);
  // The cut counts bytes and may land inside a character. In "abcdéfgh" the last four bytes are
  // the second byte of "é" and "fgh"; the loop drops the stray byte, giving "****fgh".
  std::string_view tail = value.substr(value.size() - 4);
  while (!tail.empty() && is_utf8_continuation(tail.front())) tail.remove_prefix(1);
  return std::string(kMask) + std::string(tail);
}

ResolvedProfile redact_profile_secrets(ResolvedProfile profile) {
  mask_in_place(profile.access_key_id);
  mask_in_place(profile.secret_access_key);
  mask_in_place(profile.security_token);
  return profile;
}

namespace {

// True for the settings whose values are URLs: endpoint, control_endpoint
// and auth_endpoint.
bool is_url_setting(std::string_view field) {
  return field == "endpoint" || field == "control_endpoint" || field == "auth_endpoint";
}

}  // namespace

std::string shown_setting_value(std::string_view field, std::string_view value) {
  return is_url_setting(field) ? platform::mask_url_password(value) : platform::mask_url_passwords(value);
}

ResolvedProfile mask_endpoint_passwords(ResolvedProfile profile) {
  const auto mask = [](SourcedText& url) {
    if (url.value) url.value = platform::mask_url_password(*url.value);
  };
  mask(profile.endpoint);
  mask(profile.control_endpoint);
  // This setting is itself optional, unlike the two above, so it is tested before being
  // dereferenced.
  if (profile.auth_endpoint) mask(*profile.auth_endpoint);
  return profile;
}

std::string describe_value_source(ValueSource source, std::string_view profile_name,
                                  std::string_view section_name) {
  // For profile "dev" and section "zib", a shared value gives "[dev]" and a section value
  // "[dev.zib]".
  switch (source) {
    case ValueSource::Shared:
      return "[" + std::string(profile_name) + "]";
    case ValueSource::BinaryOverride:
      return "[" + std::string(profile_name) + "." + std::string(section_name) + "]";
    case ValueSource::Derived:
      return "derived from endpoint";
    case ValueSource::CredentialsFile:
      return "credentials_file";
    case ValueSource::Unset:
      return "-";
    case ValueSource::Default:
      return "default";
    case ValueSource::Environment:
      return "environment";
    case ValueSource::Option:
      return "command line";
  }
  return "-";
}

}  // namespace zib::infra
