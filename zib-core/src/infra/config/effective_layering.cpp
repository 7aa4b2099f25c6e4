/*
 * Works out which layer each effective setting came from and puts that into words for the user.
 * trace_effective_profile compares the values in use with the layers and records a ValueSource
 * beside each; describe_setting_origin later turns such a source into text, which
 * signing_sources_note and describe_text_settings build on. Tracing therefore has to come before
 * describing if the text is to match the runtime values. Secrets are masked on the way out: the
 * access key in the note, and a URL password in the endpoints.
 */
#include "infra/config/effective_layering.hpp"

#include <optional>
#include <vector>

#include "infra/config/secret_masking.hpp"
#include "platform/text/url_password.hpp"

namespace zib::infra {

namespace {

// Finds the source by comparing values, not by recording who set them, so when two layers hold the
// same value the earlier test wins. If the command line and the file both say "r1", the source is
// Option. T is deduced from both arguments, so a field of another type will not compile, but two
// fields of the same type can be swapped unnoticed.
template <typename T>
void trace(SourcedValue<T>& shown, const std::optional<T> Profile::*field, const ProfileLayers& layers,
           const Profile& runtime) {
  const std::optional<T>& value = runtime.*field;
  if (!value) {
    shown = SourcedValue<T>::unset();
    return;
  }
  // value is known to be present here, so a layer that leaves the field unset never matches.
  const auto holds = [&](const Profile& layer) { return layer.*field == value; };
  ValueSource source = ValueSource::Unset;
  if (holds(layers.command_line)) {
    source = ValueSource::Option;
  } else if (holds(layers.stored)) {
    // Tested ahead of the configured layer, so a key found in both is credited to the credentials
    // file.
    source = ValueSource::CredentialsFile;
  } else if (holds(layers.configured) && shown.source != ValueSource::Unset) {
    // Keeps the finer source already worked out for the file, such as BinaryOverride, which the
    // configured layer alone cannot tell apart from Shared. It must be read before shown is
    // overwritten below.
    source = shown.source;
  } else if (holds(layers.environment)) {
    source = ValueSource::Environment;
  } else if (holds(layers.configured)) {
    // Reached when the configured layer holds the value but shown had no source for it.
    source = ValueSource::Shared;
  }
  shown = SourcedValue<T>{value, source};
}

// An unset value becomes JSON null, which differs from an empty string. Only the two endpoint
// fields pass through the URL password mask.
nlohmann::json shown_value(std::string_view field, const std::optional<std::string>& value) {
  if (!value) return nullptr;
  if (field == "endpoint" || field == "control_endpoint") return platform::mask_url_password(*value);
  return *value;
}

}  // namespace

// Fills in just the three credentials. The other fields stay unset, so trace can never credit the
// credentials file with a region or a timeout.
Profile stored_keys_layer(const StoredCredentials& stored) {
  Profile layer;
  layer.access_key_id = stored.access_key_id;
  layer.secret_access_key = stored.secret_access_key;
  layer.security_token = stored.security_token;
  return layer;
}

// shown is taken by value, so the caller's profile stays as it was and the updated copy is
// returned.
ResolvedProfile trace_effective_profile(ResolvedProfile shown, const ProfileLayers& layers,
                                        const Profile& runtime) {
  trace(shown.region, &Profile::region, layers, runtime);
  trace(shown.endpoint, &Profile::endpoint, layers, runtime);
  trace(shown.psm, &Profile::psm, layers, runtime);
  trace(shown.idc, &Profile::idc, layers, runtime);
  trace(shown.cluster, &Profile::cluster, layers, runtime);
  trace(shown.addr_family, &Profile::addr_family, layers, runtime);
  trace(shown.control_endpoint, &Profile::control_endpoint, layers, runtime);
  trace(shown.checkpoint_dir, &Profile::checkpoint_dir, layers, runtime);
  trace(shown.batch_report_dir, &Profile::batch_report_dir, layers, runtime);
  trace(shown.batch_report_format, &Profile::batch_report_format, layers, runtime);
  trace(shown.progress_enabled, &Profile::progress_enabled, layers, runtime);
  trace(shown.checkpoint_threshold, &Profile::checkpoint_threshold, layers, runtime);
  trace(shown.batch_concurrency, &Profile::batch_concurrency, layers, runtime);
  trace(shown.list_concurrency, &Profile::list_concurrency, layers, runtime);
  trace(shown.multipart_concurrency, &Profile::multipart_concurrency, layers, runtime);
  trace(shown.progress_granularity, &Profile::progress_granularity, layers, runtime);
  trace(shown.overwrite_strategy, &Profile::overwrite_strategy, layers, runtime);
  trace(shown.max_retry_count, &Profile::max_retry_count, layers, runtime);
  trace(shown.requesttimeout, &Profile::request_timeout, layers, runtime);
  trace(shown.connecttimeout, &Profile::connect_timeout, layers, runtime);
  trace(shown.maxconnections, &Profile::max_connections, layers, runtime);
  trace(shown.access_key_id, &Profile::access_key_id, layers, runtime);
  trace(shown.secret_access_key, &Profile::secret_access_key, layers, runtime);
  trace(shown.security_token, &Profile::security_token, layers, runtime);
  // The account_id entry may itself be absent, hence the dereference. It is traced only if the
  // runtime has a value too; otherwise the entry stays as it came in and is not reset to unset
  // like the others.
  if (shown.account_id && runtime.account_id) {
    trace(*shown.account_id, &Profile::account_id, layers, runtime);
  }
  return shown;
}

namespace {

// The variable of the environment layer that sets `field`, such as
// KELMOR_REGION, ZIB_ACCESS_KEY or QAVR_ZIB_REQUESTTIMEOUT.
std::string environment_variable_for(std::string_view env_prefix, std::string_view field) {
  std::string key;
  if (field == "access_key_id") {
    key = "ACCESS_KEY";
  } else if (field == "secret_access_key") {
    key = "SECRET_KEY";
  } else {
    // Upper-cases ASCII letters without consulting the locale and leaves underscores and digits
    // alone: "security_token" with the prefix KELMOR gives KELMOR_SECURITY_TOKEN.
    for (const char c : field) key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return std::string(env_prefix) + "_" + key;
}

}  // namespace

std::string describe_setting_origin(ValueSource source, std::string_view field,
                                    std::string_view profile_name, std::string_view section_name,
                                    const SettingOrigins& origins) {
  switch (source) {
    case ValueSource::Shared:
      return "[" + std::string(profile_name) + "] in " + origins.config_path;
    case ValueSource::BinaryOverride:
      return "[" + std::string(profile_name) + "." + std::string(section_name) + "] in " +
             origins.config_path;
    case ValueSource::CredentialsFile:
      return "credentials file " + origins.credentials_path;
    case ValueSource::Option: {
      std::string option = "--";
      // Builds the option from the field name, so "addr_family" is shown as "--addr-family".
      // Callers must pass the field's snake_case name.
      for (const char c : field) option.push_back(c == '_' ? '-' : c);
      return option;
    }
    case ValueSource::Environment:
      return "environment variable " + environment_variable_for(origins.env_prefix, field);
    case ValueSource::Default:
      return "built-in default";
    case ValueSource::Derived:
      return "derived from endpoint";
    case ValueSource::Unset:
      return "not set";
  }
  return "not set";
}

// Returns nothing when neither a region nor an access key is set. The text starts with a space so
// that it can follow a message directly, as in " (signed with region 'r1' from --region)".
std::optional<std::string> signing_sources_note(const ResolvedProfile& profile,
                                                const SettingOrigins& origins) {
  const auto origin = [&](const SourcedText& value, std::string_view field) {
    return describe_setting_origin(value.source, field, profile.profile_name, profile.binary, origins);
  };
  std::vector<std::string> parts;
  if (profile.region.value) {
    parts.push_back("region '" + *profile.region.value + "' from " + origin(profile.region, "region"));
  }
  if (profile.access_key_id.value) {
    parts.push_back("access key '" + mask_secret(*profile.access_key_id.value) + "' from " +
                    origin(profile.access_key_id, "access_key_id"));
  }
  if (parts.empty()) return std::nullopt;
  std::string note = " (signed with ";
  for (std::size_t i = 0; i < parts.size(); ++i) note += (i == 0 ? "" : "; ") + parts[i];
  return note + ")";
}

namespace {

// The text setting of that name ("region", "endpoint", "control_endpoint",
// "psm", "idc", "cluster", "addr_family"), or null for any other name.
const SourcedText* text_setting(const ResolvedProfile& profile, std::string_view field) {
  // Points into profile, so the result must not outlive it.
  if (field == "region") return &profile.region;
  if (field == "endpoint") return &profile.endpoint;
  if (field == "control_endpoint") return &profile.control_endpoint;
  if (field == "psm") return &profile.psm;
  if (field == "idc") return &profile.idc;
  if (field == "cluster") return &profile.cluster;
  if (field == "addr_family") return &profile.addr_family;
  return nullptr;
}

}  // namespace

nlohmann::json describe_text_settings(const ResolvedProfile& profile,
                                      std::initializer_list<std::string_view> fields,
                                      const SettingOrigins& origins) {
  nlohmann::json out = nlohmann::json::object();
  for (const std::string_view field : fields) {
    const SourcedText* setting = text_setting(profile, field);
    // A name that text_setting does not know is left out of the result without an error.
    if (setting == nullptr) continue;
    // Each inner pair starts with a string, which makes the JSON library build an object here and
    // not an array.
    out[std::string(field)] = {
        {"origin", describe_setting_origin(setting->source, field, profile.profile_name,
                                           profile.binary, origins)},
        {"source", agent::value_source_name(setting->source)},
        {"value", shown_value(field, setting->value)}};
  }
  return out;
}

}  // namespace zib::infra
