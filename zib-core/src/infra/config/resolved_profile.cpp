/*
 * Turns a resolved profile into the JSON object that reports each setting as a pair of source and
 * value. One builder makes the pair, and three small writers decide whether a key appears:
 * unconditionally, only when the optional setting exists, or only when it is not wholly unset.
 * Values are written exactly as the profile holds them, so any masking has to be done on the
 * profile beforehand.
 */
#include "infra/config/resolved_profile.hpp"

#include <nlohmann/json.hpp>

namespace zib::infra {
namespace {

template <typename T>
nlohmann::json sourced_json(const SourcedValue<T>& sourced) {
  nlohmann::json object = nlohmann::json::object();
  object["source"] = value_source_json_name(sourced.source);
  // Both branches are made json explicitly because a plain value and nullptr share no common type.
  // An unset setting gives {"source": "Unset", "value": null}.
  object["value"] = sourced.value ? nlohmann::json(*sourced.value) : nlohmann::json(nullptr);
  return object;
}

template <typename T>
void put(nlohmann::json& object, const char* key, const SourcedValue<T>& sourced) {
  object[key] = sourced_json(sourced);
}

// An absent setting leaves no key at all, which keeps it distinct from a present one whose value
// is null.
void put_optional(nlohmann::json& object, const char* key, const std::optional<SourcedText>& sourced) {
  if (sourced) put(object, key, *sourced);
}

void put_unless_unset(nlohmann::json& object, const char* key, const SourcedText& sourced) {
  // Both conditions are needed: a setting without a value but with another source is still
  // written, since its source tells the reader something.
  if (!sourced.value && sourced.source == ValueSource::Unset) return;
  put(object, key, sourced);
}

}  // namespace

std::string_view value_source_json_name(ValueSource source) {
  switch (source) {
    case ValueSource::Shared: return "Shared";
    case ValueSource::BinaryOverride: return "BinaryOverride";
    case ValueSource::Derived: return "Derived";
    case ValueSource::FromCredentialsFile: return "credentials_file";
    case ValueSource::Unset: return "Unset";
  }
  return "Unset";
}

nlohmann::json resolved_profile_to_json(const ResolvedProfile& p) {
  // nlohmann::json keeps object keys sorted by default, so the order of the calls below does not
  // show in the output.
  nlohmann::json object = nlohmann::json::object();
  object["profile_name"] = p.profile_name;
  object["binary"] = p.binary;
  put(object, "region", p.region);
  put(object, "endpoint", p.endpoint);
  put_optional(object, "auth_endpoint", p.auth_endpoint);
  put_unless_unset(object, "psm", p.psm);
  put_unless_unset(object, "idc", p.idc);
  put_unless_unset(object, "cluster", p.cluster);
  put_unless_unset(object, "addr_family", p.addr_family);
  put_unless_unset(object, "control_endpoint", p.control_endpoint);
  put(object, "checkpoint_dir", p.checkpoint_dir);
  put(object, "batch_report_dir", p.batch_report_dir);
  put(object, "batch_report_format", p.batch_report_format);
  put(object, "progress_enabled", p.progress_enabled);
  put(object, "checkpoint_threshold", p.checkpoint_threshold);
  put(object, "batch_concurrency", p.batch_concurrency);
  put(object, "list_concurrency", p.list_concurrency);
  put(object, "multipart_concurrency", p.multipart_concurrency);
  put(object, "progress_granularity", p.progress_granularity);
  put(object, "overwrite_strategy", p.overwrite_strategy);
  put(object, "max_retry_count", p.max_retry_count);
  put(object, "requesttimeout", p.requesttimeout);
  put(object, "connecttimeout", p.connecttimeout);
  put(object, "maxconnections", p.maxconnections);
  put(object, "access_key_id", p.access_key_id);
  put(object, "secret_access_key", p.secret_access_key);
  put(object, "security_token", p.security_token);
  put_optional(object, "auth_mode", p.auth_mode);
  put_optional(object, "access_token", p.access_token);
  put_optional(object, "refresh_token", p.refresh_token);
  put_optional(object, "account_id", p.account_id);
  put_optional(object, "default_instance", p.default_instance);
  put_optional(object, "default_space", p.default_space);
  return object;
}

}  // namespace zib::infra
