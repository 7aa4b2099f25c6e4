/*
 * Converts the text of the credentials file to a CredentialsFile and back; nothing here touches
 * the disk or encrypts. Both directions run on the same constant field tables, which the
 * record_fields specializations hand to the toml_record templates. Parsing walks the root keys,
 * takes schema_version out and reads what remains as profiles. Rendering goes the other way, but
 * builds the nested tables by hand in the add_ functions, so a new nested record needs both a
 * field entry and a writing step.
 */
#include "infra/credentials/credentials_document.hpp"

#include <array>

#include "infra/toml_record/record_fields.hpp"
#include "infra/toml_record/toml_input.hpp"

namespace zib::infra {

namespace tr = toml_record;
using tr::field;
using tr::RecordField;
using tr::read_only_field;

namespace toml_record {
// Declared ahead of the code below because an explicit specialization must be declared before the
// first use that would instantiate the template; the definitions follow once the field tables
// exist.
template <>
std::span<const RecordField<StoredAkskCredentials>> record_fields<StoredAkskCredentials>();
template <>
std::span<const RecordField<StoredOAuthCredentials>> record_fields<StoredOAuthCredentials>();
template <>
std::span<const RecordField<KelmorCredentials>> record_fields<KelmorCredentials>();
template <>
std::span<const RecordField<CredentialProfile>> record_fields<CredentialProfile>();
}  // namespace toml_record

namespace {

constexpr const char* kSchemaVersionKey = "schema_version";

constexpr std::array<RecordField<StoredAkskCredentials>, 3> kAkskFields{{
    field<&StoredAkskCredentials::access_key_id>("access_key_id"),
    field<&StoredAkskCredentials::secret_access_key>("secret_access_key"),
    field<&StoredAkskCredentials::security_token>("security_token"),
}};

constexpr std::array<RecordField<StoredOAuthCredentials>, 9> kOAuthFields{{
    field<&StoredOAuthCredentials::access_token>("access_token"),
    field<&StoredOAuthCredentials::refresh_token>("refresh_token"),
    field<&StoredOAuthCredentials::expires_at>("expires_at"),
    field<&StoredOAuthCredentials::token_type>("token_type"),
    field<&StoredOAuthCredentials::scope>("scope"),
    read_only_field<&StoredOAuthCredentials::client_id>("client_id"),
    field<&StoredOAuthCredentials::instance_id>("instance_id"),
    field<&StoredOAuthCredentials::user_id>("user_id"),
    field<&StoredOAuthCredentials::auth_endpoint>("auth_endpoint"),
}};

// oauth is a read_only_field because add_kelmor_tables writes it as a table of its own, not as a
// line of this record.
constexpr std::array<RecordField<KelmorCredentials>, 4> kKelmorCredentialFields{{
    field<&KelmorCredentials::access_key_id>("access_key_id"),
    field<&KelmorCredentials::secret_access_key>("secret_access_key"),
    field<&KelmorCredentials::security_token>("security_token"),
    read_only_field<&KelmorCredentials::oauth>("oauth"),
}};

// The three nested records are read_only_field entries, as add_profile_tables writes them
// separately. jov_zib is listed under two names; the one used in written files is "jov-zib".
constexpr std::array<RecordField<CredentialProfile>, 6> kCredentialProfileFields{{
    field<&CredentialProfile::access_key_id>("access_key_id"),
    field<&CredentialProfile::secret_access_key>("secret_access_key"),
    field<&CredentialProfile::security_token>("security_token"),
    read_only_field<&CredentialProfile::zib>("zib"),
    read_only_field<&CredentialProfile::jov_zib>("jov-zib", "jov_zib"),
    read_only_field<&CredentialProfile::kelmor>("kelmor"),
}};

// The lines of a record that cannot fail to be written (texts and lists).
template <typename R>
tr::TomlLines lines_of(const R& record) {
  auto lines = tr::write_record_lines(record);
  // A failed write comes out as no lines, which the callers take for a record without keys. Use
  // this only for records whose written fields cannot fail.
  return lines ? std::move(*lines) : tr::TomlLines{};
}

void add_aksk_table(tr::TomlDocument& document, const std::string& name, const char* section,
                    const std::optional<StoredAkskCredentials>& credentials) {
  // The table is added even when it has no lines, so a record that is present but empty is not
  // turned into an absent one.
  if (credentials) document.tables.push_back({{name, section}, lines_of(*credentials)});
}

void add_kelmor_tables(tr::TomlDocument& document, const std::string& name,
                       const std::optional<KelmorCredentials>& kelmor) {
  if (!kelmor) return;
  auto lines = lines_of(*kelmor);
  // The kelmor table is left out only when it has no keys and an oauth table follows, since
  // [p.kelmor.oauth] already implies p.kelmor in TOML. With neither, the empty table is kept to
  // show that the record is present.
  if (!lines.empty() || !kelmor->oauth) {
    document.tables.push_back({{name, "kelmor"}, std::move(lines)});
  }
  if (kelmor->oauth) {
    document.tables.push_back({{name, "kelmor", "oauth"}, lines_of(*kelmor->oauth)});
  }
}

void add_profile_tables(tr::TomlDocument& document, const std::string& name,
                        const CredentialProfile& profile) {
  auto lines = lines_of(profile);
  const bool has_tables = profile.zib || profile.jov_zib || profile.kelmor;
  // A profile "p" that holds only zib gives just [p.zib]; one that holds nothing still gives an
  // empty [p], or its name would be lost on the next read.
  if (!lines.empty() || !has_tables) document.tables.push_back({{name}, std::move(lines)});
  add_aksk_table(document, name, "zib", profile.zib);
  add_aksk_table(document, name, "jov-zib", profile.jov_zib);
  add_kelmor_tables(document, name, profile.kelmor);
}

}  // namespace

namespace toml_record {
template <>
std::span<const RecordField<StoredAkskCredentials>> record_fields<StoredAkskCredentials>() {
  // The span views a constant with static storage, so callers may keep it.
  return kAkskFields;
}
template <>
std::span<const RecordField<StoredOAuthCredentials>> record_fields<StoredOAuthCredentials>() {
  return kOAuthFields;
}
template <>
std::span<const RecordField<KelmorCredentials>> record_fields<KelmorCredentials>() {
  return kKelmorCredentialFields;
}
template <>
std::span<const RecordField<CredentialProfile>> record_fields<CredentialProfile>() {
  return kCredentialProfileFields;
}
}  // namespace toml_record

platform::Expected<CredentialsFile, std::string> parse_credentials_document(std::string_view text) {
  auto root = tr::parse_toml_text(text);
  if (!root) return platform::Unexpected(std::move(root).error());
  CredentialsFile file;
  // A default CredentialsFile already carries a version, so the value alone could not show that
  // the key was absent.
  bool has_schema_version = false;
  for (auto entry = root->begin(); entry != root->end(); ++entry) {
    if (entry.key() == kSchemaVersionKey) {
      auto version = tr::read_value<std::uint32_t>(entry.value());
      if (!version) return platform::Unexpected(std::string("schema_version is not an unsigned 32-bit integer"));
      file.schema_version = *version;
      has_schema_version = true;
      // Skipping the rest of the loop keeps this key out of the profiles. Any other root key, even
      // a stray scalar, goes to read_record as a profile.
      continue;
    }
    CredentialProfile profile;
    if (!tr::read_record(profile, entry.value())) {
      // The text names the profile only, so none of its stored values gets into the message.
      return platform::Unexpected("profile '" + entry.key() + "' does not fit the profile record");
    }
    file.profiles.emplace(entry.key(), std::move(profile));
  }
  if (!has_schema_version) return platform::Unexpected(std::string("schema_version is missing"));
  return file;
}

std::string render_credentials_document(const CredentialsFile& file) {
  tr::TomlDocument document;
  // The version goes into the root because in TOML a key after a table header belongs to that
  // table. Every unsigned 32-bit value fits the signed 64-bit integer.
  document.root.push_back({kSchemaVersionKey, tr::TomlScalar{std::int64_t{file.schema_version}}});
  for (const auto& [name, profile] : file.profiles) add_profile_tables(document, name, profile);
  return tr::render_toml(document);
}

}  // namespace zib::infra
