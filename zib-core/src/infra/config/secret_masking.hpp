#pragma once

// Rules for showing configuration without showing secrets (credentials and
// the passwords of URLs), and the labels that say where a shown value came
// from.

#include <string>
#include <string_view>

#include "infra/config/config_records.hpp"
#include "infra/config/resolved_profile.hpp"

namespace zib::infra {

// True when the name, with ASCII letters lowered, contains one of the
// sensitive names (access_key_id, secret-access-key, sessiontoken,
// refresh_token, client_secret, device_code, password, passwd,
// x-zib-signature, ...), in any of their spellings.
bool is_sensitive_key(std::string_view name);

// The display form of a secret: "****" for up to four bytes, "ENC:****" for a
// stored value, otherwise "****" and the last four bytes (never starting
// inside a multi-byte character).
std::string mask_secret(std::string_view value);

// The profile with access_key_id, secret_access_key and security_token
// masked; sources and every other value unchanged.
ResolvedProfile redact_profile_secrets(ResolvedProfile profile);

// A setting's value as results, plans and messages show it: a URL setting
// with the password of its user information masked (it may name no
// scheme), any other value with the password of every URL in it masked.
// The stored value stays as given.
std::string shown_setting_value(std::string_view field, std::string_view value);

// The profile with the passwords of its endpoint, control_endpoint and
// auth_endpoint masked; sources and every other value unchanged.
ResolvedProfile mask_endpoint_passwords(ResolvedProfile profile);

// "[profile]", "[profile.section]", "derived from endpoint",
// "credentials_file", "default", "environment", "command line" or "-".
std::string describe_value_source(ValueSource source, std::string_view profile_name,
                                  std::string_view section_name);

}  // namespace zib::infra
