#pragma once

// The records of the credentials file credentials.toml: schema_version and
// one CredentialProfile per profile name. Values are held as stored ("ENC:"
// values included) until an operation hands them out.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zib::infra {

// Access keys of one object-storage command set ([name.zib], [name.jov-zib]).
struct StoredAkskCredentials {
  std::optional<std::string> access_key_id;
  std::optional<std::string> secret_access_key;
  std::optional<std::string> security_token;

  bool operator==(const StoredAkskCredentials&) const = default;
};

// The drive side's OAuth tokens ([name.kelmor.oauth]).
struct StoredOAuthCredentials {
  std::optional<std::string> access_token;   // stored encrypted
  std::optional<std::string> refresh_token;  // stored encrypted
  std::optional<std::string> expires_at;     // RFC 3339 text
  std::optional<std::string> token_type;
  std::vector<std::string> scope;            // written only when not empty
  std::optional<std::string> client_id;      // read, never written
  std::optional<std::string> instance_id;
  std::optional<std::string> user_id;
  std::optional<std::string> auth_endpoint;

  bool operator==(const StoredOAuthCredentials&) const = default;
};

// The drive set's credentials ([name.kelmor]).
struct KelmorCredentials {
  std::optional<std::string> access_key_id;
  std::optional<std::string> secret_access_key;
  std::optional<std::string> security_token;
  std::optional<StoredOAuthCredentials> oauth;

  bool operator==(const KelmorCredentials&) const = default;
};

// One profile of the credentials file.
struct CredentialProfile {
  std::optional<std::string> access_key_id;
  std::optional<std::string> secret_access_key;
  std::optional<std::string> security_token;
  std::optional<StoredAkskCredentials> zib;
  std::optional<StoredAkskCredentials> jov_zib;  // key "jov-zib" (alias "jov_zib")
  std::optional<KelmorCredentials> kelmor;

  bool operator==(const CredentialProfile&) const = default;
};

inline constexpr std::uint32_t kCredentialsSchemaVersion = 1;

struct CredentialsFile {
  std::uint32_t schema_version = kCredentialsSchemaVersion;
  std::map<std::string, CredentialProfile> profiles;  // byte order of the names

  bool operator==(const CredentialsFile&) const = default;
};

// Which part of a profile an operation addresses.
enum class CredentialSection { ProfileLevel = 0, Zib = 1, JovZib = 2, Kelmor = 3 };

// Access keys handed out by a lookup, already decrypted.
struct StoredCredentials {
  std::optional<std::string> access_key_id;
  std::optional<std::string> secret_access_key;
  std::optional<std::string> security_token;

  bool operator==(const StoredCredentials&) const = default;
};

}  // namespace zib::infra
