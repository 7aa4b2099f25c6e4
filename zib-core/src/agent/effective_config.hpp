#pragma once

// The record of "config show": every setting of every profile together with
// the place it came from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

enum class ValueSource { Shared, BinaryOverride, Derived, CredentialsFile, Unset };

// "Shared", "BinaryOverride", "Derived", "credentials_file" or "Unset".
std::string_view value_source_name(ValueSource source);

// One setting: its value (null when it has none) and its source.
template <typename T>
struct SourcedValue {
  std::optional<T> value;
  ValueSource source = ValueSource::Unset;
};

using SourcedText = SourcedValue<std::string>;

// Fields held in std::optional are left out when absent. The discovery
// settings (psm to control_endpoint) are left out when they have no value
// and the source Unset.
struct EffectiveProfile {
  std::string profile_name;
  std::string binary;
  SourcedText region;
  SourcedText endpoint;
  std::optional<SourcedText> auth_endpoint;
  SourcedText psm;
  SourcedText idc;
  SourcedText cluster;
  SourcedText addr_family;
  SourcedText control_endpoint;
  SourcedText checkpoint_dir;
  SourcedText batch_report_dir;
  SourcedText batch_report_format;
  SourcedValue<bool> progress_enabled;
  SourcedText checkpoint_threshold;
  SourcedValue<std::uint64_t> batch_concurrency;
  SourcedValue<std::uint64_t> list_concurrency;
  SourcedValue<std::uint64_t> multipart_concurrency;
  SourcedText progress_granularity;
  SourcedText overwrite_strategy;
  SourcedValue<std::uint32_t> max_retry_count;
  SourcedValue<std::uint64_t> requesttimeout;
  SourcedValue<std::uint64_t> connecttimeout;
  SourcedValue<std::uint64_t> maxconnections;
  SourcedText access_key_id;
  SourcedText secret_access_key;  // the text the filling command puts here (masked)
  SourcedText security_token;     // likewise
  std::optional<SourcedText> auth_mode;
  std::optional<SourcedText> access_token;   // likewise
  std::optional<SourcedText> refresh_token;  // likewise
  std::optional<SourcedText> account_id;
  std::optional<SourcedText> default_instance;
  std::optional<SourcedText> default_space;
};

struct EffectiveConfigReport {
  std::string config_path;
  std::string credentials_path;
  std::vector<EffectiveProfile> profiles;
};

nlohmann::json to_json(const SourcedValue<std::string>& value);
nlohmann::json to_json(const SourcedValue<bool>& value);
nlohmann::json to_json(const SourcedValue<std::uint32_t>& value);
nlohmann::json to_json(const SourcedValue<std::uint64_t>& value);
nlohmann::json to_json(const EffectiveProfile& profile);
nlohmann::json to_json(const EffectiveConfigReport& report);

}  // namespace zib::agent
