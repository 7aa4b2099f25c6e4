#include "agent/effective_config.hpp"

#include "agent/json_fields.hpp"
#include "platform/json/json_or_null.hpp"

namespace zib::agent {

namespace {

template <typename T>
nlohmann::json sourced(const SourcedValue<T>& value) {
  return {{"value", platform::json_or_null(value.value)}, {"source", value_source_name(value.source)}};
}

void set_if_present(nlohmann::json& out, const char* key, const std::optional<SourcedText>& value) {
  if (value) out[key] = to_json(*value);
}

void set_unless_unset(nlohmann::json& out, const char* key, const SourcedText& value) {
  if (value.value || value.source != ValueSource::Unset) out[key] = to_json(value);
}

}  // namespace

std::string_view value_source_name(ValueSource source) {
  switch (source) {
    case ValueSource::Shared: return "Shared";
    case ValueSource::BinaryOverride: return "BinaryOverride";
    case ValueSource::Derived: return "Derived";
    case ValueSource::CredentialsFile: return "credentials_file";
    case ValueSource::Unset: return "Unset";
    case ValueSource::Default: return "Default";
    case ValueSource::Environment: return "Environment";
    case ValueSource::Option: return "Option";
  }
  return "Unset";
}

nlohmann::json to_json(const SourcedValue<std::string>& value) { return sourced(value); }
nlohmann::json to_json(const SourcedValue<bool>& value) { return sourced(value); }
nlohmann::json to_json(const SourcedValue<std::uint32_t>& value) { return sourced(value); }
nlohmann::json to_json(const SourcedValue<std::uint64_t>& value) { return sourced(value); }

nlohmann::json to_json(const EffectiveProfile& p) {
  nlohmann::json out = nlohmann::json::object();
  out["profile_name"] = p.profile_name;
  out["binary"] = p.binary;
  out["region"] = to_json(p.region);
  out["endpoint"] = to_json(p.endpoint);
  set_if_present(out, "auth_endpoint", p.auth_endpoint);
  set_unless_unset(out, "psm", p.psm);
  set_unless_unset(out, "idc", p.idc);
  set_unless_unset(out, "cluster", p.cluster);
  set_unless_unset(out, "addr_family", p.addr_family);
  set_unless_unset(out, "control_endpoint", p.control_endpoint);
  out["checkpoint_dir"] = to_json(p.checkpoint_dir);
  out["batch_report_dir"] = to_json(p.batch_report_dir);
  out["batch_report_format"] = to_json(p.batch_report_format);
  out["progress_enabled"] = to_json(p.progress_enabled);
  out["checkpoint_threshold"] = to_json(p.checkpoint_threshold);
  out["batch_concurrency"] = to_json(p.batch_concurrency);
  out["list_concurrency"] = to_json(p.list_concurrency);
  out["multipart_concurrency"] = to_json(p.multipart_concurrency);
  out["progress_granularity"] = to_json(p.progress_granularity);
  out["overwrite_strategy"] = to_json(p.overwrite_strategy);
  out["max_retry_count"] = to_json(p.max_retry_count);
  out["requesttimeout"] = to_json(p.requesttimeout);
  out["connecttimeout"] = to_json(p.connecttimeout);
  out["maxconnections"] = to_json(p.maxconnections);
  out["access_key_id"] = to_json(p.access_key_id);
  out["secret_access_key"] = to_json(p.secret_access_key);
  out["security_token"] = to_json(p.security_token);
  set_if_present(out, "auth_mode", p.auth_mode);
  set_if_present(out, "access_token", p.access_token);
  set_if_present(out, "refresh_token", p.refresh_token);
  set_if_present(out, "account_id", p.account_id);
  set_if_present(out, "default_instance", p.default_instance);
  set_if_present(out, "default_space", p.default_space);
  return out;
}

nlohmann::json to_json(const EffectiveConfigReport& report) {
  return {{"config_path", report.config_path},
          {"credentials_path", report.credentials_path},
          {"profiles", detail::array_of(report.profiles,
                                        [](const EffectiveProfile& p) { return to_json(p); })}};
}

}  // namespace zib::agent
