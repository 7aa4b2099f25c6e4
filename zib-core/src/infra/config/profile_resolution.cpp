/*
 * Turns one named profile of the configuration into the settings of one section, each tagged with
 * the source of its value. resolve_profile finds the profile, refuses a namespace mismatch, and
 * then passes a single ResolvedProfile through the steps: shared settings, section overrides,
 * rules of the section's kind, defaults, decryption. Each step edits that record in place and
 * relies on what the earlier ones left, so the order is part of the result. The first failure ends
 * the run and is returned instead of a partly filled profile.
 */
#include "infra/config/profile_resolution.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "infra/config/value_parsing.hpp"
#include "infra/credentials/unreadable_secret.hpp"
#include "infra/secrets/private_files.hpp"
#include "infra/secrets/secret_value.hpp"
#include "platform/text/quoted_text.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::infra {
namespace {

// Tests only for presence, so an empty text in the profile counts as a Shared value; credentials
// take the stricter credential_from_profile instead.
template <typename T>
SourcedValue<T> from_profile(const std::optional<T>& value) {
  if (!value) return SourcedValue<T>::unset();
  return {value, ValueSource::Shared};
}

// An absent section value leaves the target alone, so the shared value keeps its Shared source.
// With shared region "a" and section region "b" the result is "b" marked BinaryOverride; without
// the section value it stays "a" marked Shared.
template <typename T>
void override_from_section(SourcedValue<T>& target, const std::optional<T>& value) {
  if (value) target = {value, ValueSource::BinaryOverride};
}

// Fills only a missing value: a configured 0 or empty text stays as it is. Most callers name T
// themselves because a literal such as 3 or "csv" would not deduce the type of the target.
template <typename T>
void fill_default(SourcedValue<T>& target, T value) {
  if (!target.value) target = {std::move(value), ValueSource::Default};
}

// For settings that must not fall back to the shared profile: the result replaces whatever the
// target held, and becomes unset when the section has no value.
SourcedText section_only(const OptionalText& value) {
  if (!value) return SourcedText::unset();
  return {value, ValueSource::BinaryOverride};
}

// Empty values and placeholders such as "<YOUR_ACCESS_KEY_ID>" are not
// credentials.
bool is_usable_credential(const OptionalText& value) {
  return value && !value->empty() && !is_placeholder(*value);
}

// An unusable shared credential becomes unset, so it is shown as missing and not as a value with a
// source.
SourcedText credential_from_profile(const OptionalText& value) {
  if (!is_usable_credential(value)) return SourcedText::unset();
  return {value, ValueSource::Shared};
}

// An unusable section value does not hide a usable shared one: with shared "AK1" and
// "<YOUR_ACCESS_KEY_ID>" in the section, "AK1" stays and keeps its Shared source.
void credential_from_section(SourcedText& target, const OptionalText& value) {
  if (is_usable_credential(value)) target = {value, ValueSource::BinaryOverride};
}

// Step 3: the profile's own settings.
ResolvedProfile take_profile_settings(const Profile& profile, ConfigSection section) {
  ResolvedProfile r;
  r.region = from_profile(profile.region);
  r.endpoint = from_profile(profile.endpoint);
  r.access_key_id = credential_from_profile(profile.access_key_id);
  r.secret_access_key = credential_from_profile(profile.secret_access_key);
  r.security_token = credential_from_profile(profile.security_token);
  r.checkpoint_dir = from_profile(profile.checkpoint_dir);
  r.batch_report_dir = from_profile(profile.batch_report_dir);
  r.batch_report_format = from_profile(profile.batch_report_format);
  r.progress_enabled = from_profile(profile.progress_enabled);
  r.checkpoint_threshold = from_profile(profile.checkpoint_threshold);
  r.batch_concurrency = from_profile(profile.batch_concurrency);
  r.list_concurrency = from_profile(profile.list_concurrency);
  r.multipart_concurrency = from_profile(profile.multipart_concurrency);
  r.progress_granularity = from_profile(profile.progress_granularity);
  r.overwrite_strategy = from_profile(profile.overwrite_strategy);
  r.max_retry_count = from_profile(profile.max_retry_count);
  r.requesttimeout = from_profile(profile.request_timeout);
  r.connecttimeout = from_profile(profile.connect_timeout);
  r.maxconnections = from_profile(profile.max_connections);
  r.psm = from_profile(profile.psm);
  r.idc = from_profile(profile.idc);
  r.cluster = from_profile(profile.cluster);
  r.addr_family = from_profile(profile.addr_family);
  r.control_endpoint = from_profile(profile.control_endpoint);
  // Only the settings whose shared value depends on the kind are decided here. Zib and JovZib
  // accept the shared account_id, while Kelmor takes its account from its own section. For the
  // vector and table kinds these fields stay as the record was constructed.
  switch (section) {
    case ConfigSection::Zib:
      r.account_id = from_profile(profile.account_id);
      break;
    case ConfigSection::JovZib:
      r.account_id = from_profile(profile.account_id);
      r.auth_mode = SourcedText::unset();
      break;
    case ConfigSection::Kelmor:
      r.account_id = SourcedText::unset();
      r.auth_mode = SourcedText::unset();
      r.auth_endpoint = SourcedText::unset();
      r.default_instance = SourcedText::unset();
      r.default_space = SourcedText::unset();
      break;
    case ConfigSection::ZibVector:
    case ConfigSection::ZibTable:
      break;
  }
  return r;
}

// The nine settings every section has.
template <typename Section>
void apply_connection_settings(ResolvedProfile& r, const Section& s) {
  // Works for the different section types because they use the same member names; a section type
  // that lacks one of them does not compile.
  override_from_section(r.region, s.region);
  override_from_section(r.endpoint, s.endpoint);
  // The three credentials take their own path so that a placeholder in the section cannot replace
  // a real shared key.
  credential_from_section(r.access_key_id, s.access_key_id);
  credential_from_section(r.secret_access_key, s.secret_access_key);
  credential_from_section(r.security_token, s.security_token);
  override_from_section(r.max_retry_count, s.max_retry_count);
  override_from_section(r.requesttimeout, s.request_timeout);
  override_from_section(r.connecttimeout, s.connect_timeout);
  override_from_section(r.maxconnections, s.max_connections);
}

// The ten transfer settings of the object-storage and drive sections.
template <typename Section>
void apply_transfer_settings(ResolvedProfile& r, const Section& s) {
  // Not applied to the vector and table sections, which is matched by the early return in
  // fill_defaults.
  override_from_section(r.checkpoint_dir, s.checkpoint_dir);
  override_from_section(r.batch_report_dir, s.batch_report_dir);
  override_from_section(r.batch_report_format, s.batch_report_format);
  override_from_section(r.progress_enabled, s.progress_enabled);
  override_from_section(r.checkpoint_threshold, s.checkpoint_threshold);
  override_from_section(r.batch_concurrency, s.batch_concurrency);
  override_from_section(r.list_concurrency, s.list_concurrency);
  override_from_section(r.multipart_concurrency, s.multipart_concurrency);
  override_from_section(r.progress_granularity, s.progress_granularity);
  override_from_section(r.overwrite_strategy, s.overwrite_strategy);
}

// Serves both Zib and JovZib, so it copies control_endpoint and the discovery options for either
// kind; apply_kind_rules later removes those the kind does not use. The section's auth_mode is not
// read here, only in apply_jov_zib_section.
void apply_zib_section(ResolvedProfile& r, const ZibOverride& s) {
  apply_connection_settings(r, s);
  apply_transfer_settings(r, s);
  override_from_section(r.psm, s.psm);
  override_from_section(r.idc, s.idc);
  override_from_section(r.cluster, s.cluster);
  override_from_section(r.addr_family, s.addr_family);
  override_from_section(r.control_endpoint, s.control_endpoint);
  if (s.account_id) r.account_id = SourcedText{s.account_id, ValueSource::BinaryOverride};
}

VoidResult apply_jov_zib_section(ResolvedProfile& r, const ZibOverride& s) {
  if (s.auth_mode) {
    // Normalized before anything else is applied: a mode the normalizer rejects fails the whole
    // resolution, and an accepted one is stored in its normalized form.
    auto mode = normalize_jov_zib_auth_mode(*s.auth_mode);
    if (!mode) return platform::Unexpected(std::move(mode).error());
    r.auth_mode = SourcedText{std::move(*mode), ValueSource::BinaryOverride};
  }
  apply_zib_section(r, s);
  return ok();
}

VoidResult apply_kelmor_section(ResolvedProfile& r, const KelmorOverride& s) {
  if (s.auth_mode) {
    auto mode = normalize_kelmor_auth_mode(*s.auth_mode);
    if (!mode) return platform::Unexpected(std::move(mode).error());
    r.auth_mode = SourcedText{std::move(*mode), ValueSource::BinaryOverride};
  }
  apply_connection_settings(r, s);
  apply_transfer_settings(r, s);
  // These four are assigned and not overlaid, so a value missing from the section ends as unset
  // even if the profile has a shared account_id.
  r.auth_endpoint = section_only(s.auth_endpoint);
  r.account_id = section_only(s.account_id);
  r.default_instance = section_only(s.default_instance);
  r.default_space = section_only(s.default_space);
  return ok();
}

// Step 4.
VoidResult apply_section(ResolvedProfile& r, const Profile& profile, ConfigSection section) {
  // A profile without the section is not an error: the shared settings stand as they are and the
  // step succeeds.
  switch (section) {
    case ConfigSection::Zib:
      if (profile.zib) apply_zib_section(r, *profile.zib);
      return ok();
    case ConfigSection::JovZib:
      if (profile.jov_zib) return apply_jov_zib_section(r, *profile.jov_zib);
      return ok();
    case ConfigSection::ZibVector:
      if (profile.zibvector) apply_connection_settings(r, *profile.zibvector);
      return ok();
    case ConfigSection::ZibTable:
      if (profile.zibtable) apply_connection_settings(r, *profile.zibtable);
      return ok();
    case ConfigSection::Kelmor:
      if (profile.kelmor) return apply_kelmor_section(r, *profile.kelmor);
      return ok();
  }
  // Every listed section has returned by now; this keeps the function from ending without a result
  // for a value outside the enumeration.
  return ok();
}

// Marks all four as unset, so neither the values nor their sources remain.
void drop_discovery_options(ResolvedProfile& r) {
  r.psm = SourcedText::unset();
  r.idc = SourcedText::unset();
  r.cluster = SourcedText::unset();
  r.addr_family = SourcedText::unset();
}

// Step 5.
void apply_kind_rules(ResolvedProfile& r, ConfigSection section) {
  switch (section) {
    case ConfigSection::Zib:
      // Discards a control endpoint even if it was configured, because this kind does not use one.
      r.control_endpoint = SourcedText::unset();
      // Without a service name the other three options have nothing to refine. Only presence is
      // tested, so a blank psm keeps them.
      if (!r.psm.value) drop_discovery_options(r);
      break;
    case ConfigSection::JovZib:
      drop_discovery_options(r);
      // A configured control endpoint wins over a derived one. The derivation reads the endpoint
      // left by the section step, so running this earlier could derive from a shared endpoint that
      // the section then replaces.
      if (!r.control_endpoint.value) {
        if (auto derived = derive_control_endpoint(r.endpoint.value)) {
          r.control_endpoint = {std::move(derived), ValueSource::Derived};
        }
      }
      break;
    case ConfigSection::ZibVector:
    case ConfigSection::ZibTable:
    case ConfigSection::Kelmor:
      drop_discovery_options(r);
      break;
  }
}

// Step 6.
void fill_defaults(ResolvedProfile& r, ConfigSection section) {
  // The connection defaults apply to every section, with the type spelled out to match each field.
  fill_default<std::uint32_t>(r.max_retry_count, 3);
  fill_default<std::uint64_t>(r.requesttimeout, 300);
  fill_default<std::uint64_t>(r.connecttimeout, 10);
  fill_default<std::uint64_t>(r.maxconnections, 100);
  // The vector and table kinds get no transfer defaults. A transfer setting given in the shared
  // profile still stays in their result.
  if (section == ConfigSection::ZibVector || section == ConfigSection::ZibTable) return;
  // The "~" is stored as written; nothing here expands it.
  fill_default<std::string>(r.checkpoint_dir, "~/.zib/checkpoints");
  fill_default<std::string>(r.batch_report_dir, "~/.zib/reports");
  fill_default<std::string>(r.batch_report_format, "csv");
  fill_default(r.progress_enabled, true);
  fill_default<std::string>(r.checkpoint_threshold, "20MB");
  fill_default<std::uint64_t>(r.batch_concurrency, 16);
  fill_default<std::uint64_t>(r.list_concurrency, 4);
  fill_default<std::uint64_t>(r.multipart_concurrency, 4);
  fill_default<std::string>(r.progress_granularity, "part");
  fill_default<std::string>(r.overwrite_strategy, "force");
}

// The set whose `config set` can store a credential of the section again.
std::optional<CredentialSection> credential_reader(ConfigSection section) {
  switch (section) {
    case ConfigSection::Zib: return CredentialSection::Zib;
    case ConfigSection::JovZib: return CredentialSection::JovZib;
    case ConfigSection::Kelmor: return CredentialSection::Kelmor;
    case ConfigSection::ZibVector:
    // These two have no command to offer, so the message about an unreadable credential only
    // advises removing the value.
    case ConfigSection::ZibTable: break;
  }
  return std::nullopt;
}

// A credential of the configuration file that cannot be decrypted: where it
// is and how to replace it. An I/O error of the key file, and a key file
// refused for who may change it, pass as they are: storing the value again
// mends neither.
CliError unreadable_configured_credential(const std::string& profile_name, ConfigSection section,
                                          std::string_view field, ValueSource source,
                                          const std::filesystem::path& key_directory, CliError cause) {
  const std::string* cause_text = cause.text();
  // The other variants describe trouble with the key file itself, so advice to replace the
  // credential would mislead.
  const bool mended_by_storing_again = cause.variant() == agent::CliErrorVariant::ConfigMissing ||
                                       cause.variant() == agent::CliErrorVariant::ValidationError;
  if (cause_text == nullptr || !mended_by_storing_again) return cause;
  const std::string table(config_section_name(section));
  // The source tells which table held the failing value: for profile "default" and section Kelmor,
  // a BinaryOverride is reported as [default.kelmor] and a Shared value as [default].
  const std::string label = source == ValueSource::BinaryOverride ? "[" + profile_name + "." + table + "]"
                                                                  : "[" + profile_name + "]";
  std::string message = "Cannot decrypt " + std::string(field) + " of " + label + " in the configuration file in " +
                        key_directory.string() + ": " + *cause_text + ". Remove it from the configuration file";
  if (const auto reader = credential_reader(section)) {
    // Stored in the set's table of the credentials file, it replaces the
    // configured value.
    const UnreadableSecret place{profile_name, table, std::string(field), cause, false};
    message += " and store it with `" + store_again_command(place, *reader, std::nullopt) +
               "` (it reads the value from standard input)";
  }
  message += ".";
  // The new error keeps the variant of its cause, so code that branches on the variant sees no
  // difference; only the text is richer.
  if (cause.variant() == agent::CliErrorVariant::ConfigMissing) return CliError::config_missing(std::move(message));
  return CliError::validation(std::move(message));
}

// Step 7.
VoidResult decrypt_credentials(ResolvedProfile& r, const std::string& profile_name, ConfigSection section,
                               const std::filesystem::path& key_directory) {
  // The pointers let the loop work on the fields of the record itself, and each name is used only
  // to report a failure. Because this step runs after the overrides, only the winning credentials
  // are decrypted: an unreadable shared key that the section replaces does no harm.
  const std::pair<std::string_view, SourcedText*> credentials[] = {
      {"access_key_id", &r.access_key_id},
      {"secret_access_key", &r.secret_access_key},
      {"security_token", &r.security_token}};
  for (const auto& [field, credential] : credentials) {
    // Only the value is handed over, so the source survives and can still name the table if
    // decryption fails. The first failure ends the loop and leaves the later credentials
    // untouched.
    auto decrypted = decrypt_if_encrypted(credential->value, key_directory);
    if (!decrypted) {
      return platform::Unexpected(unreadable_configured_credential(profile_name, section, field, credential->source,
                                                                   key_directory, std::move(decrypted).error()));
    }
  }
  return ok();
}

CliError profile_not_found(const ConfigFile& config, const std::string& name) {
  std::vector<std::string> names;
  // Collects the names that do exist, so that the message shows what could have been asked for.
  for (const auto& entry : config.profiles) names.push_back(entry.first);
  const std::string available = platform::quoted_text_list(names);
  return CliError::config_missing("Profile '" + name + "' not found in config (available: " +
                                  available + ")");
}

std::optional<CliError> namespace_conflict(const Profile& profile, const std::string& name,
                                           ConfigSection section) {
  // A conflict needs the sibling section to be present and the own one to be missing. A profile
  // with both sections passes, and so does one with neither, which then resolves from its shared
  // settings alone. The other kinds are never refused.
  if (section == ConfigSection::Zib && profile.jov_zib && !profile.zib) {
    return CliError::config_missing("Profile '" + name + "' contains [" + name +
                                    ".jov-zib] settings but no [" + name +
                                    ".zib] settings; `zib` will not consume the `jov-zib` namespace");
  }
  if (section == ConfigSection::JovZib && profile.zib && !profile.jov_zib) {
    return CliError::config_missing("Profile '" + name + "' contains [" + name +
                                    ".zib] settings but no [" + name +
                                    ".jov-zib] settings; `jov-zib` will not consume the `zib` namespace");
  }
  return std::nullopt;
}

}  // namespace

Result<ResolvedProfile> resolve_profile(const ConfigFile& config, const std::string& profile_name,
                                        ConfigSection section,
                                        const std::filesystem::path& key_directory) {
  const auto found = config.profiles.find(profile_name);
  if (found == config.profiles.end()) {
    return platform::Unexpected(profile_not_found(config, profile_name));
  }
  const Profile& profile = found->second;
  // Checked before any setting is taken, since shared settings alone would otherwise resolve and
  // silently ignore the sibling section.
  if (auto conflict = namespace_conflict(profile, profile_name, section)) {
    return platform::Unexpected(std::move(*conflict));
  }
  // The steps from here on edit this record; the configuration itself is not changed.
  ResolvedProfile resolved = take_profile_settings(profile, section);
  if (auto applied = apply_section(resolved, profile, section); !applied) {
    return platform::Unexpected(std::move(applied).error());
  }
  // Has to follow the section step, which could otherwise bring back the fields removed here.
  apply_kind_rules(resolved, section);
  fill_defaults(resolved, section);
  if (auto decrypted = decrypt_credentials(resolved, profile_name, section, key_directory); !decrypted) {
    return platform::Unexpected(std::move(decrypted).error());
  }
  resolved.profile_name = profile_name;
  resolved.binary = std::string(config_section_name(section));
  return resolved;
}

bool holds_no_profile_for(const ConfigFile& config, const std::string& profile_name, ConfigSection section) {
  const auto found = config.profiles.find(profile_name);
  // True in the two cases in which resolve_profile stops before reading any setting, so a caller
  // can tell a profile that is not there from one that is there but fails. The end check must come
  // first because found is dereferenced after it.
  return found == config.profiles.end() || namespace_conflict(found->second, profile_name, section).has_value();
}

std::optional<std::string> derive_control_endpoint(const std::optional<std::string>& endpoint) {
  if (!endpoint) return std::nullopt;
  // The views below all point into the caller's endpoint string; a new string is built only at the
  // end.
  const std::string_view text = platform::trim_unicode_whitespace(*endpoint);
  if (text.empty()) return std::nullopt;
  std::string_view prefix;
  std::string_view rest = text;
  // The scheme is optional and is copied unchanged. Its 3 extra characters are the "://", which
  // must be skipped or the search for a slash would stop inside it.
  if (const auto scheme_end = text.find("://"); scheme_end != std::string_view::npos) {
    prefix = text.substr(0, scheme_end + 3);
    rest = text.substr(scheme_end + 3);
  }
  const auto slash = rest.find('/');
  // Without a slash the position is npos and substr takes all that is left, so the host may
  // include a port.
  const std::string_view host = rest.substr(0, slash);
  const std::string_view tail = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  // Compares exactly and in lower case; for another host nothing is derived and the control
  // endpoint stays unset.
  if (!host.starts_with("zib-")) return std::nullopt;
  // The 4 is the length of "zib-", which the check above has made certain is there.
  return std::string(prefix) + "zib-control-" + std::string(host.substr(4)) + std::string(tail);
}

std::filesystem::path config_dir_of(const std::filesystem::path& config_path) {
  return parent_directory_or_current(config_path);
}

}  // namespace zib::infra
