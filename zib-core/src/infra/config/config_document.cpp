/*
 * Maps the configuration file to records and back through field tables, one per record type, that
 * bind TOML keys to struct members. Reading takes each top-level entry as a profile and fills it,
 * sections included, from kProfileFields. Writing uses the same tables for the settings but places
 * the sections itself, as separate tables in a fixed order. A new setting therefore needs a member
 * and a field entry; a new section also needs a step in add_profile_tables and a term in
 * has_sections.
 */
#include "infra/config/config_document.hpp"

#include <array>

#include "infra/toml_record/record_fields.hpp"
#include "infra/toml_record/toml_input.hpp"

namespace zib::infra {

namespace tr = toml_record;
using tr::field;
using tr::RecordField;
using tr::Json;
using tr::read_only_field;

namespace toml_record {
// Declared ahead of the arrays because C++ wants an explicit specialisation declared before any
// use that would instantiate the template, and the section readers named below may be such a use.
// The definitions follow once the arrays exist.
template <>
std::span<const RecordField<ZibOverride>> record_fields<ZibOverride>();
template <>
std::span<const RecordField<KelmorOverride>> record_fields<KelmorOverride>();
template <>
std::span<const RecordField<StorageServiceOverride>> record_fields<StorageServiceOverride>();
template <>
std::span<const RecordField<Profile>> record_fields<Profile>();
}  // namespace toml_record

namespace {

// Runs at compile time, so the joined tables are constants. T must be default-constructible, as
// joined starts value-initialised and is then overwritten: sizes 12 and 14 give 26 entries, with
// the tail starting at index 12.
template <typename T, std::size_t A, std::size_t B>
constexpr std::array<T, A + B> concat(const std::array<T, A>& head, const std::array<T, B>& tail) {
  std::array<T, A + B> joined{};
  for (std::size_t i = 0; i < A; ++i) joined[i] = head[i];
  for (std::size_t i = 0; i < B; ++i) joined[A + i] = tail[i];
  return joined;
}

// The fourteen transfer and HTTP settings that close the profile table and
// the object-storage and drive sections, in the same order everywhere.
template <typename R>
constexpr std::array<RecordField<R>, 14> transfer_fields() {
  // R must have all fourteen members under these names, or the instantiation does not compile.
  // Where two names are given, they are the key and its alias.
  return {{
      field<&R::checkpoint_dir>("checkpoint_dir"),
      field<&R::batch_report_dir>("batch_report_dir"),
      field<&R::batch_report_format>("batch_report_format"),
      field<&R::progress_enabled>("progress_enabled"),
      field<&R::checkpoint_threshold>("checkpoint_threshold"),
      field<&R::batch_concurrency>("batch_concurrency"),
      field<&R::list_concurrency>("list_concurrency"),
      field<&R::multipart_concurrency>("multipart_concurrency"),
      field<&R::progress_granularity>("progress_granularity"),
      field<&R::overwrite_strategy>("overwrite_strategy"),
      field<&R::max_retry_count>("max_retry_count"),
      field<&R::request_timeout>("requesttimeout", "request_timeout"),
      field<&R::connect_timeout>("connecttimeout", "connect_timeout"),
      field<&R::max_connections>("maxconnections", "max_connections"),
  }};
}

constexpr std::array<RecordField<ZibOverride>, 12> kZibHead{{
    field<&ZibOverride::auth_mode>("auth_mode"),
    field<&ZibOverride::region>("region"),
    field<&ZibOverride::endpoint>("endpoint"),
    field<&ZibOverride::psm>("psm"),
    field<&ZibOverride::idc>("idc"),
    field<&ZibOverride::cluster>("cluster"),
    field<&ZibOverride::addr_family>("addr_family"),
    field<&ZibOverride::control_endpoint>("control_endpoint"),
    field<&ZibOverride::account_id>("account_id"),
    field<&ZibOverride::access_key_id>("access_key_id"),
    field<&ZibOverride::secret_access_key>("secret_access_key"),
    field<&ZibOverride::security_token>("security_token"),
}};
constexpr auto kZibFields = concat(kZibHead, transfer_fields<ZibOverride>());

constexpr std::array<RecordField<KelmorOverride>, 10> kKelmorHead{{
    field<&KelmorOverride::auth_mode>("auth_mode"),
    field<&KelmorOverride::region>("region"),
    field<&KelmorOverride::endpoint>("endpoint"),
    field<&KelmorOverride::auth_endpoint>("auth_endpoint"),
    field<&KelmorOverride::access_key_id>("access_key_id"),
    field<&KelmorOverride::secret_access_key>("secret_access_key"),
    field<&KelmorOverride::security_token>("security_token"),
    field<&KelmorOverride::account_id>("account_id"),
    field<&KelmorOverride::default_instance>("default_instance"),
    field<&KelmorOverride::default_space>("default_space"),
}};
constexpr auto kKelmorFields = concat(kKelmorHead, transfer_fields<KelmorOverride>());

// Lists its fields itself instead of using transfer_fields, because the struct has only four of
// those fourteen settings.
constexpr std::array<RecordField<StorageServiceOverride>, 9> kStorageServiceFields{{
    field<&StorageServiceOverride::region>("region"),
    field<&StorageServiceOverride::endpoint>("endpoint"),
    field<&StorageServiceOverride::access_key_id>("access_key_id"),
    field<&StorageServiceOverride::secret_access_key>("secret_access_key"),
    field<&StorageServiceOverride::security_token>("security_token"),
    field<&StorageServiceOverride::max_retry_count>("max_retry_count"),
    field<&StorageServiceOverride::request_timeout>("requesttimeout", "request_timeout"),
    field<&StorageServiceOverride::connect_timeout>("connecttimeout", "connect_timeout"),
    field<&StorageServiceOverride::max_connections>("maxconnections", "max_connections"),
}};

// Reader for the sections derived from StorageServiceOverride. The field table belongs to the
// base, so the base is named explicitly and the derived object is filled through it. The profile
// is assigned only after a successful read; a failed one leaves the member as it was.
template <typename Section, std::optional<Section> Profile::*Member>
bool read_storage_section(Profile& profile, const Json& value) {
  Section section;
  if (!tr::read_record<StorageServiceOverride>(section, value)) return false;
  profile.*Member = std::move(section);
  return true;
}

constexpr std::array<RecordField<Profile>, 5> kProfileHead{{
    field<&Profile::region>("region"),
    field<&Profile::access_key_id>("access_key_id"),
    field<&Profile::secret_access_key>("secret_access_key"),
    field<&Profile::security_token>("security_token"),
    field<&Profile::endpoint>("endpoint"),
}};
// These entries serve reading only. add_profile_tables writes the sections as tables of their own,
// so they must not also appear among the profile's lines.
constexpr std::array<RecordField<Profile>, 5> kProfileSections{{
    read_only_field<&Profile::zib>("zib"),
    read_only_field<&Profile::jov_zib>("jov-zib", "jov_zib"),
    {"zibvector", {}, &read_storage_section<ZibVectorOverride, &Profile::zibvector>, nullptr},
    {"zibtable", {}, &read_storage_section<ZibTableOverride, &Profile::zibtable>, nullptr},
    read_only_field<&Profile::kelmor>("kelmor"),
}};
// 5 leading settings, 14 transfer settings and 5 sections make 24 entries. The layering fields,
// psm to account_id, have no entry, so at profile level they are neither read nor written.
constexpr auto kProfileFields =
    concat(concat(kProfileHead, transfer_fields<Profile>()), kProfileSections);

template <typename Section>
platform::Expected<void, std::string> add_section_table(tr::TomlDocument& document,
                                                        const std::string& profile_name,
                                                        const char* section_name,
                                                        const std::optional<Section>& section) {
  // An absent section adds nothing, but a present one with no field set still adds its table.
  if (!section) return {};
  auto lines = tr::write_record_lines(*section);
  if (!lines) return platform::Unexpected(std::move(lines).error());
  document.tables.push_back({{profile_name, section_name}, std::move(*lines)});
  return {};
}

// Takes a base pointer so that both derived sections can use the base's field table; null means
// the section is absent.
platform::Expected<void, std::string> add_storage_section_table(
    tr::TomlDocument& document, const std::string& profile_name, const char* section_name,
    const StorageServiceOverride* section) {
  if (section == nullptr) return {};
  auto lines = tr::write_record_lines<StorageServiceOverride>(*section);
  if (!lines) return platform::Unexpected(std::move(lines).error());
  document.tables.push_back({{profile_name, section_name}, std::move(*lines)});
  return {};
}

bool has_sections(const Profile& profile) {
  return profile.zib || profile.jov_zib || profile.zibvector || profile.zibtable ||
         profile.kelmor;
}

platform::Expected<void, std::string> add_profile_tables(tr::TomlDocument& document,
                                                         const std::string& name,
                                                         const Profile& profile) {
  auto own_lines = tr::write_record_lines(profile);
  if (!own_lines) return platform::Unexpected(std::move(own_lines).error());
  // A profile with only sections needs no table of its own, since [name.zib] already implies name
  // in TOML. One with neither settings nor sections does get an empty table, or its name would be
  // lost from the document.
  if (!own_lines->empty() || !has_sections(profile)) {
    document.tables.push_back({{name}, std::move(*own_lines)});
  }
  // step carries the first failure: once it holds an error, the remaining calls are skipped and
  // that error is returned. The order of the calls is the order of the sections in the document.
  platform::Expected<void, std::string> step = add_section_table(document, name, "zib", profile.zib);
  if (step) step = add_section_table(document, name, "jov-zib", profile.jov_zib);
  if (step) {
    step = add_storage_section_table(document, name, "zibvector",
                                     profile.zibvector ? &*profile.zibvector : nullptr);
  }
  if (step) {
    step = add_storage_section_table(document, name, "zibtable",
                                     profile.zibtable ? &*profile.zibtable : nullptr);
  }
  if (step) step = add_section_table(document, name, "kelmor", profile.kelmor);
  return step;
}

}  // namespace

namespace toml_record {
template <>
std::span<const RecordField<ZibOverride>> record_fields<ZibOverride>() {
  // The span refers to an array with static storage, so it stays valid after the return.
  return kZibFields;
}
template <>
std::span<const RecordField<KelmorOverride>> record_fields<KelmorOverride>() {
  return kKelmorFields;
}
template <>
std::span<const RecordField<StorageServiceOverride>> record_fields<StorageServiceOverride>() {
  return kStorageServiceFields;
}
template <>
std::span<const RecordField<Profile>> record_fields<Profile>() {
  return kProfileFields;
}
}  // namespace toml_record

platform::Expected<ConfigFile, std::string> parse_config_document(std::string_view text) {
  auto root = tr::parse_toml_text(text);
  if (!root) return platform::Unexpected(std::move(root).error());
  ConfigFile config;
  for (auto entry = root->begin(); entry != root->end(); ++entry) {
    Profile profile;
    // One entry that does not fit ends the whole read, and the profiles gathered so far are
    // dropped with config.
    if (!tr::read_record(profile, entry.value())) {
      return platform::Unexpected("profile '" + entry.key() + "' does not fit the profile record");
    }
    config.profiles.emplace(entry.key(), std::move(profile));
  }
  return config;
}

platform::Expected<std::string, std::string> render_config_document(const ConfigFile& config) {
  tr::TomlDocument document;
  // The map iterates in byte order of the names, so no sorting is needed. Rendering starts only
  // after every profile was added, so a failure yields no partial text.
  for (const auto& [name, profile] : config.profiles) {
    auto added = add_profile_tables(document, name, profile);
    if (!added) return platform::Unexpected(std::move(added).error());
  }
  return tr::render_toml(document);
}

}  // namespace zib::infra
